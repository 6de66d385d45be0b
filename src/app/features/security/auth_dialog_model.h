#pragma once

#include "features/security/dialog_model.h"
#include "features/security/pin_entry.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

class AnalyticsSink;
class AuthNotifier;

// The authentication dialog: the fourth digit checks the PIN at once. A correct PIN marks the
// session authenticated and emits succeeded; a wrong one shows "Incorrect PIN" (or how long the
// next try must wait) until the next edit.
class AuthDialogModel : public DialogModel, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(PinEntry *entry READ entry CONSTANT)
public:
    // Made in QML: uses the security context of its engine.
    explicit AuthDialogModel(QObject *parent = nullptr);
    AuthDialogModel(AuthNotifier &auth, AnalyticsSink &analytics, QObject *parent = nullptr);

    PinEntry *entry() { return &entry_; }

    // The dialog is showing: records "auth_prompt_shown".
    Q_INVOKABLE void opened();
    // Every change of the field; ignored while a check runs.
    Q_INVOKABLE void edit(const QString &typed);
    // "Forgot PIN?"; ignored while a check runs.
    Q_INVOKABLE void forgotPin();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void succeeded();
    void forgotPinChosen();

private:
    QCoro::Task<> check(QString pin);

    QPointer<AuthNotifier> auth_;
    AnalyticsSink *analytics_ = nullptr;
    PinEntry entry_;
};

// The text of a refused entry: "Incorrect PIN", or the wait before the next try.
QString pinRefusalText(int secondsToWait);
