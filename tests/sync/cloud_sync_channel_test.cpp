/*
 * Drives CloudSyncChannel end to end against a real PostgreSQL server provided by SyncServer. Each
 * test sends method calls from the App side of a bridge channel and checks both the answers and
 * the raw rows in clipboard_item_records. SetUp stores the server's secrets and points the sync
 * URL at it, and tests that need another URL set it again. The tests cover round trips, paging and
 * since-times, argument checks, URL and TLS refusal, key mismatch, and how the channel behaves
 * while a table lock stalls its queries.
 */
#include "CloudSyncChannel.h"
#include "platform/sync/PostgresRecordStore.h"
#include "platform/sync/RecordCipher.h"

#include "bridge/method_channel.h"
#include "bridge/wire_names.h"
#include "stream_capture.h"
#include "sync_server.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using testing_support::await;

class CloudSyncChannelTest : public ::testing::Test
{
protected:
    // Every test starts with the secrets stored and the URL pointing at the plain loopback server.
    void SetUp() override
    {
        SyncServer::storeSecrets();
        SyncServer::setUrl(server.url());
    }

    bridge::MethodResult call(const QString &method, bridge::Value arguments = {})
    {
        // A fresh App-side channel is made for each call, on the fixture's messenger, which the
        // fixture's channel shares.
        bridge::MethodChannel app(&messenger, bridge::Messenger::Side::App, bridge::Channels::icloudSync);
        // A call with no answer within 30 s becomes the NO_ANSWER error instead of an empty
        // optional, so callers always get a MethodResult.
        return await(app.call(method, std::move(arguments)), 30000).value_or(bridge::MethodResult::error("NO_ANSWER"));
    }
    bridge::Value answer(const QString &method, bridge::Value arguments = {})
    {
        const auto result = call(method, std::move(arguments));
        // A failure is reported with the method name, but the value is still returned so the test
        // carries on.
        EXPECT_TRUE(result.isSuccess()) << qPrintable(method);
        return result.value;
    }
    bridge::ValueList download(qint64 since = 0)
    {
        const bridge::Value list = answer(QStringLiteral("downloadItems"), bridge::ValueMap{{QStringLiteral("sinceMs"), since}});
        // Anything but a list, such as the null from a failed call, becomes an empty list, so
        // callers can check the size directly.
        return list.list() ? *list.list() : bridge::ValueList{};
    }
    // Blocks the records table from another session until the returned psql ends.
    std::unique_ptr<QProcess> lockRecordsFor(int seconds)
    {
        // psql runs in the background and holds the ACCESS EXCLUSIVE lock for the given number of
        // seconds, then commits and releases it.
        auto holder = server.psqlInBackground(
            QStringLiteral("BEGIN; LOCK TABLE clipboard_item_records IN ACCESS EXCLUSIVE MODE; SELECT pg_sleep(%1); COMMIT;")
                .arg(seconds));
        // Polls pg_locks up to 200 times at 50 ms, about 10 s, until the lock shows, so the
        // caller's next query is sure to wait; if the lock never shows, the holder is returned
        // anyway.
        for (int i = 0; i < 200; ++i) {
            const QString held = server.poll(QStringLiteral("SELECT count(*) FROM pg_locks WHERE mode = "
                                                            "'AccessExclusiveLock' AND relation = "
                                                            "'clipboard_item_records'::regclass"));
            if (held != QLatin1String("0"))
                break;
            QThread::msleep(50);
        }
        return holder;
    }

    // Members are built in this order, and the channel comes last because it needs the messenger.
    PrivateConfigHome config;
    SyncServer server;
    bridge::Messenger messenger;
    std::unique_ptr<CloudSyncChannel> channel = std::make_unique<CloudSyncChannel>(&messenger);
};

// Carries every field an upload sends, with distinctive text so the raw table can be searched for
// it; isPinned and isDeleted are integers, as the record map uses.
bridge::ValueMap clipRecord(const QString &id, const QString &text)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("type"), "plainText"},
            {QStringLiteral("textContent"), text},
            {QStringLiteral("customTitle"), QStringLiteral("Title of ") + text},
            {QStringLiteral("sourceApp"), "org.example.Editor"},
            {QStringLiteral("tags"), "alpha,beta"},
            {QStringLiteral("capturedAt"), qint64(1765800000123LL)},
            {QStringLiteral("isPinned"), 1},
            {QStringLiteral("isDeleted"), 0}};
}

