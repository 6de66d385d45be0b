/*
 * Simulates separate homes against one SyncServer, each with its own database file, messenger and
 * CloudSyncChannel, and checks that ICloudSyncService moves clips between them. Captures and store
 * notices start uploads without waiting for them, so tests poll the server's row count before
 * merging. A merge returns how many clips it imported.
 */
#include "CloudSyncChannel.h"

#include "data/local/app_database.h"
#include "data/local/clipboard_dao.h"
#include "features/sync/icloud_sync_service.h"
#include "features/sync/sync_providers.h"
#include "sync_server.h"
#include "test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testing_support::await;

// One computer: its own clip database and its own host store, on the shared test server.
struct Home
{
    // Pin and trash notices from this home's database are sent to sync through this home's
    // messenger.
    Home() { routeStoreNoticesToSync(database, &messenger); }

    ClipboardDao &clips() { return database.clipboardDao(); }
    // Returns -1 when the merge does not finish within 60 s, which tells it apart from 0 imported.
    int merge() { return await(ICloudSyncService(&messenger).downloadAndMerge(clips()), 60000).value_or(-1); }
    // Stores the clip and uploads it as a capture does, without waiting for the upload.
    ClipboardItem capture(const QString &text)
    {
        const ClipboardItem clip = ClipboardItem::create(ClipboardItemType::plainText, {.textContent = text});
        EXPECT_TRUE(clips().insertItem(clip));
        ICloudSyncService(&messenger).uploadItem(clip);
        return clip;
    }
    // Gives an item with default values when the id is absent.
    ClipboardItem stored(const QString &id) { return clips().getItemsByIds({id}).value(0); }

    // The folder comes before the database that lives in it, and the messenger before the channel
    // that uses it.
    QTemporaryDir dir;
    AppDatabase database{dir.filePath(QStringLiteral("snipwell.sqlite"))};
    bridge::Messenger messenger;
    CloudSyncChannel channel{&messenger};
};

class HomeSyncTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SyncServer::storeSecrets();
        SyncServer::setUrl(server.url());
    }

    QString serverCount(const QString &where = QStringLiteral("true"))
    {
        return server.poll(QStringLiteral("SELECT count(*) FROM clipboard_item_records WHERE ") + where);
    }
    // Uploads and notices are started, not awaited: wait until the server shows them.
    bool eventually(const std::function<bool()> &condition, int tries = 200)
    {
        // Runs up to tries rounds of at most 50 ms each, about 10 s by default.
        for (int i = 0; i < tries; ++i) {
            if (condition())
                return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return false;
    }

    PrivateConfigHome config;
    SyncServer server;
};

// Home one captures 1200 clips, an image and a blank text, and only the 1201 text clips reach the
// server. Home two adds one clip of its own and merges: it imports 1201, holds 1202 in all, and a
// second merge imports nothing.
TEST_F(HomeSyncTest, ClipsCapturedInOneHomeAllArriveInTheOtherInOneMerge)
{
    Home one, two;
    QStringList texts;
    one.clips().transaction([&] {
        for (int i = 0; i < 1200; ++i)
            texts << one.capture(QStringLiteral("shared clip %1").arg(i)).id;
    });
    ClipboardItem image = ClipboardItem::create(ClipboardItemType::image, {.imageBytes = testing_support::pngOf(2, 2)});
    ASSERT_TRUE(one.clips().insertItem(image));
    ICloudSyncService(&one.messenger).uploadItem(one.stored(image.id));
    ICloudSyncService(&one.messenger)
        .uploadItem(ClipboardItem::create(ClipboardItemType::plainText, {.textContent = QStringLiteral("    \n   ")}));
    one.capture(QStringLiteral("the last clip"));
    // Waits for all 1201 rows to have captured_at, with 1200 tries because so many uploads take
    // longer.
    ASSERT_TRUE(eventually([&] { return serverCount(QStringLiteral("captured_at IS NOT NULL")) == "1201"; }, 1200));
    EXPECT_EQ(serverCount(), QStringLiteral("1201")) << "the image and the blank text stay at home";
    two.capture(QStringLiteral("already here"));

    ASSERT_TRUE(eventually([&] { return serverCount() == "1202"; }));
    // Two's own clip is on the server too but is already present here, so 1201 are imported.
    EXPECT_EQ(two.merge(), 1201);
    EXPECT_EQ(two.clips().getAllIds().size(), 1202);
    EXPECT_TRUE(two.clips().getAllIds().contains(QSet<QString>(texts.begin(), texts.end())));
    EXPECT_EQ(two.stored(texts[42]).textContent, QStringLiteral("shared clip 42"));
    EXPECT_EQ(two.merge(), 0) << "the next merge asks only for what changed since";
}

