#pragma once

#include "core/state/scope.h"
#include "features/security/auth_notifier.h"
#include "features/security/revealed_sensitive_item_ids_notifier.h"
#include "features/security/security_context.h"

// The secret store the engine's PIN lives in; tests override it with a service name of their own.
extern const state::Provider<SecretStore> secretStoreProvider;
// One per engine; it loads the stored PIN values when first read.
extern const state::Provider<AuthNotifier> authProvider;
extern const state::Provider<RevealedSensitiveItemIdsNotifier> revealedSensitiveItemIdsProvider;
// What the engine's screens reach the above through (provided to its QML engine).
extern const state::Provider<SecurityContext> securityContextProvider;
