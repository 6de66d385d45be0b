/*
 * Drives the forgot-PIN steps as one coroutine: run sets each step and waits on a fresh
 * completion, which the QML-facing calls (confirm, cancel, pinSaved, or a proved password)
 * complete. Completion ignores a second completion, so a late answer for a step already decided
 * changes nothing. The destructor completes the pending step with false.
 */
#include "features/security/pin_reset_flow.h"

#include "core/utils/logger.h"
#include "features/security/security_context.h"

PinResetFlow::PinResetFlow(QObject *parent) : DialogModel(parent)
{
}

void PinResetFlow::componentComplete()
{
    // An owner check given to the constructor is kept; otherwise it comes from the engine's
    // security context, and may stay empty.
    if (owner_)
        return;
    if (SecurityContext *context = SecurityContext::of(this))
        owner_ = context->makeOwnerAuth();
}

void PinResetFlow::start()
{
    // Ignored while a run is under way; a finished flow may start again.
    if (step_ != Step::idle && step_ != Step::finished)
        return;
    [](QPointer<PinResetFlow> self) -> QCoro::Task<> {
        const bool saved = co_await self->run();
        if (self)
            emit self->finished(saved);
    }(this);
}

PinResetFlow::PinResetFlow(std::unique_ptr<DeviceOwnerAuth> owner, QObject *parent)
    : DialogModel(parent), owner_(std::move(owner))
{
}

// The waiting run resumes later from the event loop, finds the flow gone and returns false.
PinResetFlow::~PinResetFlow()
{
    if (stepDone_)
        stepDone_->complete(false);
}

QCoro::Task<bool> PinResetFlow::run()
{
    QPointer self(this);
    for (const Step step : {Step::confirm, Step::ownerPassword, Step::newPin}) {
        auto done = Completion<bool>::make();
        stepDone_ = done;
        setError({});
        setStep(step);
        const bool passed = co_await done->wait();
        // Checked first because the step may have been completed by the destructor.
        if (!self)
            co_return false;
        if (!passed) {
            setStep(Step::finished);
            co_return false;
        }
    }
    setStep(Step::finished);
    co_return true;
}

void PinResetFlow::confirm(bool proceed)
{
    if (step_ == Step::confirm && stepDone_)
        stepDone_->complete(proceed);
}

void PinResetFlow::cancel()
{
    if (step_ != Step::newPin && stepDone_) // the new PIN step cannot be dismissed
        stepDone_->complete(false);
}

void PinResetFlow::pinSaved()
{
    if (step_ == Step::newPin && stepDone_)
        stepDone_->complete(true);
}

void PinResetFlow::submitPassword(QString password)
{
    if (step_ != Step::ownerPassword || busy()) {
        password.fill(QChar(0));
        return;
    }
    checkPassword(std::move(password));
}

QCoro::Task<> PinResetFlow::checkPassword(QString password)
{
    QPointer self(this);
    // The copy keeps the checker alive until authenticate returns, even if the flow is destroyed
    // meanwhile.
    auto owner = owner_;
    if (!owner) {
        password.fill(QChar(0));
        setError(QStringLiteral("Could not check your password."));
        co_return;
    }
    setBusy(true);
    setError({});
    const DeviceOwnerAuth::Result result = co_await owner->authenticate(password);
    if (!self)
        co_return;
    setBusy(false);
    using Kind = DeviceOwnerAuth::Result::Kind;
    switch (result.kind) {
    case Kind::proved:
        // If the step was cancelled during the check, this completion is ignored.
        stepDone_->complete(true);
        break;
    case Kind::wrongPassword:
        setError(QStringLiteral("Incorrect password"));
        break;
    case Kind::tooManyAttempts:
        setError(QStringLiteral("Too many attempts. Try again in %1 s.").arg(result.secondsToWait));
        break;
    case Kind::unavailable:
        Logger::error(QStringLiteral("PinResetFlow"), QStringLiteral("Password check failed"), result.error);
        setError(QStringLiteral("Could not check your password."));
        break;
    }
}

void PinResetFlow::setStep(Step step)
{
    if (step_ == step)
        return;
    step_ = step;
    emit stepChanged();
}
