#pragma once

#include "features/security/device_owner_auth.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class AnalyticsSink;
class AuthNotifier;
class QWindow;
class RevealedSensitiveItemIdsNotifier;

// The security state of one engine as its screens see it: the authentication state, the clips
// shown unmasked, where usage events go and how the account's owner is proved. The engine
// provides it (EngineSingletons) before its first view loads; the PIN dialogs' view models and
// the gates find it through the QML engine that creates them.
class SecurityContext : public QObject
{
    Q_OBJECT
public:
    using OwnerAuthFactory = std::function<std::unique_ptr<DeviceOwnerAuth>()>;

    // Without a factory the owner is proved through PAM's "copyloom" service.
    SecurityContext(std::shared_ptr<AuthNotifier> auth, std::shared_ptr<RevealedSensitiveItemIdsNotifier> revealed,
                    AnalyticsSink &analytics, OwnerAuthFactory ownerAuth = {}, QObject *parent = nullptr);
    ~SecurityContext() override;

    // The context of the engine that created a QML object; null, with an error logged, when the
    // object has no engine or its engine has none.
    static SecurityContext *of(const QObject *qmlObject);

    AuthNotifier *auth() const { return auth_.get(); }
    RevealedSensitiveItemIdsNotifier *revealed() const { return revealed_.get(); }
    AnalyticsSink &analytics() const { return analytics_; }
    std::unique_ptr<DeviceOwnerAuth> makeOwnerAuth() const;

    // Forgets the session and masks every clip again whenever the window is hidden or minimised.
    void clearWhenHidden(QWindow *window);
    void clearSession();

private:
    std::shared_ptr<AuthNotifier> auth_;
    std::shared_ptr<RevealedSensitiveItemIdsNotifier> revealed_;
    AnalyticsSink &analytics_;
    OwnerAuthFactory ownerAuth_;
};
