#pragma once

#include "core/records/clipboard_item.h"
#include "features/security/auth_prompter.h"
#include "features/security/sensitive_gates.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AuthNotifier;
class SecurityContext;

// A screen's handle on the PIN gates, made by its view (one per root view). The screen calls the
// gates here and shows what they ask for; SecurityDialogs (Copyloom.Dialogs) shows all of it:
// - pinRequested(id): the authentication dialog, answered with answerAuthenticated(id),
//   answerCancelled(id) or answerForgotPin(id) when it closes;
// - pinRequired(): the "PIN Required" dialog that leads to the settings;
// - pinResetRequested(): the PIN reset flow ("Forgot PIN?").
// View models in C++ use vaultOpening() and allowAction() as their gates, and showsContent() for
// what a clip shows.
class SecurityGate : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The clips shown unmasked; changes with revealedChanged.
    Q_PROPERTY(QStringList revealedIds READ revealedIds NOTIFY revealedChanged)
public:
    // Made in QML: uses the security context of its engine once complete.
    explicit SecurityGate(QObject *parent = nullptr);
    explicit SecurityGate(SecurityContext *context, QObject *parent = nullptr);

    // Whether an action on the clip and the clips may go on: asks for the PIN when one of them is
    // sensitive and the PIN is required.
    QCoro::Task<bool> allowAction(std::optional<ClipboardItem> item, QList<ClipboardItem> items = {});
    // What opening the locked clips comes to; the authentication dialog shows when required.
    QCoro::Task<SensitiveGates::VaultOpening> vaultOpening();
    // Whether a clip's content shows unmasked: it is not sensitive, the locked clips were opened
    // with the PIN, or the user revealed it.
    Q_INVOKABLE bool showsContent(const QString &clipId, bool sensitive, bool vaultUnlocked) const;

    // Opening the locked clips: emits vaultUnlocked once they may show, pinRequired when no PIN is
    // set; nothing while the state loads or when the dialog was not passed.
    Q_INVOKABLE void openVault();
    // Masks a revealed clip, else reveals it (asking for the PIN when required).
    Q_INVOKABLE void toggleReveal(const QString &clipId);
    Q_INVOKABLE bool isRevealed(const QString &clipId) const;
    QStringList revealedIds() const;

    Q_INVOKABLE void answerAuthenticated(int requestId);
    Q_INVOKABLE void answerCancelled(int requestId);
    Q_INVOKABLE void answerForgotPin(int requestId);
    // The reset flow shown for pinResetRequested() has ended.
    Q_INVOKABLE void pinResetEnded();

    // The panel's gate: the hooks run around each dialog (the panel takes and gives back the
    // keyboard), and a reveal while the PIN state loads is ignored instead of waiting.
    void setDialogHooks(SensitiveGates::DialogHooks hooks) { hooks_ = std::move(hooks); }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void pinRequested(int requestId);
    void pinRequired();
    void vaultUnlocked();
    void pinResetRequested();
    void revealedChanged();

private:
    void attach(SecurityContext *context);

    QPointer<SecurityContext> context_;
    AuthPrompter prompter_;
    std::optional<SensitiveGates::DialogHooks> hooks_;
};
