/*
 * Tests the live-query layer. KeyedListModel must turn any new key list into insert, remove, move
 * and data-change signals without a reset. A ClipLists model must re-run once per write turn, and
 * only for the tables it reads. The tests also cover the page limit, writes from other
 * connections, concurrent writers and concurrent openers of an old file. ModelMirror rebuilds a
 * model's key order from its signals alone, so matching the model's final keys proves the signals
 * described every change.
 */
#include "storage_fixture.h"

#include "data/local/clip_lists.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <random>

namespace {

// Mirrors a model by its change signals alone, so that a test can check that the signals
// describe every change.
class ModelMirror
{
public:
    // The keys start from the rows already present. After that, each handler edits them exactly as
    // the signal says the rows changed.
    explicit ModelMirror(QAbstractItemModel &model) : model_(model)
    {
        for (int i = 0; i < model.rowCount(); ++i)
            keys.append(key(i));
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex &, int first, int last) {
            for (int i = first; i <= last; ++i)
                keys.insert(i, key(i));
        });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex &, int first, int last) {
            // The removed range is inclusive, so 'first' to 'last' spans last - first + 1 keys.
            keys.remove(first, last - first + 1);
        });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved,
                         [this](const QModelIndex &, int start, int, const QModelIndex &, int row) {
                             // For a one-row move, Qt gives the destination as a row in the old
                             // layout. Moving down therefore lands one above it: from 0 to
                             // destination 3 ends at index 2.
                             keys.move(start, row > start ? row - 1 : row);
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { ++resets; });
    }
    // The key is read from role UserRole+1. TestListModel names that role "key", and for
    // ClipListModel the tests compare it with clip ids.
    QString key(int row) const { return model_.index(row, 0).data(Qt::UserRole + 1).toString(); }

    QStringList keys;
    // Counts resets. The tests expect zero, because the mirror cannot follow a reset.
    int resets = 0;

private:
    QAbstractItemModel &model_;
};

// Exposes applyRows so a test can drive rows directly. reload does nothing, so applyRows is the
// only source of changes.
class TestListModel : public KeyedListModel
{
public:
    using KeyedListModel::applyRows;
    QHash<int, QByteArray> roleNames() const override { return {{Qt::UserRole + 1, "key"}, {Qt::UserRole + 2, "value"}}; }

protected:
    void reload() override {}
};

} // namespace

class LiveQueryTest : public StorageTest
{
protected:
    LiveQueryTest() : lists(*database) {}
    ClipLists lists;
};

TEST(KeyedListModelTest, AppliesAnyChangeAsRowOperations)
{
    TestListModel model;
    // Fatal mode aborts on the first signal that leaves the model inconsistent.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ModelMirror mirror(model);
    // A fixed seed makes every round repeat the same way.
    QRandomGenerator random(42);
    for (int round = 0; round < 200; ++round) {
        // A random subset of 30 keys in random order, with random values.
        QStringList keys;
        for (int k = 0; k < 30; ++k) {
            // Each key is kept two times in three, so keys both appear and vanish between rounds.
            if (random.bounded(3) != 0)
                keys.append(QStringLiteral("k%1").arg(k));
        }
        // Shuffling with a round-seeded engine forces moves as well as inserts and removes.
        std::shuffle(keys.begin(), keys.end(), std::mt19937(round));
        QList<KeyedListModel::Row> rows;
        for (const auto &key : keys)
            rows.append({key, int(random.bounded(3))});
        model.applyRows(keys, rows);

        ASSERT_EQ(mirror.keys, keys) << round;
        for (int i = 0; i < keys.size(); ++i)
            ASSERT_EQ(model.index(i).data(Qt::UserRole + 2), rows[i][1]) << round;
    }
    EXPECT_EQ(mirror.resets, 0);
}

