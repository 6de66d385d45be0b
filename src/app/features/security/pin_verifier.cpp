/*
 * Creates and checks the stored form of a PIN. make draws a random salt, derives a
 * PBKDF2-HMAC-SHA256 key from the UTF-8 PIN, and joins scheme, iteration count, salt and key with
 * '$'. matches handles two forms: a 64-digit lower-case hex legacy verifier is compared with the
 * plain SHA-256 of the PIN; otherwise the four fields are split and validated, the key is derived
 * again with the stored salt and count, and the result is compared in constant time. A malformed
 * field gives false, while a failing OpenSSL call throws.
 */
#include "features/security/pin_verifier.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace {

const QString scheme = QStringLiteral("pbkdf2-sha256");
constexpr int saltBytes = 16;
constexpr int keyBytes = 32;
// A stored count above this is damage, not a setting: refuse it rather than spin for minutes.
constexpr int maxIterations = 50'000'000;

// Throws rather than return the key, because the buffer starts uninitialised and would otherwise
// go back unfilled.
QByteArray derive(const QByteArray &pin, const QByteArray &salt, int iterations)
{
    QByteArray key(keyBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(pin.constData(), int(pin.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), keyBytes,
                          reinterpret_cast<unsigned char *>(key.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return key;
}

// The length is checked first because CRYPTO_memcmp compares a fixed count. Its time then does not
// depend on where the first differing byte lies.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

} // namespace

namespace PinVerifier {

bool isValidPin(const QString &pin)
{
    static const QRegularExpression fourDigits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}")));
    // The anchored pattern must match the whole string, so "12345" and "12a4" both fail.
    return fourDigits.match(pin).hasMatch();
}

QString make(const QString &pin, int iterations)
{
    QByteArray salt(saltBytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), saltBytes) != 1)
        throw std::runtime_error("no random bytes for the PIN salt");
    const QByteArray key = derive(pin.toUtf8(), salt, iterations);
    // The result looks like pbkdf2-sha256$210000$salt$key, where the 16 salt bytes encode to 24
    // base64 characters and the 32 key bytes to 44.
    return QStringLiteral("%1$%2$%3$%4")
        .arg(scheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool isLegacy(const QString &verifier)
{
    static const QRegularExpression sha256Hex(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{64}")));
    // Only lower-case hex matches, so an upper-case digest is taken as the new form and then fails
    // the split check.
    return sha256Hex.match(verifier).hasMatch();
}

bool matches(const QString &pin, const QString &verifier)
{
    if (isLegacy(verifier)) {
        // toHex yields lower-case hex, the same form the legacy pattern accepts, so the byte
        // comparison against the stored text is exact.
        const QByteArray digest = QCryptographicHash::hash(pin.toUtf8(), QCryptographicHash::Sha256).toHex();
        return sameBytes(digest, verifier.toLatin1());
    }
    const QStringList parts = verifier.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != scheme)
        return false;
    bool numeric = false;
    const int iterations = parts[1].toInt(&numeric);
    // A count that is not a number, is below 1 or is above the cap gives false before any deriving
    // is done.
    if (!numeric || iterations < 1 || iterations > maxIterations)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto key = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // An empty salt, or a key that is not 32 bytes, is refused here before the slow derivation
    // runs.
    if (!salt || !key || salt.decoded.isEmpty() || key.decoded.size() != keyBytes)
        return false;
    return sameBytes(derive(pin.toUtf8(), salt.decoded, iterations), key.decoded);
}

} // namespace PinVerifier