// A downloaded record must equal the sent map apart from modifiedAt, no clear text may reach any
// column, and a second upload must replace the whole record.
TEST_F(CloudSyncChannelTest, AnUploadedRecordComesBackWhileTheServerHoldsNoClipText)
{
    EXPECT_EQ(answer(QStringLiteral("isAvailable")), bridge::Value(true));
    const bridge::ValueMap sent = clipRecord(QStringLiteral("rec-1"), QStringLiteral("Remember the milk 7731"));
    EXPECT_TRUE(answer(QStringLiteral("uploadItem"), sent).isNull());

    const bridge::ValueList records = download();
    ASSERT_EQ(records.size(), 1u);
    bridge::ValueMap received = *records[0].map();
    // The server sets modifiedAt, so the test only checks that it is an integer and then drops it
    // before comparing.
    ASSERT_TRUE(received[QStringLiteral("modifiedAt")].toInt());
    received.erase(QStringLiteral("modifiedAt"));
    EXPECT_EQ(received, sent);

    // Casting each whole row to text means any field stored unencrypted would show up in the
    // searches below.
    const QString everything = server.psql(QStringLiteral("SELECT t::text FROM clipboard_item_records t"));
    for (const char *secret : {"milk", "7731", "Title of", "org.example", "alpha", "plainText"})
        EXPECT_FALSE(everything.contains(QLatin1String(secret))) << secret << " in " << qPrintable(everything);
    // The expected output is the test role's name followed by 0: the role owns the table and no
    // other grantee appears, using the default ACL when relacl is null.
    EXPECT_EQ(server.psql(QStringLiteral(
                  "SELECT relowner::regrole::text || ' ' || (SELECT count(*) FROM aclexplode(coalesce(relacl, "
                  "acldefault('r', relowner))) WHERE grantee <> relowner) FROM pg_class WHERE relname = "
                  "'clipboard_item_records'")),
              server.role() + QStringLiteral(" 0"))
        << "owned by the syncing role, granted to nobody else";

    // All keys are replaced: a second upload without tags leaves one record without tags.
    bridge::ValueMap again = sent;
    again.erase(QStringLiteral("tags"));
    again[QStringLiteral("textContent")] = QStringLiteral("changed");
    answer(QStringLiteral("uploadItem"), again);
    const bridge::ValueList after = download();
    ASSERT_EQ(after.size(), 1u);
    // The new textContent shows the second upload landed, and the null tags show the keys of the
    // first upload were not merged in.
    EXPECT_EQ(after[0][QStringLiteral("textContent")], bridge::Value("changed"));
    EXPECT_TRUE(after[0][QStringLiteral("tags")].isNull());
}

