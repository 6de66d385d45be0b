/*
 * Tests ICloudSyncService against FakeCloudStore, a Host-side channel on the same messenger that
 * records each call and answers with success, with a result the test picks, or not until the test
 * releases it. Each test gets its own temporary database, and routeStoreNoticesToSync is called
 * only where store changes must produce notices. The tests cover the record map an upload sends,
 * which clips are skipped, the slicing of bulk trash, the merge rules, the since-time carried
 * between downloads, settling, and behaviour when no host store exists.
 */
#include "features/sync/icloud_sync_service.h"
#include "features/sync/sync_providers.h"

#include "bridge/method_channel.h"
#include "data/local/app_database.h"
#include "data/local/clipboard_dao.h"
#include "stream_capture.h"
#include "test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testing_support::await;

// The host's end of "com.snipwell/icloudSync", answering as the test says and recording every call.
class FakeCloudStore
{
public:
    explicit FakeCloudStore(bridge::Messenger *messenger)
        : channel_(messenger, bridge::Messenger::Side::Host, QStringLiteral("com.snipwell/icloudSync"))
    {
        channel_.setMethodCallHandler([this](const bridge::MethodCall &call, bridge::MethodChannel::Responder respond) {
            // Each call is recorded before it is answered, so tests can count calls that failed or
            // are still held.
            calls.push_back(call);
            // hold takes precedence over answer, and held responders are called by the test; with
            // neither set, every call succeeds with no value.
            if (hold)
                hold->push_back(std::move(respond));
            else
                respond(answer ? answer(call) : bridge::MethodResult::success());
        });
    }

    // Returns the calls of one method in the order they arrived.
    std::vector<bridge::MethodCall> callsOf(const QString &method) const
    {
        std::vector<bridge::MethodCall> found;
        for (const auto &c : calls)
            if (c.method == method)
                found.push_back(c);
        return found;
    }

    std::function<bridge::MethodResult(const bridge::MethodCall &)> answer;
    // When set, requests wait here for the test to answer them.
    std::vector<bridge::MethodChannel::Responder> *hold = nullptr;
    std::vector<bridge::MethodCall> calls;

private:
    bridge::MethodChannel channel_;
};

class SyncServiceTest : public ::testing::Test
{
protected:
    // dir is declared before database, so the folder exists when the database file is created in
    // it.
    SyncServiceTest() : database(dir.filePath(QStringLiteral("clips.sqlite"))) {}

    ClipboardItem text(const QString &content)
    {
        ClipboardItem item = ClipboardItem::create(ClipboardItemType::plainText, {.textContent = content});
        // A fixed capture time lets the upload's capturedAt be compared exactly.
        item.capturedAt = QDateTime::fromMSecsSinceEpoch(1765800000123LL);
        return item;
    }

    ClipboardDao &clips() { return database.clipboardDao(); }
    // Each call builds a new service, yet the tests below expect the since-time and settling to
    // carry across services on one messenger.
    ICloudSyncService service() { return ICloudSyncService(&messenger); }

