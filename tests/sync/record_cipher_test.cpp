#include "platform/sync/RecordCipher.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordCipher, ARecordOpensOnlyWithItsKeyItsNameAndItsBytesUnchanged)
{
    const auto parameters = RecordCipher::newParameters();
    const auto key = RecordCipher::derive(QStringLiteral("passphrase one"), parameters);
    const auto sameKey = RecordCipher::derive(QStringLiteral("passphrase one"), parameters);
    const auto otherKey = RecordCipher::derive(QStringLiteral("passphrase two"), parameters);
    const auto otherSalt = RecordCipher::derive(QStringLiteral("passphrase one"), RecordCipher::newParameters());
    ASSERT_TRUE(key && sameKey && otherKey && otherSalt);

    const QByteArray plaintext = R"({"textContent":"the secret text"})";
    const QByteArray sealed = key->seal(QStringLiteral("record-a"), plaintext);
    EXPECT_FALSE(sealed.contains("secret"));
    EXPECT_NE(sealed, key->seal(QStringLiteral("record-a"), plaintext)) << "every seal has a fresh nonce";

    EXPECT_EQ(sameKey->open(QStringLiteral("record-a"), sealed), plaintext);
    EXPECT_FALSE(otherKey->open(QStringLiteral("record-a"), sealed)) << "another passphrase";
    EXPECT_FALSE(otherSalt->open(QStringLiteral("record-a"), sealed)) << "another database's salt";
    EXPECT_FALSE(key->open(QStringLiteral("record-b"), sealed)) << "moved to another record";
    QByteArray altered = sealed;
    altered[altered.size() - 20] = char(altered[altered.size() - 20] ^ 1);
    EXPECT_FALSE(key->open(QStringLiteral("record-a"), altered));
    EXPECT_FALSE(key->open(QStringLiteral("record-a"), sealed.left(10))) << "truncated";
}

TEST(RecordCipher, TheCheckValueTellsTheSetUpPassphraseFromAnother)
{
    const auto parameters = RecordCipher::newParameters();
    const QByteArray check = RecordCipher::derive(QStringLiteral("right"), parameters)->checkValue();
    EXPECT_TRUE(RecordCipher::derive(QStringLiteral("right"), parameters)->matches(check));
    EXPECT_FALSE(RecordCipher::derive(QStringLiteral("Right"), parameters)->matches(check));
    EXPECT_FALSE(RecordCipher::derive(QStringLiteral("right"), parameters)->matches(check.left(8)));
}

TEST(RecordCipher, UnusableStoredParametersDeriveNoKey)
{
    auto parameters = RecordCipher::newParameters();
    parameters.salt.chop(1);
    EXPECT_FALSE(RecordCipher::derive(QStringLiteral("x"), parameters));
    parameters = RecordCipher::newParameters();
    parameters.memLimit = qint64(1) << 40; // a database asking for a terabyte of memory
    EXPECT_FALSE(RecordCipher::derive(QStringLiteral("x"), parameters));
}

} // namespace
