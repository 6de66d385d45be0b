#pragma once

#include <QString>

// The stored form of a PIN. New verifiers are salted and slow:
//   pbkdf2-sha256$<iterations>$<salt, base64>$<derived key, base64>
// with a random 16-byte salt and a 32-byte PBKDF2-HMAC-SHA256 key. The earlier form, 64 lower-case
// hex digits of the plain SHA-256 of the PIN, is still accepted and marked for replacement.
// Deriving is slow on purpose (about half a second): call it off the GUI thread.
namespace PinVerifier {

inline constexpr int defaultIterations = 210000;

// Exactly four decimal digits.
bool isValidPin(const QString &pin);

// A new verifier of pin with a fresh random salt.
QString make(const QString &pin, int iterations = defaultIterations);

// Whether pin matches the verifier; false for a verifier in no known form. Constant-time compare.
bool matches(const QString &pin, const QString &verifier);

// A verifier in the earlier unsalted form, to be replaced after the next correct entry.
bool isLegacy(const QString &verifier);

} // namespace PinVerifier