TEST_F(LiveQueryTest, WritesInOneTurnCauseOneUpdate)
{
    ClipListModel *model = lists.allItems();
    ModelMirror mirror(*model);
    // The source's changed signal counts query re-runs, apart from the model's row signals.
    QSignalSpy runs(model->source().get(), &LiveQueryBase::changed);
    QSignalSpy inserts(model, &QAbstractItemModel::rowsInserted);

    clips().insertItem(textClip(QStringLiteral("one"), std::nullopt, 3));
    clips().insertItem(textClip(QStringLiteral("two"), std::nullopt, 2));
    clips().insertItem(textClip(QStringLiteral("three"), std::nullopt, 1));
    boards().createBoardWithAvailableName(QStringLiteral("not read by this list"));
    EXPECT_EQ(runs.count(), 0); // never in the middle of a write
    // Waits for the single re-run that the three inserts and the board write share.
    ASSERT_TRUE(runs.wait(2000));
    // Runs pending events before the model's signals are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(runs.count(), 1);
    // All three clips arrive in one rowsInserted signal, not one per write.
    EXPECT_EQ(inserts.count(), 1);
    EXPECT_EQ(model->count(), 3);

    // A board write alone does not re-run a clip list.
    boards().createBoardWithAvailableName(QStringLiteral("another"));
    // 50 ms gives any re-run time to be delivered before the count is checked.
    QTest::qWait(50);
    EXPECT_EQ(runs.count(), 1);
}

TEST_F(LiveQueryTest, ListChangesArriveAsMovesRemovesAndDataChanges)
{
    // The larger the third value, the older the clip, so the list starts as c, b, a.
    const auto a = textClip(QStringLiteral("a"), std::nullopt, 3000);
    const auto b = textClip(QStringLiteral("b"), std::nullopt, 2000);
    const auto c = textClip(QStringLiteral("c"), std::nullopt, 1000);
    for (const auto &item : {a, b, c})
        clips().insertItem(item);
    ClipListModel *model = lists.allItems();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ModelMirror mirror(*model);
    EXPECT_EQ(mirror.keys, QStringList({c.id, b.id, a.id}));
    QSignalSpy moves(model, &QAbstractItemModel::rowsMoved);
    QSignalSpy removes(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);

    // Advancing the clock gives the duplicate a capture time newer than every stored clip.
    now = now.addSecs(1);
    clips().insertItem(textClip(QStringLiteral("a"))); // a duplicate: moves to the top
    clips().updateTags(c.id, QStringLiteral("tagged"));
    clips().deleteItem(b.id);
    // Waits until the delete shows. The move and the tag change come in the same update.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->count() == 2; }, 2000));
    EXPECT_EQ(mirror.keys, QStringList({a.id, c.id}));
    // a's rise to the top arrives as a single rowsMoved, with no reset and no remove-and-insert.
    EXPECT_EQ(moves.count(), 1);
    EXPECT_EQ(removes.count(), 1);
    EXPECT_GE(changes.count(), 2); // a's capture time, c's tags
    EXPECT_EQ(model->index(1).data(ClipListModel::fieldRole("tags")).toString(), QStringLiteral("tagged"));
    EXPECT_EQ(mirror.resets, 0);
}

// The title is the text for a text clip, the file name for a named image, and the type's label for
// an image without a name. Rows are newest first: the text, then the screenshot at -1 s, then the
// named image at -2 s.
TEST_F(LiveQueryTest, EachClipHasOneDisplayLine)
{
    auto named = ClipboardItem::create(ClipboardItemType::image,
                                       {.imageBytes = QByteArray("png"), .imageFileName = QStringLiteral("cat.png")});
    named.capturedAt = now.addMSecs(-2000);
    auto unnamed = ClipboardItem::create(ClipboardItemType::screenshot, {.imageBytes = QByteArray("png")});
    unnamed.capturedAt = now.addMSecs(-1000);
    for (const auto &item : {named, unnamed, textClip(QStringLiteral("hello there"))})
        ASSERT_TRUE(clips().insertItem(item));

    ClipListModel *model = lists.allItems();
    QStringList lines;
    for (int row = 0; row < model->rowCount(); ++row)
        lines << model->index(row).data(ClipListModel::TitleRole).toString();
    EXPECT_EQ(lines, QStringList({"hello there", ClipboardItemTypes::label(ClipboardItemType::screenshot), "cat.png"}));
}

