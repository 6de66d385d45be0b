#pragma once

#include <optional>

// What the screens know of the PIN. An immutable value; the initial value is "loading".
struct AuthState
{
    bool isPinSet = false;
    bool requireAuth = false;
    bool biometricEnabled = false;
    bool isSessionAuthenticated = false;
    bool isLoading = true;

    struct Changes
    {
        std::optional<bool> isPinSet;
        std::optional<bool> requireAuth;
        std::optional<bool> isSessionAuthenticated;
        std::optional<bool> isLoading;
    };
    AuthState copyWith(const Changes &changes) const
    {
        AuthState next = *this;
        next.isPinSet = changes.isPinSet.value_or(isPinSet);
        next.requireAuth = changes.requireAuth.value_or(requireAuth);
        next.isSessionAuthenticated = changes.isSessionAuthenticated.value_or(isSessionAuthenticated);
        next.isLoading = changes.isLoading.value_or(isLoading);
        return next;
    }

    // The gate rule: a loaded state with a PIN that is set and required.
    bool needsPin() const { return !isLoading && isPinSet && requireAuth; }

    bool operator==(const AuthState &) const = default;
};
