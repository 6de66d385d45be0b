/*
 * Unit tests for PinVerifier's verifier format, matching and PIN validity, and for PinAttempts's
 * wait schedule and stored form, with no keyring involved. A new verifier has four '$'-separated
 * parts: scheme, iteration count, base64 salt and derived key. The earlier form is a bare
 * lower-case SHA-256 hex digest, which legacyVerifier rebuilds here. PinAttempts times are in
 * milliseconds and its waits are in seconds.
 */
#include "features/security/pin_attempts.h"
#include "features/security/pin_verifier.h"

#include <QCryptographicHash>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// 64 lower-case hex characters, the same digest the keyring fixture computes.
QString legacyVerifier(const QString &pin)
{
    return QString::fromLatin1(QCryptographicHash::hash(pin.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace

TEST(PinVerifier, NewVerifiersAreSaltedSlowAndSelfDescribing)
{
    const QString first = PinVerifier::make(QStringLiteral("4821"));
    const QStringList parts = first.split(QLatin1Char('$'));
    ASSERT_EQ(parts.size(), 4) << first.toStdString();
    EXPECT_EQ(parts[0], QStringLiteral("pbkdf2-sha256"));
    // The count must be at least 200000 and the salt must decode to 16 bytes.
    EXPECT_GE(parts[1].toInt(), 200000);
    EXPECT_EQ(QByteArray::fromBase64(parts[2].toLatin1()).size(), 16);
    // Two verifiers for the same PIN differ because each gets its own salt.
    EXPECT_NE(first, PinVerifier::make(QStringLiteral("4821"))) << "each verifier has its own salt";
    EXPECT_FALSE(first.contains(legacyVerifier(QStringLiteral("4821"))));

    EXPECT_TRUE(PinVerifier::matches(QStringLiteral("4821"), first));
    EXPECT_FALSE(PinVerifier::matches(QStringLiteral("4822"), first));
    EXPECT_FALSE(PinVerifier::isLegacy(first));
}

TEST(PinVerifier, TheEarlierUnsaltedFormIsStillAccepted)
{
    const QString stored = legacyVerifier(QStringLiteral("0000"));
    EXPECT_TRUE(PinVerifier::isLegacy(stored));
    EXPECT_TRUE(PinVerifier::matches(QStringLiteral("0000"), stored));
    EXPECT_FALSE(PinVerifier::matches(QStringLiteral("0001"), stored));
}

TEST(PinVerifier, DamagedVerifiersMatchNothing)
{
    // 1000 iterations keep the test fast; its parts are reused below to build variants that each
    // damage one field.
    const QString good = PinVerifier::make(QStringLiteral("1234"), 1000);
    const QStringList parts = good.split(QLatin1Char('$'));
    const struct
    {
        QString verifier;
        const char *why;
    } rows[] = {
        {QString(), "empty"},
        {legacyVerifier(QStringLiteral("1234")).toUpper(), "the earlier form is lower-case hex only"},
        {legacyVerifier(QStringLiteral("1234")).left(63), "63 hex digits"},
        {QStringLiteral("pbkdf2-sha1$%1$%2$%3").arg(parts[1], parts[2], parts[3]), "another scheme"},
        {QStringLiteral("pbkdf2-sha256$0$%1$%2").arg(parts[2], parts[3]), "no iterations"},
        {QStringLiteral("pbkdf2-sha256$999999999$%1$%2").arg(parts[2], parts[3]), "absurd iteration count"},
        {QStringLiteral("pbkdf2-sha256$%1$$%2").arg(parts[1], parts[3]), "no salt"},
        {QStringLiteral("pbkdf2-sha256$%1$%2$%3").arg(parts[1], parts[2], parts[3].left(20)), "short key"},
        {QStringLiteral("pbkdf2-sha256$%1$%2$!!").arg(parts[1], parts[2]), "key not base64"},
        {good + QStringLiteral("$x"), "a fifth part"},
    };
    // Shows that the undamaged verifier matches, so each failure below comes from the damage and
    // not from the PIN.
    ASSERT_TRUE(PinVerifier::matches(QStringLiteral("1234"), good));
    for (const auto &row : rows)
        EXPECT_FALSE(PinVerifier::matches(QStringLiteral("1234"), row.verifier)) << row.why;
}

TEST(PinVerifier, APinIsExactlyFourDigits)
{
    for (const char *pin : {"0000", "9876"})
        EXPECT_TRUE(PinVerifier::isValidPin(QString::fromLatin1(pin))) << pin;
    // Rejects empty, short, long, letters, a leading space, a trailing newline and digits from a
    // non-Latin script, so only four ASCII digits pass.
    for (const char *pin : {"", "123", "12345", "12a4", " 1234", "1234\n", "١٢٣٤"})
        EXPECT_FALSE(PinVerifier::isValidPin(QString::fromUtf8(pin))) << pin;
}

TEST(PinAttempts, WaitsStartAfterFiveWrongEntriesAndDoubleUpToFifteenMinutes)
{
    const qint64 now = 1'000'000;
    const struct
    {
        int failuresBefore;
        int wait;
    } rows[] = {{0, 0}, {3, 0}, {4, 30}, {5, 60}, {6, 120}, {8, 480}, {9, 900}, {40, 900}};
    for (const auto &row : rows) {
        // afterFailure stamps the failure with now, so secondsToWait(now) reports the full wait.
        const PinAttempts after = PinAttempts{row.failuresBefore, 0}.afterFailure(now);
        EXPECT_EQ(after.failures, row.failuresBefore + 1);
        EXPECT_EQ(after.secondsToWait(now), row.wait) << "after failure " << after.failures;
    }
    const PinAttempts waiting = PinAttempts{4, 0}.afterFailure(now);
    // 29 001 ms of a 30 000 ms wait leaves 999 ms, which rounds up to 1 s.
    EXPECT_EQ(waiting.secondsToWait(now + 29'001), 1) << "rounded up";
    EXPECT_EQ(waiting.secondsToWait(now + 30'000), 0);
    // A failure stamped a day ahead of now still yields at most 900 s.
    EXPECT_EQ((PinAttempts{7, now + 86'400'000}.secondsToWait(now)), 900) << "a clock set back never waits longer";
}

TEST(PinAttempts, StoredFormRoundTripsAndDamageReadsAsNothing)
{
    const PinAttempts attempts{6, 1'734'250'000'000};
    EXPECT_EQ(PinAttempts::fromStored(attempts.toStored()), attempts);
    // Rejects an empty string, a missing field, non-numeric fields, a negative count and a third
    // field.
    for (const char *damaged : {"", "6", "x:1", "6:y", "-1:0", "1:2:3"})
        EXPECT_FALSE(PinAttempts::fromStored(QString::fromLatin1(damaged))) << damaged;
}
