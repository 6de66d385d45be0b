/*
 * Drives the PIN dialog: edit stores each change and, once the entry is complete, starts check.
 * check asks the AuthNotifier, then either authenticates the session and emits succeeded, or shows
 * refusal text. While busy, edits and forgotPin are ignored. A QML-made instance takes its
 * notifier and analytics from the SecurityContext at componentComplete.
 */
#include "features/security/auth_dialog_model.h"

#include "data/local/store_listeners.h"
#include "features/security/auth_notifier.h"
#include "features/security/security_context.h"

// A positive wait gives e.g. "Too many attempts. Try again in 30 s."; zero or less gives
// "Incorrect PIN".
QString pinRefusalText(int secondsToWait)
{
    if (secondsToWait > 0)
        return QStringLiteral("Too many attempts. Try again in %1 s.").arg(secondsToWait);
    return QStringLiteral("Incorrect PIN");
}

AuthDialogModel::AuthDialogModel(QObject *parent) : DialogModel(parent)
{
}

AuthDialogModel::AuthDialogModel(AuthNotifier &auth, AnalyticsSink &analytics, QObject *parent)
    : DialogModel(parent), auth_(&auth), analytics_(&analytics)
{
}

void AuthDialogModel::componentComplete()
{
    if (auth_)
        return;
    if (SecurityContext *context = SecurityContext::of(this)) {
        auth_ = context->auth();
        analytics_ = &context->analytics();
    }
}

void AuthDialogModel::opened()
{
    if (analytics_)
        analytics_->track(QStringLiteral("auth_prompt_shown"), {});
}

void AuthDialogModel::edit(const QString &typed)
{
    if (busy())
        return;
    entry_.setText(typed);
    setError({});
    if (entry_.isComplete())
        check(entry_.text());
}

void AuthDialogModel::forgotPin()
{
    if (!busy())
        emit forgotPinChosen();
}

QCoro::Task<> AuthDialogModel::check(QString pin)
{
    // The model may be destroyed during the await; self then becomes null and nothing after the
    // await touches it.
    QPointer self(this);
    setBusy(true);
    const PinCheck result = auth_ ? co_await auth_->checkPin(std::move(pin)) : PinCheck{};
    if (!self)
        co_return;
    setBusy(false);
    // The entry is cleared after either outcome so the next try starts empty.
    entry_.clear();
    if (result.isCorrect()) {
        if (auth_)
            auth_->setSessionAuthenticated();
        if (analytics_)
            analytics_->track(QStringLiteral("auth_prompt_succeeded"), {});
        emit succeeded();
    } else {
        setError(pinRefusalText(result.secondsToWait));
    }
}
