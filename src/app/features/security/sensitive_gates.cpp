#include "features/security/sensitive_gates.h"

#include "features/security/auth_notifier.h"
#include "features/security/completion.h"
#include "features/security/revealed_sensitive_item_ids_notifier.h"

#include <algorithm>

namespace SensitiveGates {

namespace {

// Waits, without polling, until the state is loaded; false when the screen or the state went first.
QCoro::Task<bool> loaded(QPointer<AuthPrompter> screen, QPointer<AuthNotifier> auth)
{
    while (screen && auth && auth->isLoading()) {
        auto woken = Completion<bool>::make();
        const auto wake = [woken] { woken->complete(true); };
        const QMetaObject::Connection connections[] = {
            QObject::connect(auth, &AuthNotifier::stateChanged, wake),
            QObject::connect(auth, &QObject::destroyed, wake),
            QObject::connect(screen, &QObject::destroyed, wake),
        };
        co_await woken->wait();
        for (const auto &connection : connections)
            QObject::disconnect(connection);
    }
    co_return screen && auth;
}

// Shows the dialog; "Forgot PIN?" also starts the reset flow on the screen.
QCoro::Task<bool> askForPin(QPointer<AuthPrompter> screen)
{
    const AuthPrompter::Outcome outcome = co_await screen->askForPin();
    if (outcome == AuthPrompter::Outcome::forgotPin && screen)
        emit screen->pinResetRequested();
    co_return outcome == AuthPrompter::Outcome::authenticated;
}

// The dialog with the hooks around it; false when the screen went before it could show. A reset
// flow started by "Forgot PIN?" runs inside the hooks too, since its password and new PIN are
// typed into the same window.
QCoro::Task<bool> askWithHooks(QPointer<AuthPrompter> screen, DialogHooks hooks)
{
    if (!hooks.beforeDialog && !hooks.afterDialog) {
        if (!screen)
            co_return false;
        const bool allowed = co_await askForPin(screen);
        co_return allowed;
    }
    if (hooks.beforeDialog)
        co_await hooks.beforeDialog();
    bool allowed = false;
    if (screen) {
        const AuthPrompter::Outcome outcome = co_await screen->askForPin();
        if (outcome == AuthPrompter::Outcome::forgotPin && screen)
            co_await screen->runPinReset();
        allowed = outcome == AuthPrompter::Outcome::authenticated;
    }
    if (hooks.afterDialog)
        hooks.afterDialog();
    co_return allowed;
}

enum class WhileLoading { wait, ignore };

QCoro::Task<> toggleReveal(QPointer<AuthPrompter> screen, QString itemId, QPointer<AuthNotifier> auth,
                           QPointer<RevealedSensitiveItemIdsNotifier> revealed, WhileLoading whileLoading, DialogHooks hooks)
{
    if (!revealed)
        co_return;
    if (revealed->isRevealed(itemId)) {
        revealed->hide(itemId);
        co_return;
    }
    if (whileLoading == WhileLoading::ignore && (!auth || auth->isLoading()))
        co_return;
    // Each co_await stands in a statement of its own: GCC 12 destroys the awaited task too early
    // when a co_await sits in a short-circuit operand, and the dialog's answer then resumes a
    // coroutine that is gone.
    const bool isLoaded = co_await loaded(screen, auth);
    if (!isLoaded)
        co_return;
    if (auth->state().needsPin()) {
        const bool allowed = co_await askWithHooks(screen, std::move(hooks));
        if (!allowed)
            co_return;
    }
    if (revealed)
        revealed->reveal(itemId);
}

} // namespace

QCoro::Task<bool> requireSensitiveActionAuth(QPointer<AuthPrompter> screen, QPointer<AuthNotifier> auth,
                                             std::optional<ClipboardItem> item, QList<ClipboardItem> items,
                                             DialogHooks hooks)
{
    if (item)
        items.append(*item);
    if (std::none_of(items.cbegin(), items.cend(), [](const ClipboardItem &clip) { return isSensitiveClip(clip); }))
        co_return true;
    if (!co_await loaded(screen, auth))
        co_return false;
    if (!auth->state().needsPin())
        co_return true;
    co_return co_await askWithHooks(screen, std::move(hooks));
}

QCoro::Task<> toggleDashboardSensitiveReveal(QPointer<AuthPrompter> screen, QString itemId, QPointer<AuthNotifier> auth,
                                             QPointer<RevealedSensitiveItemIdsNotifier> revealed)
{
    co_await toggleReveal(screen, std::move(itemId), auth, revealed, WhileLoading::wait, {});
}

QCoro::Task<> togglePanelSensitiveReveal(QPointer<AuthPrompter> screen, QString itemId, QPointer<AuthNotifier> auth,
                                         QPointer<RevealedSensitiveItemIdsNotifier> revealed, DialogHooks hooks)
{
    co_await toggleReveal(screen, std::move(itemId), auth, revealed, WhileLoading::ignore, std::move(hooks));
}

QCoro::Task<VaultOpening> openVaultView(QPointer<AuthPrompter> screen, QPointer<AuthNotifier> auth)
{
    if (!screen || !auth || auth->isLoading())
        co_return VaultOpening::nothing;
    if (!auth->isPinSet())
        co_return VaultOpening::pinRequired;
    if (!auth->requireAuth())
        co_return VaultOpening::unlocked;
    co_return co_await askForPin(screen) ? VaultOpening::unlocked : VaultOpening::nothing;
}

void clearOnHide(AuthNotifier &auth, RevealedSensitiveItemIdsNotifier &revealed)
{
    auth.clearSession();
    revealed.clear();
}

} // namespace SensitiveGates
