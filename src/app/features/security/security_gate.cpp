/*
 * Connects a screen to the gates for sensitive content. The gate owns an AuthPrompter: its PIN and
 * reset requests are forwarded as signals, and the dialogs' answers come back through the answer
 * methods by request ID. The context comes from the constructor or, for gates made in QML, is
 * looked up in componentComplete. The asynchronous methods pass the context's notifiers to
 * SensitiveGates. With no context attached, each method denies access or does nothing.
 */
#include "features/security/security_gate.h"

#include "features/security/auth_notifier.h"
#include "features/security/revealed_sensitive_item_ids_notifier.h"
#include "features/security/security_context.h"
#include "features/security/sensitive_gates.h"

SecurityGate::SecurityGate(QObject *parent) : QObject(parent)
{
    // These are connected at construction, so QML sees prompts even before a context is attached.
    connect(&prompter_, &AuthPrompter::pinRequested, this, &SecurityGate::pinRequested);
    connect(&prompter_, &AuthPrompter::pinResetRequested, this, &SecurityGate::pinResetRequested);
}

SecurityGate::SecurityGate(SecurityContext *context, QObject *parent) : SecurityGate(parent)
{
    attach(context);
}

void SecurityGate::componentComplete()
{
    // The engine's context is looked up only when none was passed in, so a context given to the
    // constructor is kept.
    if (!context_)
        attach(SecurityContext::of(this));
}

void SecurityGate::attach(SecurityContext *context)
{
    context_ = context;
    // A null context leaves the gate detached. The revealed IDs then read as empty, and the gates
    // deny access.
    if (context)
        connect(context->revealed(), &RevealedSensitiveItemIdsNotifier::changed, this, &SecurityGate::revealedChanged);
}

QCoro::Task<bool> SecurityGate::allowAction(std::optional<ClipboardItem> item, QList<ClipboardItem> items)
{
    if (!context_) // no state to ask: protected content stays shut
        co_return false;
    // Without panel hooks, an empty DialogHooks is passed, so the dialog is asked for plainly.
    co_return co_await SensitiveGates::requireSensitiveActionAuth(&prompter_, context_->auth(), std::move(item),
                                                                  std::move(items), hooks_.value_or(SensitiveGates::DialogHooks{}));
}

QCoro::Task<SensitiveGates::VaultOpening> SecurityGate::vaultOpening()
{
    if (!context_)
        co_return SensitiveGates::VaultOpening::nothing;
    co_return co_await SensitiveGates::openVaultView(&prompter_, context_->auth());
}

void SecurityGate::openVault()
{
    // Runs as a detached coroutine that holds a QPointer. A gate destroyed while the dialog is
    // open reads as null after the await and emits nothing.
    [](QPointer<SecurityGate> self) -> QCoro::Task<> {
        const auto opening = co_await self->vaultOpening();
        if (!self)
            co_return;
        // A nothing outcome emits no signal.
        if (opening == SensitiveGates::VaultOpening::unlocked)
            emit self->vaultUnlocked();
        else if (opening == SensitiveGates::VaultOpening::pinRequired)
            emit self->pinRequired();
    }(this);
}

bool SecurityGate::showsContent(const QString &clipId, bool sensitive, bool vaultUnlocked) const
{
    // Example: a sensitive clip with the vault locked shows only when its ID has been revealed.
    return !sensitive || vaultUnlocked || isRevealed(clipId);
}

void SecurityGate::toggleReveal(const QString &clipId)
{
    if (!context_)
        return;
    // Whether hooks were set picks the variant: the panel variant ignores a reveal while the PIN
    // state loads, and the dashboard variant waits for it.
    [](QPointer<SecurityGate> self, QString clipId) -> QCoro::Task<> {
        if (self->hooks_)
            co_await SensitiveGates::togglePanelSensitiveReveal(&self->prompter_, std::move(clipId), self->context_->auth(),
                                                                self->context_->revealed(), *self->hooks_);
        else
            co_await SensitiveGates::toggleDashboardSensitiveReveal(&self->prompter_, std::move(clipId),
                                                                    self->context_->auth(), self->context_->revealed());
    }(this, clipId);
}

bool SecurityGate::isRevealed(const QString &clipId) const
{
    return context_ && context_->revealed()->isRevealed(clipId);
}

QStringList SecurityGate::revealedIds() const
{
    // Copies the set in its own iteration order, which is not sorted.
    return context_ ? QStringList(context_->revealed()->state().cbegin(), context_->revealed()->state().cend())
                    : QStringList();
}

void SecurityGate::answerAuthenticated(int requestId)
{
    // The request ID routes each answer to the prompt that emitted pinRequested with it.
    prompter_.answer(requestId, AuthPrompter::Outcome::authenticated);
}

void SecurityGate::answerCancelled(int requestId)
{
    prompter_.answer(requestId, AuthPrompter::Outcome::cancelled);
}

void SecurityGate::answerForgotPin(int requestId)
{
    prompter_.answer(requestId, AuthPrompter::Outcome::forgotPin);
}

void SecurityGate::pinResetEnded()
{
    prompter_.endPinReset();
}
