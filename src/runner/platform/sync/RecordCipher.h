#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// End-to-end encryption of sync records. A 32-byte key is derived from the user's sync passphrase
// with Argon2id and a per-database salt; each record's string fields are sealed together with
// XChaCha20-Poly1305, the record name as associated data, so a sealed payload cannot be moved
// to another record unnoticed.
class RecordCipher
{
public:
    struct KdfParameters
    {
        QByteArray salt;
        qint64 opsLimit = 0;
        qint64 memLimit = 0;
    };

    // Fresh parameters for a new sync database: a random salt and the interactive cost.
    static KdfParameters newParameters();
    // The key for the passphrase; nothing when the parameters are unusable or memory is short.
    static std::optional<RecordCipher> derive(const QString &passphrase, const KdfParameters &parameters);

    // A value stored beside the salt that tells whether a later passphrase yields the same key.
    QByteArray checkValue() const;
    bool matches(const QByteArray &storedCheckValue) const;

    // Format byte, random nonce, ciphertext with its tag.
    QByteArray seal(const QString &recordName, const QByteArray &plaintext) const;
    // Nothing when the payload was sealed with another key, for another record, or altered.
    std::optional<QByteArray> open(const QString &recordName, const QByteArray &payload) const;

    RecordCipher(const RecordCipher &other) = default;
    RecordCipher &operator=(const RecordCipher &other) = default;
    ~RecordCipher();

private:
    explicit RecordCipher(QByteArray key) : key_(std::move(key)) {}
    QByteArray key_;
};
