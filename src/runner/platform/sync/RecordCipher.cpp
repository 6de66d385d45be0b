/*
 * Derives a record key from a passphrase with Argon2id and seals or opens record payloads with
 * XChaCha20-Poly1305, all through libsodium. newParameters supplies a random salt and costs for a
 * new database, and derive turns a passphrase plus those parameters into a RecordCipher.
 * checkValue and matches let a stored keyed hash confirm a later passphrase without the key itself
 * being stored. seal and open agree on one payload layout: a format byte, the nonce, then
 * ciphertext and tag, with the record name as associated data.
 */
#include "platform/sync/RecordCipher.h"

#include <sodium.h>

namespace {

constexpr char payloadFormat = 1;
constexpr char checkContext[] = "copyloom sync key check v1";

bool sodiumReady()
{
    // The function-local static runs sodium_init once, thread-safely, and keeps whether it
    // succeeded; a negative result makes derive return nothing.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

RecordCipher::~RecordCipher()
{
    // Zeroes the key bytes before the QByteArray releases them; an empty key has nothing to wipe.
    if (!key_.isEmpty())
        sodium_memzero(key_.data(), size_t(key_.size()));
}

RecordCipher::KdfParameters RecordCipher::newParameters()
{
    sodiumReady();
    KdfParameters parameters;
    parameters.salt.resize(crypto_pwhash_SALTBYTES);
    // The salt is exactly crypto_pwhash_SALTBYTES random bytes, the length derive insists on.
    randombytes_buf(parameters.salt.data(), size_t(parameters.salt.size()));
    // The costs travel with the salt in KdfParameters, so derive can repeat the same computation
    // later and reach the same key.
    parameters.opsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    parameters.memLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
    return parameters;
}

std::optional<RecordCipher> RecordCipher::derive(const QString &passphrase, const KdfParameters &parameters)
{
    // Every parameter is bounds-checked before crypto_pwhash: the salt must have the exact salt
    // length, opsLimit must lie within libsodium's limits, and memLimit must be at least the
    // minimum and no more than the fixed ceiling; anything else yields nothing.
    if (!sodiumReady() || parameters.salt.size() != crypto_pwhash_SALTBYTES
        || parameters.opsLimit < qint64(crypto_pwhash_OPSLIMIT_MIN) || parameters.memLimit < qint64(crypto_pwhash_MEMLIMIT_MIN)
        || quint64(parameters.opsLimit) > crypto_pwhash_OPSLIMIT_MAX || quint64(parameters.memLimit) > 4294967296ULL)
        return std::nullopt;
    // The passphrase is hashed as its UTF-8 bytes; this copy is zeroed right after hashing,
    // whether or not hashing succeeded.
    QByteArray secret = passphrase.toUtf8();
    QByteArray key(crypto_aead_xchacha20poly1305_ietf_KEYBYTES, Qt::Uninitialized);
    // Argon2id is named explicitly, so the same passphrase, salt and costs always give the same
    // key.
    const int rc = crypto_pwhash(reinterpret_cast<unsigned char *>(key.data()), size_t(key.size()), secret.constData(),
                                 size_t(secret.size()), reinterpret_cast<const unsigned char *>(parameters.salt.constData()),
                                 quint64(parameters.opsLimit), size_t(parameters.memLimit), crypto_pwhash_ALG_ARGON2ID13);
    sodium_memzero(secret.data(), size_t(secret.size()));
    // A non-zero result, for example when memLimit bytes cannot be allocated, gives nothing.
    if (rc != 0)
        return std::nullopt;
    return RecordCipher(std::move(key));
}

QByteArray RecordCipher::checkValue() const
{
    // A keyed BLAKE2b hash of a fixed context string under the key: equal keys give equal check
    // values.
    QByteArray check(crypto_generichash_BYTES, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char *>(check.data()), size_t(check.size()),
                       reinterpret_cast<const unsigned char *>(checkContext), sizeof checkContext - 1,
                       reinterpret_cast<const unsigned char *>(key_.constData()), size_t(key_.size()));
    return check;
}

bool RecordCipher::matches(const QByteArray &storedCheckValue) const
{
    const QByteArray mine = checkValue();
    // The length test comes first because sodium_memcmp compares a fixed count of bytes; the
    // comparison itself takes the same time wherever the bytes differ.
    return storedCheckValue.size() == mine.size()
           && sodium_memcmp(storedCheckValue.constData(), mine.constData(), size_t(mine.size())) == 0;
}

QByteArray RecordCipher::seal(const QString &recordName, const QByteArray &plaintext) const
{
    // The record name is authenticated but not encrypted, which binds the payload to that record.
    const QByteArray ad = recordName.toUtf8();
    constexpr int nonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    // Sized for format byte, nonce, plaintext and tag; for example, a 10-byte plaintext gives 1 +
    // 24 + 10 + 16 = 51 bytes.
    QByteArray payload(1 + nonceBytes + plaintext.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, Qt::Uninitialized);
    payload[0] = payloadFormat;
    auto *nonce = reinterpret_cast<unsigned char *>(payload.data() + 1);
    // Each call draws a fresh random nonce, which XChaCha's long nonce is made for.
    randombytes_buf(nonce, nonceBytes);
    unsigned long long written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        nonce + nonceBytes, &written, reinterpret_cast<const unsigned char *>(plaintext.constData()),
        quint64(plaintext.size()), reinterpret_cast<const unsigned char *>(ad.constData()), quint64(ad.size()), nullptr,
        nonce, reinterpret_cast<const unsigned char *>(key_.constData()));
    // written counts ciphertext plus tag, so truncating to it keeps only the bytes produced.
    payload.truncate(1 + nonceBytes + qsizetype(written));
    return payload;
}

std::optional<QByteArray> RecordCipher::open(const QString &recordName, const QByteArray &payload) const
{
    constexpr int nonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    constexpr int tagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
    // A payload shorter than format byte, nonce and tag together, or with another format byte, is
    // refused before decryption; this also keeps cipherBytes - tagBytes from going negative.
    if (payload.size() < 1 + nonceBytes + tagBytes || payload[0] != payloadFormat)
        return std::nullopt;
    const QByteArray ad = recordName.toUtf8();
    const auto *nonce = reinterpret_cast<const unsigned char *>(payload.constData() + 1);
    // cipherBytes covers ciphertext and tag; for example, a 51-byte payload gives 26 cipher bytes
    // and a 10-byte plaintext.
    const qsizetype cipherBytes = payload.size() - 1 - nonceBytes;
    QByteArray plaintext(cipherBytes - tagBytes, Qt::Uninitialized);
    unsigned long long written = 0;
    // Fails, and nothing is returned, when the tag does not verify against key, nonce and record
    // name.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char *>(plaintext.data()), &written, nullptr, nonce + nonceBytes, quint64(cipherBytes),
            reinterpret_cast<const unsigned char *>(ad.constData()), quint64(ad.size()), nonce,
            reinterpret_cast<const unsigned char *>(key_.constData()))
        != 0)
        return std::nullopt;
    plaintext.truncate(qsizetype(written));
    return plaintext;
}
