/*
 * Stores the PIN verifier, the two flags and the wrong-entry record in the secret store, each
 * operation reading or writing it afresh. Reads go through readMoving, which also moves old values
 * out of the preferences store. checkPin combines the verifier, the attempt record and the hashing
 * on a worker thread. setPin and clearPin restart the record and report to analytics.
 */
#include "features/security/pin_service.h"

#include "core/preferences/preferences_store.h"
#include "core/utils/logger.h"
#include "data/local/store_listeners.h"
#include "features/security/secret_keys.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QtConcurrent>

namespace {

const QString tag = QStringLiteral("PinService");
const QString trueText = QStringLiteral("true");
const QString falseText = QStringLiteral("false");

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

PinService::PinService(SecretStore store, std::shared_ptr<PreferencesStore> preferences,
                       std::shared_ptr<AnalyticsSink> analytics, Options options)
    : store_(std::move(store)), preferences_(std::move(preferences)), analytics_(std::move(analytics)),
      options_(std::move(options))
{
}

// Defaults: the default iteration count and the system clock.
PinService::PinService(SecretStore store, std::shared_ptr<PreferencesStore> preferences,
                       std::shared_ptr<AnalyticsSink> analytics)
    : PinService(std::move(store), std::move(preferences), std::move(analytics), Options{})
{
}

qint64 PinService::now() const
{
    return options_.now ? options_.now() : QDateTime::currentMSecsSinceEpoch();
}

QCoro::Task<std::optional<QString>> PinService::readMoving(QString key) const
{
    std::optional<QString> value = co_await store_.read(key);
    // A failing secret-store read throws to the caller; only a value absent from the store is
    // looked up in the preferences.
    if (value || !preferences_ || !preferences_->contains(key))
        co_return value;
    value = preferences_->getString(key);
    try {
        // Removing the preference only after the write succeeded means the value always stays in
        // one of the two stores.
        co_await store_.write(key, *value);
        preferences_->remove(key);
        Logger::info(tag, QStringLiteral("Moved %1 from preferences into the secret store").arg(key));
    } catch (const std::exception &error) {
        // Used as found; the move is tried again at the next read.
        Logger::error(tag, QStringLiteral("Failed to move %1 into the secret store").arg(key), errorText(error));
    }
    co_return value;
}

QCoro::Task<bool> PinService::readFlag(QString key) const
{
    const std::optional<QString> text = co_await readMoving(key);
    // A stored text that does not parse counts as false, like an absent one.
    co_return text && PreferencesStore::parseBool(*text).value_or(false);
}

QCoro::Task<bool> PinService::isPinSet() const
{
    try {
        const std::optional<QString> verifier = co_await readMoving(SecretKeys::pinHash);
        // An empty verifier counts as no PIN.
        co_return verifier && !verifier->isEmpty();
    } catch (const std::exception &error) {
        Logger::error(tag, QStringLiteral("Failed to check PIN status"), errorText(error));
        co_return false;
    }
}

QCoro::Task<bool> PinService::getRequireAuth() const
{
    try {
        co_return co_await readFlag(SecretKeys::requireAuth);
    } catch (const std::exception &error) {
        Logger::error(tag, QStringLiteral("Failed to read requireAuth"), errorText(error));
        co_return false;
    }
}

QCoro::Task<bool> PinService::getBiometricEnabled() const
{
    try {
        co_return co_await readFlag(SecretKeys::biometricEnabled);
    } catch (const std::exception &error) {
        Logger::error(tag, QStringLiteral("Failed to read biometricEnabled"), errorText(error));
        co_return false;
    }
}

QCoro::Task<PinAttempts> PinService::readAttempts() const
{
    try {
        if (const auto stored = co_await store_.read(SecretKeys::pinAttempts))
            co_return PinAttempts::fromStored(*stored).value_or(PinAttempts{});
    } catch (const std::exception &error) {
        Logger::error(tag, QStringLiteral("Failed to read PIN attempts"), errorText(error));
    }
    co_return PinAttempts{};
}

QCoro::Task<> PinService::writeAttempts(PinAttempts attempts) const
{
    try {
        // A zero count removes the key rather than storing "0:0"; a write failure is only logged.
        if (attempts.failures == 0)
            co_await store_.remove(SecretKeys::pinAttempts);
        else
            co_await store_.write(SecretKeys::pinAttempts, attempts.toStored());
    } catch (const std::exception &error) {
        Logger::error(tag, QStringLiteral("Failed to write PIN attempts"), errorText(error));
    }
}

QCoro::Task<PinCheck> PinService::checkPin(QString pin) const
{
    using Result = PinCheck::Result;
    // Malformed entries and a missing verifier return a wrong result without counting a failure.
    if (!PinVerifier::isValidPin(pin))
        co_return PinCheck{};
    try {
        const std::optional<QString> verifier = co_await readMoving(SecretKeys::pinHash);
        if (!verifier || verifier->isEmpty())
            co_return PinCheck{};
        const PinAttempts attempts = co_await readAttempts();
        // Reading the record before hashing lets a running wait refuse the entry without the cost
        // of hashing.
        if (const int wait = attempts.secondsToWait(now()); wait > 0)
            co_return PinCheck{Result::tooManyAttempts, wait};

        // The comparison runs on a worker thread; the coroutine resumes with its answer.
        const bool correct = co_await QtConcurrent::run(&PinVerifier::matches, pin, *verifier);
        if (!correct) {
            const PinAttempts next = attempts.afterFailure(now());
            co_await writeAttempts(next);
            // The wait comes from the new record: the fifth wrong entry in a row returns 30,
            // earlier ones 0.
            co_return PinCheck{Result::wrong, next.secondsToWait(now())};
        }
        if (attempts.failures > 0)
            co_await writeAttempts(PinAttempts{});
        // The upgrade hashes on a worker thread and writes; its failure is only logged, and the
        // entry still counts as correct.
        if (PinVerifier::isLegacy(*verifier)) {
            try {
                co_await store_.write(SecretKeys::pinHash,
                                      co_await QtConcurrent::run(&PinVerifier::make, pin, options_.iterations));
            } catch (const std::exception &error) {
                Logger::error(tag, QStringLiteral("Failed to upgrade the PIN verifier"), errorText(error));
            }
        }
        co_return PinCheck{Result::correct, 0};
    } catch (const std::exception &error) {
        Logger::error(tag, QStringLiteral("Failed to verify PIN"), errorText(error));
        co_return PinCheck{};
    }
}

QCoro::Task<bool> PinService::verifyPin(QString pin) const
{
    co_return (co_await checkPin(std::move(pin))).isCorrect();
}

QCoro::Task<> PinService::setPin(QString pin) const
{
    // Read before writing so the event fires only when no PIN was there; isPinSet turns a failed
    // read into false.
    const bool hadPin = co_await isPinSet();
    try {
        // An invalid PIN throws, is logged with the write failures and passes on to the caller.
        if (!PinVerifier::isValidPin(pin))
            throw std::invalid_argument("a PIN is exactly four digits");
        const QString verifier = co_await QtConcurrent::run(&PinVerifier::make, pin, options_.iterations);
        co_await store_.write(SecretKeys::pinHash, verifier);
    } catch (const std::exception &error) {
        Logger::error(tag, QStringLiteral("Failed to write PIN"), errorText(error));
        throw;
    }
    // Runs only after the verifier was written, so a failed save keeps the old count.
    co_await writeAttempts(PinAttempts{});
    if (!hadPin)
        analytics_->track(QStringLiteral("pin_enabled"), {});
}

QCoro::Task<> PinService::setRequireAuth(bool value) const
{
    try {
        co_await store_.write(SecretKeys::requireAuth, value ? trueText : falseText);
    } catch (const std::exception &error) {
        Logger::error(tag, QStringLiteral("Failed to set requireAuth"), errorText(error));
        throw;
    }
}

QCoro::Task<> PinService::setBiometricEnabled(bool value) const
{
    try {
        co_await store_.write(SecretKeys::biometricEnabled, value ? trueText : falseText);
    } catch (const std::exception &error) {
        Logger::error(tag, QStringLiteral("Failed to set biometricEnabled"), errorText(error));
        throw;
    }
}

QCoro::Task<> PinService::clearPin() const
{
    try {
        // A failed removal throws before the attempt record is reset or the event sent.
        co_await store_.remove(SecretKeys::pinHash);
        // A copy still in the preferences would be moved back in at the next read.
        if (preferences_ && preferences_->contains(SecretKeys::pinHash))
            preferences_->remove(SecretKeys::pinHash);
    } catch (const std::exception &error) {
        Logger::error(tag, QStringLiteral("Failed to clear PIN"), errorText(error));
        throw;
    }
    co_await writeAttempts(PinAttempts{});
    // Sent on every clear, whether or not a PIN was set.
    analytics_->track(QStringLiteral("pin_disabled"), {});
}
