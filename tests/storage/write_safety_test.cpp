/*
 * Checks how storage behaves under concurrent writers and failed statements. Two connections
 * adding the same texts at once must leave one row per text. Image files must not outlive a failed
 * insert or duplicate, and must stay until their rows are deleted for good. Triggers that raise
 * ABORT make chosen statements fail. A separate sqlite3 process reads the file to show what other
 * programs see while this process keeps two connections open.
 */
#include "storage_fixture.h"

#include "data/local/image_storage.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <atomic>

#include <QProcess>

namespace {

// Runs a query on the file from another process, as the command line or a second app would, and
// returns its output.
std::string fromAnotherProcess(const QString &path, const QString &sql)
{
    QProcess sqlite;
    // Needs the sqlite3 program on the PATH; on a timeout or nonzero exit the error text comes
    // back, so it shows in the failed assertion.
    sqlite.start(QStringLiteral("sqlite3"), {path, sql});
    if (!sqlite.waitForFinished(10000) || sqlite.exitCode() != 0)
        return "failed: " + sqlite.readAllStandardError().toStdString();
    return sqlite.readAllStandardOutput().trimmed().toStdString();
}

} // namespace

TEST_F(StorageTest, ParallelAddsOfOneTextFromTwoConnectionsStoreOneRow)
{
    constexpr int texts = 150;
    const QString path = database->path();
    // The main connection opens first, so the file and schema exist before the threads open
    // theirs.
    database->connection();
    std::atomic<int> failures = 0;
    std::atomic<int> ready = 0;
    auto adder = [&] {
        return QThread::create([&] {
            try {
                // Each thread opens its own database object on the path, giving it a separate
                // connection.
                AppDatabase engine(path);
                engine.connection();
                // Both connections start adding together, the same texts in the same order.
                ++ready;
                // Spin until both threads are ready, so their inserts of the same texts overlap.
                while (ready < 2)
                    QThread::yieldCurrentThread();
                for (int i = 0; i < texts; ++i) {
                    engine.clipboardDao().insertItem(
                        ClipboardItem::create(ClipboardItemType::plainText, {.textContent = QStringLiteral("text %1").arg(i)}));
                }
            } catch (const std::exception &e) {
                // Failures are counted here and reported through ADD_FAILURE, because the thread
                // cannot return an error.
                ++failures;
                ADD_FAILURE() << e.what();
            }
        });
    };
    std::unique_ptr<QThread> first(adder()), second(adder());
    first->start();
    second->start();
    ASSERT_TRUE(first->wait(120000));
    ASSERT_TRUE(second->wait(120000));
    EXPECT_EQ(failures, 0);
    // Both threads add the same 150 texts, and duplicates collapse, so 150 rows remain rather than
    // 300.
    EXPECT_EQ(rowCount(), texts);
}

TEST_F(StorageTest, AnImageWhoseRowIsNotStoredLeavesNoFile)
{
    clips(); // migrated before the trigger below is added
    database->connection().execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON clipboard_items_table BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const auto image = ClipboardItem::create(ClipboardItemType::image, {.imageBytes = QByteArray("png")});
    EXPECT_THROW(clips().insertItem(image), DatabaseError);
    // The row was refused, and the image file written for it is gone too.
    EXPECT_FALSE(QFile::exists(ImageStorage::pathFor(image.id)));

    // A copy of a stored image clip that fails to insert leaves no file either.
    database->connection().execute(QStringLiteral("DROP TRIGGER refuse"));
    ASSERT_TRUE(clips().insertItem(image));
    database->connection().execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON clipboard_items_table BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_THROW(clips().duplicateItems({image.id}, std::nullopt), DatabaseError);
    // The failed copy left no file, so only the original clip's image remains in the folder.
    EXPECT_EQ(QDir(ImageStorage::imagesDirectory()).entryList(QDir::Files), QStringList{image.id + ".png"});
}

TEST_F(StorageTest, ImageFilesGoOnlyWhenTheirRowsAreDeletedForGood)
{
    const auto image = ClipboardItem::create(ClipboardItemType::image, {.imageBytes = QByteArray("png")});
    ASSERT_TRUE(clips().insertItem(image));
    const QString path = *stored(image.id).imagePath;
    database->connection().execute(QStringLiteral(
        "CREATE TRIGGER keep BEFORE DELETE ON clipboard_items_table BEGIN SELECT RAISE(ABORT, 'kept'); END"));

    struct Case
    {
        const char *what;
        std::function<void()> remove;
    };
    const Case cases[] = {
        {"permanent delete", [&] { clips().permanentlyDeleteItem(image.id); }},
        {"board delete", [&] { boards().permanentlyDeleteBoard(QStringLiteral("b")); }},
        {"trash purge", [&] { clips().purgeExpiredTrash(); }},
    };
    // Every row is put on board "b" with deleted_at 0, long past any expiry, so each of the three
    // removal paths reaches it.
    database->connection().execute(QStringLiteral("UPDATE clipboard_items_table SET board_id = 'b', deleted_at = 0"));
    for (const auto &c : cases) {
        // Each removal is aborted by the trigger, and both the row and its file must survive.
        EXPECT_THROW(c.remove(), DatabaseError) << c.what;
        EXPECT_TRUE(QFile::exists(path)) << c.what;
        EXPECT_EQ(rowCount(), 1) << c.what;
    }

    database->connection().execute(QStringLiteral("DROP TRIGGER keep"));
    // With the trigger gone, purging deletes the row, and only then the file.
    clips().purgeExpiredTrash();
    EXPECT_EQ(rowCount(), 0);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(StorageTest, OpeningASecondConnectionKeepsTheFirstOnesWritesVisibleToOtherProcesses)
{
    const QString path = database->path();
    ASSERT_TRUE(clips().insertItem(textClip(QStringLiteral("first text"))));
    // The other engine of the same process opens the same file.
    AppDatabase otherEngine(path);
    // The call opens a second connection to the same file inside this process.
    otherEngine.connection();
    // Another program reads and closes the file: it must see that this process still uses it.
    ASSERT_EQ(fromAnotherProcess(path, QStringLiteral("SELECT COUNT(*) FROM clipboard_items_table")), "1");
    // The write-ahead log must still exist after the other process closes the file.
    EXPECT_TRUE(QFile::exists(path + QStringLiteral("-wal"))) << "the live write-ahead log was deleted";

    ASSERT_TRUE(clips().insertItem(textClip(QStringLiteral("second text"))));
    ASSERT_TRUE(otherEngine.clipboardDao().insertItem(textClip(QStringLiteral("third text"))));
    // Writes from both in-process connections are visible from outside, making three rows.
    EXPECT_EQ(fromAnotherProcess(path, QStringLiteral("SELECT COUNT(*) FROM clipboard_items_table")), "3");
}