    // Spins until the host has seen count calls of method (notices are started, not awaited).
    void waitForCalls(const QString &method, size_t count)
    {
        // Runs at most 500 rounds of up to 10 ms and returns quietly on timeout, leaving the
        // assertions that follow to catch a shortfall.
        for (int i = 0; i < 500 && store.callsOf(method).size() < count; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    QTemporaryDir dir;
    AppDatabase database;
    bridge::Messenger messenger;
    FakeCloudStore store{&messenger};
};

// A colour-code clip uploads with every record field. An image, a clip with an imagePath, and a
// whitespace-only text each complete without any call.
TEST_F(SyncServiceTest, AnUploadCarriesTheClipsRecordMapAndOnlyTextClipsAreUploaded)
{
    ClipboardItem clip = text(QStringLiteral("#ff8800"));
    clip.type = ClipboardItemType::colorCode;
    clip.colorHex = QStringLiteral("#ff8800");
    clip.isPinned = true;
    clip.tags = QStringLiteral("paint");
    ASSERT_TRUE(await(service().uploadItem(clip)));

    ClipboardItem image = ClipboardItem::create(ClipboardItemType::image, {.imageBytes = QByteArray("png")});
    ClipboardItem screenshot = text(QStringLiteral("Screenshot 1.png"));
    screenshot.imagePath = QStringLiteral("/tmp/Screenshot 1.png");
    for (const ClipboardItem &skipped : {image, screenshot, text(QStringLiteral(" \n\t  "))})
        ASSERT_TRUE(await(service().uploadItem(skipped)));

    const auto uploads = store.callsOf(QStringLiteral("uploadItem"));
    ASSERT_EQ(uploads.size(), 1u) << "images, screenshots and blank texts stay on this computer";
    const bridge::Value &map = uploads[0].arguments;
    EXPECT_EQ(map[QStringLiteral("id")], bridge::Value(clip.id));
    EXPECT_EQ(map[QStringLiteral("type")], bridge::Value("colorCode"));
    EXPECT_EQ(map[QStringLiteral("textContent")], bridge::Value("#ff8800"));
    EXPECT_EQ(map[QStringLiteral("capturedAt")], bridge::Value(qint64(1765800000123LL)));
    EXPECT_EQ(map[QStringLiteral("isPinned")], bridge::Value(1));
    EXPECT_EQ(map[QStringLiteral("isDeleted")], bridge::Value(0));
    EXPECT_EQ(map[QStringLiteral("colorHex")], bridge::Value("#ff8800"));
    EXPECT_EQ(map[QStringLiteral("tags")], bridge::Value("paint"));
    // sourceApp must be present as a key with a null value, not left out.
    EXPECT_TRUE(map.map()->count(QStringLiteral("sourceApp")) && map[QStringLiteral("sourceApp")].isNull());
}

// 1000 ids trashed in one deleteItems go out as three markDeleted calls of 400, 400 and 200, with
// the ids in insertion order.
TEST_F(SyncServiceTest, TrashingAThousandClipsSendsSlicesOf400400And200InOrder)
{
    routeStoreNoticesToSync(database, &messenger);
    QStringList ids;
    clips().transaction([&] {
        for (int i = 0; i < 1000; ++i) {
            const ClipboardItem clip = text(QStringLiteral("clip number %1").arg(i));
            EXPECT_TRUE(clips().insertItem(clip));
            ids << clip.id;
        }
    });
    clips().deleteItems(ids);
    waitForCalls(QStringLiteral("markDeleted"), 3);

    const auto slices = store.callsOf(QStringLiteral("markDeleted"));
    ASSERT_EQ(slices.size(), 3u);
    QStringList sent;
    std::vector<size_t> sizes;
    for (const auto &slice : slices) {
        const bridge::Value sliceIds = slice.arguments[QStringLiteral("ids")];
        sizes.push_back(sliceIds.list()->size());
        for (const auto &id : *sliceIds.list())
            sent << *id.toString();
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{400, 400, 200}));
    EXPECT_EQ(sent, ids);
}

// Every call fails here, so of the 900 ids only the first slice is sent; the method still
// completes and logs one failure line.
TEST_F(SyncServiceTest, TheFirstFailedSliceEndsTheLoopAndIsLogged)
{
    store.answer = [](const bridge::MethodCall &) { return bridge::MethodResult::error(QStringLiteral("DOWN")); };
    QStringList ids;
    for (int i = 0; i < 900; ++i)
        ids << QStringLiteral("id-%1").arg(i);
    LogCapture log;
    // The await is true because the task finished, not because the notices succeeded.
    ASSERT_TRUE(await(service().markDeletedRemoteBulk(ids)));
    EXPECT_EQ(store.callsOf(QStringLiteral("markDeleted")).size(), 1u);
    EXPECT_EQ(log.count(QStringLiteral("[ICloudSync] markDeletedRemoteBulk failed")), 1);
}

// Pin, trash and restore produce one updatePin with isPinned 1 and one markDeleted, and the
// restore sends nothing.
TEST_F(SyncServiceTest, PinAndSingleTrashNoticesReachTheHost)
{
    routeStoreNoticesToSync(database, &messenger);
    const ClipboardItem clip = text(QStringLiteral("pin me please"));
    ASSERT_TRUE(clips().insertItem(clip));
    clips().togglePin(clip.id);
    clips().deleteItem(clip.id);
    clips().restoreItem(clip.id);
    waitForCalls(QStringLiteral("markDeleted"), 1);
    waitForCalls(QStringLiteral("updatePin"), 1);
    ASSERT_EQ(store.callsOf(QStringLiteral("updatePin")).size(), 1u);
    EXPECT_EQ(store.callsOf(QStringLiteral("updatePin"))[0].arguments,
              bridge::Value(bridge::ValueMap{{QStringLiteral("id"), clip.id}, {QStringLiteral("isPinned"), 1}}));
    ASSERT_EQ(store.callsOf(QStringLiteral("markDeleted")).size(), 1u) << "a restore is not mirrored";
}

// Builds a downloaded record map carrying a server modifiedAt; extra entries overwrite or add
// keys, so a null type or wrongly typed tags can be injected.
bridge::Value record(const QString &id, const char *type, qint64 modifiedAt, bridge::ValueMap extra = {})
{
    bridge::ValueMap map{{QStringLiteral("id"), id},
                         {QStringLiteral("type"), type},
                         {QStringLiteral("textContent"), QStringLiteral("text of ") + id},
                         {QStringLiteral("capturedAt"), qint64(1765800000000LL)},
                         {QStringLiteral("isPinned"), 0},
                         {QStringLiteral("isDeleted"), 0},
                         {QStringLiteral("modifiedAt"), modifiedAt}};
    for (auto &[k, v] : extra)
        map[k] = v;
    return map;
}

// The host returns nine elements: two ids already here, four new valid records, a null type, tags
// given as a number, and a non-map. Only the four new records are imported, existing clips stay as
// they were, an unknown type becomes plainText, and the non-map is logged.
TEST_F(SyncServiceTest, AMergeStoresNewClipsAndNeverChangesOnesPresentHere)
{
    const ClipboardItem live = text(QStringLiteral("live here"));
    const ClipboardItem trashed = text(QStringLiteral("trashed here"));
    ASSERT_TRUE(clips().insertItem(live));
    ASSERT_TRUE(clips().insertItem(trashed));
    clips().deleteItem(trashed.id);
    const auto before = clips().getItemsByIds({live.id, trashed.id});

    store.answer = [&](const bridge::MethodCall &) {
        return bridge::MethodResult::success(bridge::ValueList{
            record(live.id, "link", 10),
            record(trashed.id, "plainText", 11),
            record(QStringLiteral("new-code"), "codeSnippet", 12, {{QStringLiteral("detectedLanguage"), "Rust"}}),
            record(QStringLiteral("new-unknown"), "hologram", 13),
            record(QStringLiteral("new-deleted"), "plainText", 14,
                   {{QStringLiteral("isDeleted"), 1}, {QStringLiteral("deletedAt"), qint64(1765800001000LL)}}),
            record(QStringLiteral("new-pinned"), "plainText", 15, {{QStringLiteral("isPinned"), 1}}),
            record(QStringLiteral("no-type"), "plainText", 16, {{QStringLiteral("type"), bridge::Value()}}),
            record(QStringLiteral("bad-tags"), "plainText", 17, {{QStringLiteral("tags"), 5}}),
            bridge::Value(QStringLiteral("not a record")),
        });
    };
    LogCapture log;
    EXPECT_EQ(await(service().downloadAndMerge(clips())), 4);
    // no-type and bad-tags are dropped without this line, and only the string element produces it.
    EXPECT_EQ(log.count(QStringLiteral("[ICloudSync] Failed to import row")), 1) << "the element that is no map";
    EXPECT_EQ(log.count(QStringLiteral("[ICloudSync] Imported 4 items from sync")), 1);

    EXPECT_EQ(clips().getItemsByIds({live.id, trashed.id}), before) << "first copy wins, live or trashed";

    const auto code = clips().getItemsByIds({QStringLiteral("new-code")}).value(0);
    EXPECT_EQ(code.type, ClipboardItemType::codeSnippet);
    EXPECT_EQ(code.detectedLanguage, QStringLiteral("Rust"));
    EXPECT_EQ(code.capturedAt.toMSecsSinceEpoch(), 1765800000000LL);
    EXPECT_EQ(clips().getItemsByIds({QStringLiteral("new-unknown")}).value(0).type, ClipboardItemType::plainText);
    const auto deleted = clips().getItemsByIds({QStringLiteral("new-deleted")}).value(0);
    EXPECT_EQ(deleted.deletedAt, QDateTime::fromMSecsSinceEpoch(1765800001000LL)) << "arrives in the trash";
    EXPECT_TRUE(clips().getItemsByIds({QStringLiteral("new-pinned")}).value(0).isPinned);
    EXPECT_TRUE(clips().getItemsByIds({QStringLiteral("no-type"), QStringLiteral("bad-tags")}).isEmpty());
}

// Five scripted downloads show how the since-time moves. The second answer's newest time is 70000,
// so the third asks for 70000 - margin. The third's 90000 moves the fourth to 90000 - margin, and
// the fourth's same record keeps it there for the empty fifth.
TEST_F(SyncServiceTest, TheNextDownloadStartsAMarginBeforeTheNewestServerTimeReceived)
{
    constexpr qint64 margin = ICloudSyncService::commitOrderMarginMs;
    std::vector<bridge::ValueList> answers = {
        {},
        {record(QStringLiteral("a"), "plainText", 50000), record(QStringLiteral("b"), "plainText", 70000),
         record(QStringLiteral("c"), "plainText", 60000)},
        {record(QStringLiteral("a"), "plainText", 90000)}, // changed on the server, but present here
        {record(QStringLiteral("a"), "plainText", 90000)}, // seen again within the margin
        {},
    };
    size_t next = 0;
    store.answer = [&](const bridge::MethodCall &) { return bridge::MethodResult::success(answers.at(next++)); };
    std::vector<int> imported;
    for (size_t i = 0; i < answers.size(); ++i)
        imported.push_back(await(service().downloadAndMerge(clips())).value_or(-1));
    std::vector<qint64> since;
    for (const auto &call : store.callsOf(QStringLiteral("downloadItems")))
        since.push_back(*call.arguments[QStringLiteral("sinceMs")].toInt());
    EXPECT_EQ(since, (std::vector<qint64>{0, 0, 70000 - margin, 90000 - margin, 90000 - margin}))
        << "an empty answer keeps the time; any answer moves it to a margin before its newest record, imported or not";
    // Only the second download imports anything; the later copies of a are skipped as present.
    EXPECT_EQ(imported, (std::vector<int>{0, 3, 0, 0, 0})) << "a record downloaded again is skipped as present";
}

// 900 ids make three markDeleted slices, and with one updatePin that gives four requests, held and
// answered one at a time; settled must stay pending until the last one is answered.
TEST_F(SyncServiceTest, SettledWaitsUntilEveryStartedOperationHasItsAnswer)
{
    std::vector<bridge::MethodChannel::Responder> held;
    store.hold = &held;
    QStringList ids;
    for (int i = 0; i < 900; ++i)
        ids << QStringLiteral("id-%1").arg(i);
    service().markDeletedRemoteBulk(ids);
    service().updatePin(QStringLiteral("id-1"), true);
    auto settled = ICloudSyncService::settled(&messenger);
    // Answer one request at a time: the bulk notice sends its next slice only after each answer.
    for (int answered = 0; answered < 4; ++answered) {
        for (int i = 0; i < 50 && held.empty(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_FALSE(held.empty()) << "request " << answered << " never came";
        // Readiness is checked before each answer, so even the last outstanding request must keep
        // settled pending.
        EXPECT_FALSE(settled.isReady()) << "settled before answer " << answered;
        held.front()(bridge::MethodResult::success());
        held.erase(held.begin());
    }
    EXPECT_TRUE(await(std::move(settled)));
    EXPECT_EQ(store.callsOf(QStringLiteral("markDeleted")).size(), 3u);
    // With nothing running, settled resolves at once.
    EXPECT_TRUE(await(ICloudSyncService::settled(&messenger))) << "nothing running: at once";
}

// On a messenger with no Host channel, isAvailable answers false, a merge imports 0, updatePin
// still completes, and each failure is logged once.
TEST_F(SyncServiceTest, WithoutAHostStoreEveryOperationFailsQuietly)
{
    bridge::Messenger bare;
    ICloudSyncService service(&bare);
    LogCapture log;
    EXPECT_EQ(await(service.isAvailable()), false);
    EXPECT_EQ(await(service.downloadAndMerge(clips())), 0);
    EXPECT_TRUE(await(service.updatePin(QStringLiteral("x"), true)));
    EXPECT_EQ(log.count(QStringLiteral("[ICloudSync] downloadAndMerge failed")), 1);
    EXPECT_EQ(log.count(QStringLiteral("[ICloudSync] updatePin failed")), 1);
}

} // namespace
