#pragma once

#include "features/security/pin_attempts.h"
#include "features/security/pin_verifier.h"
#include "features/security/secret_store.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AnalyticsSink;
class PreferencesStore;

// The outcome of one PIN entry.
struct PinCheck
{
    enum class Result { correct, wrong, tooManyAttempts };
    Result result = Result::wrong;
    // Seconds before the next try is allowed (tooManyAttempts, or a wrong entry that starts a wait).
    int secondsToWait = 0;

    bool isCorrect() const { return result == Result::correct; }
    bool operator==(const PinCheck &) const = default;
};

// The PIN and its two flags in the secret store. Holds no state of its own: every operation reads
// or writes the store. Reads that fail count as "no PIN", "not required" or "wrong PIN": a broken
// keyring never locks the user out, and never opens protected content either. Writes pass their
// failure on. A value still kept in the preferences store by an earlier version is moved into the
// secret store the first time it is read. It shares the preferences store and the analytics sink
// with its engine: a read still under way when the engine goes resumes with them intact.
class PinService
{
public:
    using Clock = std::function<qint64()>; // epoch milliseconds

    struct Options
    {
        int iterations = PinVerifier::defaultIterations;
        Clock now; // the system clock when empty
    };

    // No preferences store: nothing is moved from it.
    PinService(SecretStore store, std::shared_ptr<PreferencesStore> preferences, std::shared_ptr<AnalyticsSink> analytics,
               Options options);
    PinService(SecretStore store, std::shared_ptr<PreferencesStore> preferences, std::shared_ptr<AnalyticsSink> analytics);

    QCoro::Task<bool> isPinSet() const;
    QCoro::Task<bool> getRequireAuth() const;
    QCoro::Task<bool> getBiometricEnabled() const;

    // Checks one entry, counting wrong entries; an earlier-form verifier is replaced after a
    // correct entry. While a wait is running the entry is refused unchecked.
    QCoro::Task<PinCheck> checkPin(QString pin) const;
    QCoro::Task<bool> verifyPin(QString pin) const;

    // "pin_enabled" when no PIN was set before. Starts the attempt count afresh.
    QCoro::Task<> setPin(QString pin) const;
    QCoro::Task<> setRequireAuth(bool value) const;
    QCoro::Task<> setBiometricEnabled(bool value) const;
    // "pin_disabled".
    QCoro::Task<> clearPin() const;

private:
    QCoro::Task<std::optional<QString>> readMoving(QString key) const;
    QCoro::Task<bool> readFlag(QString key) const;
    QCoro::Task<PinAttempts> readAttempts() const;
    QCoro::Task<> writeAttempts(PinAttempts attempts) const;
    qint64 now() const;

    SecretStore store_;
    std::shared_ptr<PreferencesStore> preferences_;
    std::shared_ptr<AnalyticsSink> analytics_;
    Options options_;
};