TEST_F(LiveQueryTest, PageLimitReRunsTheLists)
{
    for (int i = 0; i < 5; ++i)
        clips().insertItem(textClip(QStringLiteral("clip %1").arg(i), std::nullopt, i));
    ClipListModel *all = lists.allItems();
    auto byType = lists.itemsByType(ClipboardItemType::plainText);
    EXPECT_EQ(all->count(), 5);
    // setPageLimit re-runs both lists at once, so the counts drop without waiting.
    lists.setPageLimit(2);
    EXPECT_EQ(all->count(), 2);
    EXPECT_EQ(byType->count(), 2);
    // keyAt agrees with the id of the model's first item.
    EXPECT_EQ(all->keyAt(0), all->items().value(0).id);
}

TEST_F(LiveQueryTest, OtherConnectionsAreSeenOnlyAfterInvalidate)
{
    ClipListModel *model = lists.allItems();
    // A second AppDatabase on the same file writes outside this engine's change tracking.
    AppDatabase otherEngine(database->path());
    otherEngine.clipboardDao().insertItem(textClip(QStringLiteral("from the panel")));
    // Waits so that a missed notification, not a slow one, is being checked.
    QTest::qWait(50);
    EXPECT_EQ(model->count(), 0);
    // invalidate forces a re-run, which then sees the other connection's row.
    model->invalidate();
    EXPECT_EQ(model->count(), 1);
}

TEST_F(LiveQueryTest, TwoConnectionsWritingAtOnceLoseNothing)
{
    // Two engines write at the pace of a busy user, not in a tight loop: under a sustained flood
    // a rollback-journal writer can be starved past any busy timeout.
    constexpr int perWriter = 100;
    const QString path = database->path();
    // Opening here creates and migrates the file before the threads start, so they never race over
    // the upgrade.
    database->connection(); // the file exists and is migrated
    std::atomic<int> failures = 0;
    auto writer = [&](const QString &name) {
        // Each thread opens its own AppDatabase. The name is captured by value, so each thread
        // keeps its own copy.
        return QThread::create([&, name] {
            try {
                AppDatabase engine(path);
                for (int i = 0; i < perWriter; ++i) {
                    auto item = ClipboardItem::create(ClipboardItemType::plainText,
                                                      {.textContent = QStringLiteral("%1 %2").arg(name).arg(i)});
                    engine.clipboardDao().insertItem(item);
                    // The tag update is a second write per clip, doubling the contention.
                    engine.clipboardDao().updateTags(item.id, name);
                    QThread::msleep(2);
                }
            } catch (const std::exception &e) {
                ++failures;
                ADD_FAILURE() << e.what();
            }
        });
    };
    std::unique_ptr<QThread> main(writer(QStringLiteral("main"))), panel(writer(QStringLiteral("panel")));
    main->start();
    panel->start();
    ASSERT_TRUE(main->wait(60000));
    ASSERT_TRUE(panel->wait(60000));
    EXPECT_EQ(failures, 0);
    // All 200 inserts from both writers landed.
    EXPECT_EQ(rowCount(), 2 * perWriter);
}

// Two engines upgrading the same version-1 file at the same moment must both open it without
// error.
TEST_F(LiveQueryTest, TwoEnginesOpeningAnOldFileAtOnceBothSucceed)
{
    const QString path = dir.filePath(QStringLiteral("old.sqlite"));
    // A version-1 table stamped user_version 1 makes each engine see an upgrade to run.
    runSql(path, {version1Clips, "PRAGMA user_version = 1"});
    std::atomic<int> opened = 0;
    auto opener = [&] {
        return QThread::create([&] {
            try {
                AppDatabase engine(path);
                engine.connection();
                ++opened;
            } catch (const std::exception &e) {
                ADD_FAILURE() << e.what();
            }
        });
    };
    std::unique_ptr<QThread> first(opener()), second(opener());
    first->start();
    second->start();
    ASSERT_TRUE(first->wait(30000));
    ASSERT_TRUE(second->wait(30000));
    EXPECT_EQ(opened, 2);
}
