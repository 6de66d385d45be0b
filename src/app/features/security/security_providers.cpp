/*
 * Defines the engine-scoped providers of the security feature. The auth provider builds a
 * PinService from the secret store, the preferences store and the analytics service, and wraps it
 * in an AuthNotifier. The context provider gets the auth and revealed-ID notifiers through the
 * same scope.
 */
#include "features/security/security_providers.h"

#include "features/settings/settings_providers.h"

const state::Provider<SecretStore> secretStoreProvider{"secretStoreProvider", [](state::Scope &) {
    return std::make_shared<SecretStore>();
}};

const state::Provider<AuthNotifier> authProvider{"authProvider", [](state::Scope &s) {
    auto pins = std::make_shared<const PinService>(*s.get(secretStoreProvider), s.get(preferencesStoreProvider).get(),
                                                   *s.get(analyticsServiceProvider));
    return std::make_shared<AuthNotifier>(std::move(pins));
}};

const state::Provider<RevealedSensitiveItemIdsNotifier> revealedSensitiveItemIdsProvider{
    "revealedSensitiveItemIdsProvider", [](state::Scope &) { return std::make_shared<RevealedSensitiveItemIdsNotifier>(); }};

const state::Provider<SecurityContext> securityContextProvider{"securityContextProvider", [](state::Scope &s) {
    // No owner-auth factory is passed, so the context falls back to a default DeviceOwnerAuth.
    return std::make_shared<SecurityContext>(s.get(authProvider), s.get(revealedSensitiveItemIdsProvider),
                                             *s.get(analyticsServiceProvider));
}};
