/*
 * Tests the board store through the StorageTest fixture: free-name creation, trashing and
 * restoring boards along with their clips, the 30-day expiry purge, permanent delete with image
 * files, and per-board counts and moves. Tests advance the fixture's now to fix row order and
 * deletion times. boardNames reads the current value of the watch on active boards, which excludes
 * trashed ones.
 */
#include "storage_fixture.h"

#include "data/local/image_storage.h"

#include <QFile>

class BoardDaoTest : public StorageTest
{
protected:
    // Keeps the order in which watchAllBoards returns boards, newest first as the first test
    // shows.
    QStringList boardNames()
    {
        QStringList names;
        for (const auto &board : boards().watchAllBoards()->value())
            names.append(board.name);
        return names;
    }
};

TEST_F(BoardDaoTest, NewBoardsGetTheFirstFreeNumberedName)
{
    // Surrounding spaces and tabs are trimmed before the name is used.
    EXPECT_EQ(boards().createBoardWithAvailableName(QStringLiteral("  Work \t")).name, QStringLiteral("Work"));
    // Each creation is one second later than the last, so the newest-first order is fixed.
    now = now.addSecs(1);
    // Inserted directly with a lower-case name. The next "Work" becomes "Work (3)", so taken names
    // are compared without case and "(2)" counts as taken.
    boards().insertBoard({newRecordId(), QStringLiteral("work (2)"), now, std::nullopt});
    now = now.addSecs(1);
    EXPECT_EQ(boards().createBoardWithAvailableName(QStringLiteral("Work")).name, QStringLiteral("Work (3)"));

    const auto ideas = boards().createBoardWithAvailableName(QStringLiteral("ideas"));
    // A trashed board keeps its name taken: "Ideas" then gets "(2)".
    boards().softDeleteBoard(ideas.id);
    now = now.addSecs(1);
    EXPECT_EQ(boards().createBoardWithAvailableName(QStringLiteral("Ideas")).name, QStringLiteral("Ideas (2)"));
    // Newest first.
    EXPECT_EQ(boardNames(), QStringList({"Ideas (2)", "Work (3)", "work (2)", "Work"}));

    // A name that is blank after trimming throws ArgumentError naming the rawName argument.
    try {
        boards().createBoardWithAvailableName(QStringLiteral("   "));
        FAIL() << "a blank name was accepted";
    } catch (const ArgumentError &e) {
        EXPECT_EQ(e.name(), QStringLiteral("rawName"));
        EXPECT_STREQ(e.what(), "Board name cannot be empty");
    }
}

TEST_F(BoardDaoTest, RenameKeepsTheTextAsGiven)
{
    const auto board = boards().createBoardWithAvailableName(QStringLiteral("A"));
    // Unlike creation, renaming stores the text untrimmed.
    boards().renameBoard(board.id, QStringLiteral(" spaced "));
    EXPECT_EQ(boardNames(), QStringList{" spaced "});
}

TEST_F(BoardDaoTest, TrashingAndRestoringABoardTakesItsClipsAlong)
{
    const auto board = boards().createBoardWithAvailableName(QStringLiteral("Trip"));
    const auto kept = textClip(QStringLiteral("kept"), board.id);
    const auto trashedBefore = textClip(QStringLiteral("trashed a week before"), board.id);
    const auto elsewhere = textClip(QStringLiteral("elsewhere"));
    for (const auto &item : {kept, trashedBefore, elsewhere})
        clips().insertItem(item);
    clips().deleteItem(trashedBefore.id);

    // A week later the board is trashed. Every clip in it, even one already trashed, gets the
    // board's deletion time, so restoring the board brings back both.
    now = now.addDays(7);
    boards().softDeleteBoard(board.id);
    EXPECT_TRUE(boardNames().isEmpty());
    EXPECT_EQ(boards().watchTrashedBoards()->value().value(0).deletedAt, now);
    EXPECT_EQ(stored(kept.id).deletedAt, now);
    EXPECT_EQ(stored(trashedBefore.id).deletedAt, now); // re-stamped with the board
    EXPECT_FALSE(stored(elsewhere.id).deletedAt);

    boards().restoreBoard(board.id);
    EXPECT_EQ(boardNames(), QStringList{"Trip"});
    EXPECT_FALSE(stored(kept.id).deletedAt);
    EXPECT_FALSE(stored(trashedBefore.id).deletedAt);
}

