/*
 * Provides the PIN state to the settings rows. It attaches to its context's AuthNotifier and
 * re-emits changed on every auth state change. ready, pinSet and the row texts are all derived
 * from that notifier, and removing the PIN runs as a detached coroutine.
 */
#include "features/security/security_settings_model.h"

#include "core/utils/logger.h"
#include "features/security/auth_notifier.h"
#include "features/security/security_context.h"

#include <QCoroTask>

SecuritySettingsModel::SecuritySettingsModel(QObject *parent) : QObject(parent)
{
}

SecuritySettingsModel::SecuritySettingsModel(SecurityContext *context, QObject *parent) : QObject(parent)
{
    attach(context);
}

void SecuritySettingsModel::componentComplete()
{
    // Attaches only when no notifier is held yet, so a context passed to the constructor is kept.
    if (!auth_)
        attach(SecurityContext::of(this));
}

void SecuritySettingsModel::attach(SecurityContext *context)
{
    if (!context)
        return;
    auth_ = context->auth();
    connect(auth_, &AuthNotifier::stateChanged, this, &SecuritySettingsModel::changed);
    // Emitted at once so that bindings evaluated before attaching pick up the current state.
    emit changed();
}

bool SecuritySettingsModel::ready() const
{
    // False while the state loads or when no context was found, which keeps the rows disabled.
    return auth_ && !auth_->isLoading();
}

bool SecuritySettingsModel::pinSet() const
{
    return auth_ && auth_->isPinSet();
}

QString SecuritySettingsModel::pinRowTitle() const
{
    return pinSet() ? QStringLiteral("Change PIN") : QStringLiteral("Set PIN");
}

QString SecuritySettingsModel::pinRowSubtitle() const
{
    return pinSet() ? QStringLiteral("Update your 4-digit PIN for locked clips")
                    : QStringLiteral("Create a 4-digit PIN to protect locked clips");
}

void SecuritySettingsModel::removePin()
{
    // The QPointer is checked before the call. A failure thrown by clearPin is caught and logged,
    // so no exception leaves the detached coroutine.
    [](QPointer<AuthNotifier> auth) -> QCoro::Task<> {
        if (!auth)
            co_return;
        try {
            co_await auth->clearPin();
        } catch (const std::exception &e) {
            Logger::error(QStringLiteral("SecuritySettings"), QStringLiteral("Failed to remove PIN"),
                          QString::fromUtf8(e.what()));
        }
    }(auth_);
}