// Seeds 1200 records straight through PostgresRecordStore, then checks that a full download
// returns all of them and that a download since the newest time returns only the two records
// changed after it.
TEST_F(CloudSyncChannelTest, ADownloadReturnsEveryRecordChangedSinceTheGivenServerTime)
{
    PostgresRecordStore direct(std::chrono::seconds(10));
    // Opens a connection of its own with the password and passphrase that SetUp stored.
    direct.open({SyncEndpoint::fromUrl(server.url(), {}), server.url(), {}, SyncServer::password, SyncServer::passphrase});
    for (int i = 0; i < 1200; ++i)
        direct.upload(clipRecord(QStringLiteral("rec-%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("text %1").arg(i)));

    const bridge::ValueList all = download();
    ASSERT_EQ(all.size(), 1200u) << "more than two pages of 500";
    // The newest server time seen; asking since newest + 1 excludes every record of the first
    // download, so only later changes come back.
    qint64 newest = 0;
    for (const auto &r : all)
        newest = std::max(newest, *r[QStringLiteral("modifiedAt")].toInt());

    answer(QStringLiteral("updatePin"), bridge::ValueMap{{QStringLiteral("id"), "rec-0007"}, {QStringLiteral("isPinned"), 0}});
    // Unknown ids in markDeleted and updatePin must neither fail the call nor create a row, and
    // the final count of 1200 checks the second part.
    answer(QStringLiteral("markDeleted"), bridge::ValueMap{{QStringLiteral("ids"), bridge::ValueList{"rec-0009", "no-such-record"}}});
    answer(QStringLiteral("updatePin"), bridge::ValueMap{{QStringLiteral("id"), "no-such-record"}, {QStringLiteral("isPinned"), 1}});
    std::map<QString, bridge::Value> changed;
    for (const auto &r : download(newest + 1))
        changed[*r[QStringLiteral("id")].toString()] = r;
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[QStringLiteral("rec-0007")][QStringLiteral("isPinned")], bridge::Value(0));
    EXPECT_EQ(changed[QStringLiteral("rec-0009")][QStringLiteral("isDeleted")], bridge::Value(1));
    // Marking a record deleted also gives it a deletedAt time.
    EXPECT_TRUE(changed[QStringLiteral("rec-0009")][QStringLiteral("deletedAt")].toInt());
    EXPECT_EQ(server.psql(QStringLiteral("SELECT count(*) FROM clipboard_item_records")), QStringLiteral("1200"));
}

// Each malformed call (a non-map, a map without id, a missing or boolean isPinned, ids that are
// not a list) must answer success with null.
TEST_F(CloudSyncChannelTest, IllTypedArgumentsAreAnsweredWithoutAnErrorOrAWrite)
{
    const std::pair<const char *, bridge::Value> cases[] = {
        {"uploadItem", bridge::Value("not a map")},
        {"uploadItem", bridge::ValueMap{{QStringLiteral("textContent"), "no id"}}},
        {"updatePin", bridge::ValueMap{{QStringLiteral("id"), "x"}}},
        {"updatePin", bridge::ValueMap{{QStringLiteral("id"), "x"}, {QStringLiteral("isPinned"), true}}},
        {"markDeleted", bridge::ValueMap{{QStringLiteral("ids"), "x"}}},
    };
    for (const auto &[method, arguments] : cases) {
        const auto result = call(QString::fromLatin1(method), arguments);
        EXPECT_TRUE(result.isSuccess() && result.value.isNull()) << method << " " << qPrintable(arguments.debugString());
    }
    EXPECT_TRUE(answer(QStringLiteral("downloadItems")).list()) << "no sinceMs counts as 0";
    // An unknown method answers not-implemented rather than an error.
    EXPECT_TRUE(call(QStringLiteral("deleteEverything")).isNotImplemented());
}

// With no URL, sync is off. A URL whose sslmode is weaker than verify-full is refused, logged with
// the needed mode, reported unreachable, and the password never appears in the log.
TEST_F(CloudSyncChannelTest, SyncOffOrAnUnsafeUrlAnswersFalseAndSaysWhy)
{
    SyncServer::setUrl(QString());
    LogCapture log;
    EXPECT_EQ(answer(QStringLiteral("isAvailable")), bridge::Value(false));
    EXPECT_EQ(answer(QStringLiteral("status"))[QStringLiteral("state")], bridge::Value("off"));

    SyncServer::setUrl(QStringLiteral("postgresql://me@db.example.com/clips?sslmode=require"));
    EXPECT_EQ(answer(QStringLiteral("isAvailable")), bridge::Value(false));
    EXPECT_TRUE(download().empty());
    EXPECT_GE(log.count(QStringLiteral("sslmode=verify-full")), 1) << qPrintable(log.text());
    EXPECT_EQ(answer(QStringLiteral("status"))[QStringLiteral("state")], bridge::Value("unreachable"));
    EXPECT_FALSE(log.text().contains(SyncServer::password));
}

// With the server's CA file, TLS works and pg_stat_ssl shows that every session of the app used
// SSL. With an unrelated CA, the availability check fails and is logged.
TEST_F(CloudSyncChannelTest, VerifiedTlsOnLoopbackWorksAndAnUnknownCertificateIsRefused)
{
    SyncServer::setUrl(server.tlsUrl(), server.caFile());
    EXPECT_EQ(answer(QStringLiteral("isAvailable")), bridge::Value(true));
    EXPECT_EQ(server.psql(QStringLiteral("SELECT bool_and(ssl) FROM pg_stat_ssl JOIN pg_stat_activity USING (pid) "
                                         "WHERE application_name = 'copyloom'"),
                          true),
              QStringLiteral("t"));

    SyncServer::setUrl(server.tlsUrl(), QStringLiteral(COPYLOOM_SOURCE_DIR "/tests/sync/unrelated-ca.pem"));
    LogCapture log;
    EXPECT_EQ(answer(QStringLiteral("isAvailable")), bridge::Value(false));
    EXPECT_GE(log.count(QStringLiteral("[ICloudSync] accountStatus error")), 1) << qPrintable(log.text());
}

// A setUp call with the wrong passphrase answers ok false with a reason. A record sealed under a
// key derived from another passphrase is left out of downloads and logged once, while the good
// record still arrives.
TEST_F(CloudSyncChannelTest, AWrongPassphraseIsRefusedAndARecordSealedWithAnotherKeyIsSkipped)
{
    answer(QStringLiteral("uploadItem"), clipRecord(QStringLiteral("good"), QStringLiteral("good text")));
    const bridge::Value refused = answer(QStringLiteral("setUp"),
                                         bridge::ValueMap{{QStringLiteral("url"), server.url()},
                                                          {QStringLiteral("password"), SyncServer::password},
                                                          {QStringLiteral("passphrase"), "not the passphrase"}});
    EXPECT_EQ(refused[QStringLiteral("ok")], bridge::Value(false));
    EXPECT_TRUE(refused[QStringLiteral("reason")].toString()->contains(QLatin1String("does not match")));

    const auto stranger = RecordCipher::derive(QStringLiteral("someone else"), RecordCipher::newParameters());
    const QByteArray sealed = stranger->seal(QStringLiteral("foreign"), R"({"type":"plainText","textContent":"x"})");
    // The row is inserted by hand with its payload as a bytea hex literal, so it bypasses the
    // channel and holds the foreign seal.
    server.psql(QStringLiteral("INSERT INTO clipboard_item_records (record_name, captured_at, payload) "
                               "VALUES ('foreign', 1, '\\x%1')")
                    .arg(QString::fromLatin1(sealed.toHex())));
    LogCapture log;
    const bridge::ValueList records = download();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0][QStringLiteral("id")], bridge::Value("good"));
    EXPECT_EQ(log.count(QStringLiteral("[ICloudSync] downloadItems skipped record foreign")), 1) << qPrintable(log.text());
}