// Trace with day in milliseconds: Old is trashed at start and Young 1 ms later. At start plus 30
// days both remain, so the limit is inclusive. One ms later only Old, with its clip, is purged.
TEST_F(BoardDaoTest, ExpiredBoardsDisappearWithTheirClipsAtTheNextStart)
{
    const auto board = boards().createBoardWithAvailableName(QStringLiteral("Old"));
    const auto young = boards().createBoardWithAvailableName(QStringLiteral("Young"));
    clips().insertItem(textClip(QStringLiteral("in old"), board.id));
    clips().insertItem(textClip(QStringLiteral("in young"), young.id));
    const QDateTime start = now;
    boards().softDeleteBoard(board.id);
    now = start.addMSecs(1);
    boards().softDeleteBoard(young.id);

    now = start.addMSecs(30 * day);
    clips().purgeExpiredTrash();
    boards().purgeExpiredBoards();
    // The two rows are the two trashed boards, neither past its limit.
    EXPECT_EQ(rowCount("boards_table"), 2);

    now = start.addMSecs(30 * day + 1);
    clips().purgeExpiredTrash();
    boards().purgeExpiredBoards();
    const auto left = boards().watchTrashedBoards()->value();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].id, young.id);
    EXPECT_EQ(rowCount(), 1);
}

TEST_F(BoardDaoTest, PermanentDeleteRemovesClipsAndFiles)
{
    const auto board = boards().createBoardWithAvailableName(QStringLiteral("Pics"));
    auto image = ClipboardItem::create(ClipboardItemType::image, {.imageBytes = QByteArray("p")});
    image.boardId = board.id;
    clips().insertItem(image);
    // Board "x" was never created; this clip only shows that deleting one board leaves other clips
    // alone.
    clips().insertItem(textClip(QStringLiteral("other board"), QStringLiteral("x")));
    // The path is read before the delete, so the file's absence can be checked afterwards.
    const QString path = *stored(image.id).imagePath;
    boards().permanentlyDeleteBoard(board.id);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(rowCount("boards_table"), 0);
}

TEST_F(BoardDaoTest, CountsAndMembership)
{
    const auto a = boards().createBoardWithAvailableName(QStringLiteral("A"));
    const auto b = boards().createBoardWithAvailableName(QStringLiteral("B"));
    // Vault items count towards their board, while trashed clips do not: A counts vault and one, B
    // counts only two.
    auto vault = textClip(QStringLiteral("vault"), a.id, 1);
    vault.isVaultItem = true;
    const auto one = textClip(QStringLiteral("one"), a.id, 2);
    const auto two = textClip(QStringLiteral("two"), b.id, 3);
    const auto gone = textClip(QStringLiteral("gone"), b.id, 4);
    for (const auto &item : {vault, one, two, gone})
        clips().insertItem(item);
    clips().deleteItem(gone.id);

    auto counts = boards().watchBoardCounts();
    EXPECT_EQ(counts->value(), (QHash<QString, int>{{a.id, 2}, {b.id, 1}}));

    // Moving to nullopt takes clips out of their board without trashing them. An empty id list
    // changes nothing.
    boards().moveItemsToBoard({two.id, one.id}, std::nullopt);
    boards().moveItemsToBoard({}, a.id);
    // Forces the watch to read the counts again after the moves.
    counts->invalidate();
    EXPECT_EQ(counts->value(), (QHash<QString, int>{{a.id, 1}}));
    EXPECT_FALSE(stored(two.id).deletedAt); // out of the board, still active
    EXPECT_FALSE(stored(two.id).boardId);

    // A trashed clip can still be moved and takes the new board id. watchItemsByBoard lists only
    // active clips, so A lists just the vault clip.
    boards().moveItemsToBoard({gone.id}, a.id);
    const auto inA = boards().watchItemsByBoard(a.id, 500)->value();
    ASSERT_EQ(inA.size(), 1); // trashed clips moved, but not listed
    EXPECT_EQ(inA[0].id, vault.id);
    EXPECT_EQ(stored(gone.id).boardId, a.id);
}
