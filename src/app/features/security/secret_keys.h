#pragma once

#include <QString>

// The secret-store keys. Those of the PIN are also read once from the preferences store, where
// earlier versions kept them.
namespace SecretKeys {
inline const QString pinHash = QStringLiteral("tz_pin_hash");
inline const QString requireAuth = QStringLiteral("tz_require_auth");
inline const QString biometricEnabled = QStringLiteral("tz_biometric_enabled");
// Wrong entries in a row and the time of the next allowed try, beside the verifier.
inline const QString pinAttempts = QStringLiteral("tz_pin_attempts");
// The sync database's password (absent when it needs none) and the passphrase its records are
// sealed with.
inline const QString syncPassword = QStringLiteral("sync_password");
inline const QString syncPassphrase = QStringLiteral("sync_passphrase");
} // namespace SecretKeys
