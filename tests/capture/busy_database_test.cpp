#include "capture_fixture.h"
#include "stream_capture.h"

#include "data/local/sqlite_connection.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using testing_support::await;
using testing_support::waitUntil;

TEST(CapturePipeline, CapturesMeetingALockedDatabaseAreStoredInOrderOnceItIsFree)
{
    CaptureFixture f;
    LogCapture log;
    ASSERT_TRUE(await(f.pipeline.start()));
    f.host.copyText("copied before the lock");
    ASSERT_TRUE(f.host.settle(1));

    // Another program holds the write lock for longer than the app waits for it.
    std::atomic<bool> locked = false;
    std::unique_ptr<QThread> holder(QThread::create([&] {
        SqliteConnection other(f.database.path());
        other.execute(QStringLiteral("BEGIN IMMEDIATE"));
        locked = true;
        QThread::sleep(8);
        other.execute(QStringLiteral("COMMIT"));
    }));
    holder->start();
    ASSERT_TRUE(waitUntil([&] { return locked.load(); }));
    f.host.copyText("first while locked");
    f.host.copyText("second while locked");
    f.host.copyText("copied before the lock"); // moves the earlier clip up once it is stored
    // The first of them waits out the app's busy timeout before it is kept for later.
    ASSERT_TRUE(waitUntil([&] { return f.host.answered >= 4; }, 30000));
    ASSERT_TRUE(waitUntil([&] { return f.pipeline.pendingCount() == 0 && holder->isFinished(); }, 30000));
    EXPECT_GE(log.count("ERROR [Pipeline] Database busy; the capture is kept to store later"), 1);

    auto rows = f.database.connection().prepare(
        QStringLiteral("SELECT text_content FROM clipboard_items_table ORDER BY rowid"));
    QStringList stored;
    while (rows.next())
        stored.append(rows.text("text_content"));
    EXPECT_EQ(stored, QStringList({"copied before the lock", "first while locked", "second while locked"}));
    // The repeated copy, stored last, moved the earlier clip up (to the time it was copied again).
    const auto clips = f.clips();
    ASSERT_EQ(clips.size(), 3);
    QDateTime moved, latestOther;
    for (const auto &clip : clips) {
        if (clip.textContent == QStringLiteral("copied before the lock"))
            moved = clip.capturedAt;
        else
            latestOther = std::max(latestOther, clip.capturedAt);
    }
    EXPECT_GE(moved, latestOther);
    EXPECT_EQ(f.analytics.events.size(), 3);
}
