#pragma once

#include "features/security/auth_state.h"
#include "features/security/pin_service.h"

#include <QCoroTask>
#include <QObject>

#include <memory>

// One engine's authentication state over its PinService. Loads the stored values when made.
// Each engine has its own: the panel engine sees a PIN set in the main engine at its next start.
class AuthNotifier : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isPinSet READ isPinSet NOTIFY stateChanged)
    Q_PROPERTY(bool requireAuth READ requireAuth NOTIFY stateChanged)
    Q_PROPERTY(bool isSessionAuthenticated READ isSessionAuthenticated NOTIFY stateChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
public:
    explicit AuthNotifier(std::shared_ptr<const PinService> pins, QObject *parent = nullptr);

    const AuthState &state() const { return state_; }
    bool isPinSet() const { return state_.isPinSet; }
    bool requireAuth() const { return state_.requireAuth; }
    bool isSessionAuthenticated() const { return state_.isSessionAuthenticated; }
    bool isLoading() const { return state_.isLoading; }

    const PinService &pins() const { return *pins_; }

    // Reads the stored values again; the notifier does so once when it is made.
    QCoro::Task<> load();

    // The state does not change.
    QCoro::Task<bool> verifyPin(QString pin);
    QCoro::Task<PinCheck> checkPin(QString pin);
    // Stores the PIN and requires it. Throws what the store throws.
    QCoro::Task<> setPin(QString pin);
    // Removes the PIN and turns both flags off. Throws what the store throws.
    QCoro::Task<> clearPin();

    Q_INVOKABLE void setSessionAuthenticated();
    Q_INVOKABLE void clearSession();

signals:
    void stateChanged();

private:
    void setState(const AuthState &state);

    std::shared_ptr<const PinService> pins_;
    AuthState state_;
};