// A pin and a trash made in one home reach the server. A new home imports those clips pinned and
// trashed, while a home that already has copies keeps them unchanged.
TEST_F(HomeSyncTest, PinAndTrashAreMirroredAndAClipPresentHereIsNeverOverwritten)
{
    Home one, two;
    const ClipboardItem pinned = one.capture(QStringLiteral("pin this one"));
    const ClipboardItem trashed = one.capture(QStringLiteral("trash this one"));
    ASSERT_TRUE(eventually([&] { return serverCount() == "2"; }));
    ASSERT_EQ(two.merge(), 2);

    one.clips().togglePin(pinned.id);
    one.clips().deleteItem(trashed.id);
    ASSERT_TRUE(eventually([&] { return serverCount(QStringLiteral("is_pinned = 1 OR is_deleted = 1")) == "2"; }));

    Home three;
    EXPECT_EQ(three.merge(), 2);
    EXPECT_TRUE(three.stored(pinned.id).isPinned);
    EXPECT_FALSE(three.stored(trashed.id).isActive()) << "arrives in the trash";

    const auto before = two.clips().getItemsByIds({pinned.id, trashed.id});
    EXPECT_EQ(two.merge(), 0);
    EXPECT_EQ(two.clips().getItemsByIds({pinned.id, trashed.id}), before) << "first copy wins";
    EXPECT_FALSE(before[0].isPinned);
    EXPECT_TRUE(before[1].isActive());
}

// A merge whose download is stuck on a lock when the cluster stops returns 0 and leaves local
// clips alone; after a restart, the next merge imports home one's five clips.
TEST_F(HomeSyncTest, TheServerStoppedMidMergeLeavesLocalDataAndTheNextMergeCatchesUp)
{
    Home one, two;
    for (int i = 0; i < 5; ++i)
        one.capture(QStringLiteral("from home one %1").arg(i));
    const ClipboardItem mine = two.capture(QStringLiteral("only in home two"));
    ASSERT_TRUE(eventually([&] { return serverCount() == "6"; }));

    // LOCK TABLE defaults to ACCESS EXCLUSIVE, which the check below looks for, and the 30 s sleep
    // outlasts the test's wait.
    const auto holder = server.psqlInBackground(QStringLiteral("BEGIN; LOCK TABLE clipboard_item_records; SELECT pg_sleep(30); COMMIT;"));
    ASSERT_TRUE(eventually([&] {
        return server.poll(QStringLiteral("SELECT count(*) FROM pg_locks WHERE mode = 'AccessExclusiveLock' AND "
                                          "relation = 'clipboard_item_records'::regclass"))
               == "1";
    }));
    bool done = false;
    std::optional<int> imported;
    // The coroutine writes its result through pointers, so the test can poll done while the merge
    // is blocked.
    auto merge = [](Home &home, std::optional<int> *into, bool *finished) -> QCoro::Task<> {
        *into = co_await ICloudSyncService(&home.messenger).downloadAndMerge(home.clips());
        *finished = true;
    }(two, &imported, &done);
    // One session of the app waiting on a lock shows that the merge's download has reached the
    // server.
    ASSERT_TRUE(eventually([&] {
        return server.psql(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE application_name = 'copyloom' "
                                          "AND wait_event_type = 'Lock'"),
                           true)
               == "1";
    })) << "the merge's download is waiting on the server";
    // Stopping the cluster breaks the waiting query, and that must end the merge.
    server.stopCluster();
    ASSERT_TRUE(eventually([&] { return done; }));
    EXPECT_EQ(imported, 0);
    EXPECT_EQ(two.clips().getAllIds(), QSet<QString>{mine.id}) << "local data untouched";

    server.startCluster();
    EXPECT_EQ(two.merge(), 5) << "the next merge reconnects and catches up";
    EXPECT_EQ(two.stored(mine.id).textContent, QStringLiteral("only in home two"));
}

} // namespace
