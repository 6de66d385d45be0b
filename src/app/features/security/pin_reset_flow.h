#pragma once

#include "features/security/completion.h"
#include "features/security/device_owner_auth.h"
#include "features/security/dialog_model.h"

#include <QCoroTask>
#include <QMetaEnum>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <memory>

// "Forgot PIN?": the user confirms, proves with their login password that they own the account,
// and chooses a new PIN in the set-up dialog (from "Enter New PIN", not cancellable). The screen
// shows the dialog of each step and reports back; run() answers whether a new PIN was saved.
// Destroying the flow (its screen went) ends it with false.
class PinResetFlow : public DialogModel, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(Step step READ step NOTIFY stepChanged)
    // The step by its name ("confirm", "ownerPassword", "newPin", ...), for QML.
    Q_PROPERTY(QString stepName READ stepName NOTIFY stepChanged)
    Q_PROPERTY(QString userName READ userName CONSTANT)
public:
    enum class Step {
        idle,
        confirm,       // "Reset PIN" confirmation: confirm(bool)
        ownerPassword, // the login password: submitPassword(text) or cancel()
        newPin,        // the set-up dialog: pinSaved() once it has saved
        finished,
    };
    Q_ENUM(Step)

    // Made in QML: proves the owner the way the security context of its engine says.
    explicit PinResetFlow(QObject *parent = nullptr);
    explicit PinResetFlow(std::unique_ptr<DeviceOwnerAuth> owner, QObject *parent = nullptr);
    ~PinResetFlow() override;

    QCoro::Task<bool> run();
    // run() for QML: finished tells the answer.
    Q_INVOKABLE void start();

    Step step() const { return step_; }
    QString stepName() const { return QString::fromLatin1(QMetaEnum::fromType<Step>().valueToKey(int(step_))); }
    QString userName() const { return DeviceOwnerAuth::currentUser(); }

    Q_INVOKABLE void confirm(bool proceed);
    // Ignored while a check runs; the text is wiped once PAM has it.
    Q_INVOKABLE void submitPassword(QString password);
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void pinSaved();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void stepChanged();
    void finished(bool newPinSaved);

private:
    QCoro::Task<> checkPassword(QString password);
    void setStep(Step step);

    std::shared_ptr<DeviceOwnerAuth> owner_; // shared with a check still running when the flow goes
    Step step_ = Step::idle;
    std::shared_ptr<Completion<bool>> stepDone_;
};
