#pragma once

#include "core/records/sensitive_clip.h"
#include "features/security/auth_prompter.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

class AuthNotifier;
class RevealedSensitiveItemIdsNotifier;

// The PIN gates the screens call. Rule: the PIN is asked exactly when the loaded state has a PIN
// set and required; a gate started while the state loads waits for it (and gives up, answering
// false, when its screen goes); every gated action asks again.
namespace SensitiveGates {

struct DialogHooks
{
    // Run before the dialog shows and awaited (the panel takes the keyboard here).
    std::function<QCoro::Task<>()> beforeDialog;
    // Run after the dialog has closed, also when the screen went during beforeDialog.
    std::function<void()> afterDialog;
};

// Whether an action on the clip and the clips may go on.
QCoro::Task<bool> requireSensitiveActionAuth(QPointer<AuthPrompter> screen, QPointer<AuthNotifier> auth,
                                             std::optional<ClipboardItem> item, QList<ClipboardItem> items,
                                             DialogHooks hooks = {});

// Masks a revealed clip, else reveals it once the gate allows.
QCoro::Task<> toggleDashboardSensitiveReveal(QPointer<AuthPrompter> screen, QString itemId, QPointer<AuthNotifier> auth,
                                             QPointer<RevealedSensitiveItemIdsNotifier> revealed);
// The same for a panel card, which does not wait: a click while the state loads is ignored. The
// hooks run around the dialog (the panel takes and gives back the keyboard).
QCoro::Task<> togglePanelSensitiveReveal(QPointer<AuthPrompter> screen, QString itemId, QPointer<AuthNotifier> auth,
                                         QPointer<RevealedSensitiveItemIdsNotifier> revealed, DialogHooks hooks);

enum class VaultOpening {
    nothing,     // still loading, or the dialog was not passed
    pinRequired, // no PIN set: show "PIN Required" with "Go to Settings"
    unlocked,    // show the vault
};
QCoro::Task<VaultOpening> openVaultView(QPointer<AuthPrompter> screen, QPointer<AuthNotifier> auth);

// The main window was hidden or minimised: forget the session and mask every clip again.
void clearOnHide(AuthNotifier &auth, RevealedSensitiveItemIdsNotifier &revealed);

} // namespace SensitiveGates