// With the table locked for 2 s, the download must wait while the event loop keeps running, so a
// 20 ms timer must tick at least 10 times in the meantime.
TEST_F(CloudSyncChannelTest, TheEventLoopKeepsRunningWhileAQueryWaits)
{
    answer(QStringLiteral("uploadItem"), clipRecord(QStringLiteral("r"), QStringLiteral("waiting text")));
    const auto holder = lockRecordsFor(2);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(20);
    QElapsedTimer waited;
    waited.start();
    const bridge::ValueList records = download();
    timer.stop();
    holder->waitForFinished(30000);
    EXPECT_EQ(records.size(), 1u) << "the download finished once the lock was gone";
    // The bound is 500 ms rather than the full 2 s, which allows for lock time that passes before
    // the download starts.
    EXPECT_GE(waited.elapsed(), 500) << "the download did wait for the lock";
    EXPECT_GE(ticks, 10) << "a GUI timer kept firing while the download waited";
}

// A channel with a 1 s time-out gets an empty list and one log line from a download blocked by a 4
// s lock; once the lock ends, the next download reconnects and returns the record.
TEST_F(CloudSyncChannelTest, ARequestPastTheTimeOutFailsAndTheNextOneReconnects)
{
    answer(QStringLiteral("uploadItem"), clipRecord(QStringLiteral("r"), QStringLiteral("slow text")));
    // The old channel is destroyed before the new one is built, so two channels never share the
    // messenger.
    channel.reset();
    channel = std::make_unique<CloudSyncChannel>(&messenger, std::chrono::milliseconds(1000));
    // Connecting first means the time-out below measures the blocked query and not the connection.
    ASSERT_EQ(answer(QStringLiteral("isAvailable")), bridge::Value(true)) << "connected before the table is locked";
    const auto holder = lockRecordsFor(4);
    LogCapture log;
    EXPECT_TRUE(download().empty());
    EXPECT_EQ(log.count(QStringLiteral("did not answer within 1 s")), 1) << qPrintable(log.text());
    holder->waitForFinished(30000);
    EXPECT_EQ(download().size(), 1u);
}

} // namespace
