/*
 * Holds one engine's shared authentication and reveal notifiers, its analytics sink and an
 * optional factory for owner authentication. It also links window visibility to clearing the
 * session. QML objects reach it through their engine's singletons.
 */
#include "features/security/security_context.h"

#include "core/qml/engine_singletons.h"
#include "features/security/auth_notifier.h"
#include "features/security/revealed_sensitive_item_ids_notifier.h"
#include "features/security/sensitive_gates.h"

#include <QQmlEngine>
#include <QWindow>

SecurityContext::SecurityContext(std::shared_ptr<AuthNotifier> auth,
                                 std::shared_ptr<RevealedSensitiveItemIdsNotifier> revealed, AnalyticsSink &analytics,
                                 OwnerAuthFactory ownerAuth, QObject *parent)
    : QObject(parent), auth_(std::move(auth)), revealed_(std::move(revealed)), analytics_(analytics),
      ownerAuth_(std::move(ownerAuth))
{
}

SecurityContext::~SecurityContext() = default;

SecurityContext *SecurityContext::of(const QObject *qmlObject)
{
    return EngineSingletons::get<SecurityContext>(qmlEngine(qmlObject));
}

std::unique_ptr<DeviceOwnerAuth> SecurityContext::makeOwnerAuth() const
{
    // An empty factory falls back to a default-constructed DeviceOwnerAuth. Each call hands the
    // caller a new object to own.
    return ownerAuth_ ? ownerAuth_() : std::make_unique<DeviceOwnerAuth>();
}

void SecurityContext::clearWhenHidden(QWindow *window)
{
    // The context is the receiver, so the connection ends when either the window or the context is
    // destroyed.
    connect(window, &QWindow::visibilityChanged, this, [this](QWindow::Visibility visibility) {
        if (visibility == QWindow::Hidden || visibility == QWindow::Minimized)
            clearSession();
    });
}

void SecurityContext::clearSession()
{
    // Dereferences both shared pointers, so they must be non-null. Ends the auth session and then
    // masks every revealed clip.
    SensitiveGates::clearOnHide(*auth_, *revealed_);
}
