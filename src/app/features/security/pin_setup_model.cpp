/*
 * Takes a PIN dialog through its steps: 0 checks the current PIN, 1 takes the new one, 2 asks for
 * it again. edit feeds typed text into the entry and submits each complete four digits. submit
 * either checks, remembers or compares, and save writes through the auth notifier against a time
 * limit. While a check or save runs, busy blocks typing and changes to hasPin.
 */
#include "features/security/pin_setup_model.h"

#include "core/utils/logger.h"
#include "features/security/auth_dialog_model.h"
#include "features/security/auth_notifier.h"
#include "features/security/completion.h"
#include "features/security/security_context.h"

#include <QTimer>

PinSetupModel::PinSetupModel(QObject *parent) : DialogModel(parent)
{
}

// Step 0 applies only when a PIN exists.
PinSetupModel::PinSetupModel(AuthNotifier &auth, bool hasPin, std::chrono::milliseconds saveLimit, QObject *parent)
    : DialogModel(parent), auth_(&auth), hasPin_(hasPin), saveLimit_(saveLimit), step_(hasPin ? 0 : 1)
{
}

void PinSetupModel::componentComplete()
{
    if (auth_)
        return;
    if (SecurityContext *context = SecurityContext::of(this))
        auth_ = context->auth();
}

void PinSetupModel::setHasPin(bool hasPin)
{
    if (hasPin_ == hasPin || busy())
        return;
    hasPin_ = hasPin;
    firstEntry_.clear();
    entry_.clear();
    setError({});
    step_ = hasPin ? 0 : 1;
    emit stepChanged(); // the dots change even where the step does not
}

QString PinSetupModel::title() const
{
    switch (step_) {
    case 0: return QStringLiteral("Enter Current PIN");
    case 1: return QStringLiteral("Enter New PIN");
    default: return QStringLiteral("Confirm New PIN");
    }
}

QString PinSetupModel::hint() const
{
    switch (step_) {
    case 0: return QStringLiteral("Verify your existing PIN before changing it");
    case 1: return QStringLiteral("Choose a 4-digit PIN for sensitive content");
    default: return QStringLiteral("Re-enter your PIN to confirm");
    }
}

void PinSetupModel::edit(const QString &typed)
{
    if (busy())
        return;
    entry_.setText(typed);
    setError({});
    // The submit task is started and not awaited; busy keeps further edits out while it checks or
    // saves.
    if (entry_.isComplete())
        submit(entry_.text());
}

QCoro::Task<> PinSetupModel::submit(QString pin)
{
    QPointer self(this);
    switch (step_) {
    case 0: {
        setBusy(true);
        // Without a notifier the result is a wrong entry with no wait.
        const PinCheck result = auth_ ? co_await auth_->checkPin(pin) : PinCheck{};
        // Returns if the model was destroyed during the check.
        if (!self)
            co_return;
        setBusy(false);
        entry_.clear();
        if (result.isCorrect())
            setStep(1);
        else
            setError(pinRefusalText(result.secondsToWait));
        break;
    }
    case 1:
        firstEntry_ = pin;
        entry_.clear();
        setStep(2);
        break;
    default:
        entry_.clear();
        if (pin == firstEntry_) {
            co_await save(std::move(pin));
        } else {
            firstEntry_.clear();
            setError(QStringLiteral("PINs don't match. Try again."));
            setStep(1);
        }
    }
}

QCoro::Task<> PinSetupModel::save(QString pin)
{
    QPointer self(this);
    setBusy(true);
    // Empty when saved, else the error's text.
    auto outcome = Completion<QString>::make();
    // Whichever comes first, the save or the time limit, fixes the outcome; the timer has this
    // model as context so it does not fire after the model is gone.
    QTimer::singleShot(saveLimit_, this, [outcome] { outcome->complete(QStringLiteral("Keychain timeout")); });
    // The save runs in its own coroutine holding only a guarded notifier and the completion, so it
    // may outlive the model; after a timeout its result is dropped.
    [](QPointer<AuthNotifier> auth, QString pin, std::shared_ptr<Completion<QString>> outcome) -> QCoro::Task<> {
        try {
            if (!auth)
                throw std::runtime_error("the authentication state is gone");
            co_await auth->setPin(std::move(pin));
            outcome->complete(QString());
        } catch (const std::exception &error) {
            outcome->complete(QString::fromUtf8(error.what()));
        }
    }(auth_, std::move(pin), outcome);
    // Resumes from the event loop once the outcome is fixed.
    const QString failure = co_await outcome->wait();
    if (!self)
        co_return;
    setBusy(false);
    firstEntry_.clear();
    if (failure.isEmpty()) {
        emit saved();
        co_return;
    }
    Logger::error(QStringLiteral("PinSetupDialog"), QStringLiteral("PIN save failed"), failure);
    setError(QStringLiteral("Failed to save PIN. Please try again."));
    // After a failure the user chooses the new PIN again from step 1.
    setStep(1);
}

void PinSetupModel::setStep(int step)
{
    if (step_ == step)
        return;
    step_ = step;
    emit stepChanged();
}
