/*
 * Holds one AuthState and changes it only through setState, which emits stateChanged only when the
 * value differs. load reads the three stored flags at construction. setPin and clearPin write the
 * store first and then update the state; verifyPin and checkPin only forward to the service. Each
 * coroutine copies the shared service pointer and guards the notifier with a QPointer, so a
 * notifier destroyed mid-await is left untouched.
 */
#include "features/security/auth_notifier.h"

#include "core/utils/logger.h"

#include <QPointer>

AuthNotifier::AuthNotifier(std::shared_ptr<const PinService> pins, QObject *parent)
    : QObject(parent), pins_(std::move(pins))
{
    load();
}

QCoro::Task<> AuthNotifier::load()
{
    auto pins = pins_; // the service outlives this call even when the notifier goes first
    QPointer self(this);
    try {
        // Started together, so a keyring that never answers costs one time limit, not three.
        auto pinSet = pins->isPinSet();
        auto required = pins->getRequireAuth();
        auto biometric = pins->getBiometricEnabled();
        AuthState loaded;
        // All three reads are already running; awaiting them in turn only collects the results.
        loaded.isPinSet = co_await std::move(pinSet);
        loaded.requireAuth = co_await std::move(required);
        loaded.biometricEnabled = co_await std::move(biometric);
        loaded.isLoading = false;
        if (self)
            self->setState(loaded);
    } catch (const std::exception &error) {
        // A failed read still ends loading; the other fields take AuthState's defaults.
        Logger::error(QStringLiteral("AuthNotifier"), QStringLiteral("Failed to load auth state from Keychain"),
                      QString::fromUtf8(error.what()));
        if (self)
            self->setState(AuthState{.isLoading = false});
    }
}

QCoro::Task<bool> AuthNotifier::verifyPin(QString pin)
{
    auto pins = pins_;
    co_return co_await pins->verifyPin(std::move(pin));
}

QCoro::Task<PinCheck> AuthNotifier::checkPin(QString pin)
{
    auto pins = pins_;
    co_return co_await pins->checkPin(std::move(pin));
}

QCoro::Task<> AuthNotifier::setPin(QString pin)
{
    auto pins = pins_;
    QPointer self(this);
    co_await pins->setPin(std::move(pin));
    // If storing the PIN throws, this line never runs and the state stays unchanged.
    co_await pins->setRequireAuth(true);
    if (self)
        self->setState(self->state_.copyWith({.isPinSet = true, .requireAuth = true, .isLoading = false}));
}

QCoro::Task<> AuthNotifier::clearPin()
{
    auto pins = pins_;
    QPointer self(this);
    co_await pins->clearPin();
    co_await pins->setRequireAuth(false);
    co_await pins->setBiometricEnabled(false);
    if (self)
        self->setState(AuthState{.isLoading = false});
}

void AuthNotifier::setSessionAuthenticated()
{
    // The session flag is held only in memory; nothing is written to the store.
    setState(state_.copyWith({.isSessionAuthenticated = true}));
}

void AuthNotifier::clearSession()
{
    setState(state_.copyWith({.isSessionAuthenticated = false}));
}

void AuthNotifier::setState(const AuthState &state)
{
    if (state == state_)
        return;
    state_ = state;
    emit stateChanged();
}
