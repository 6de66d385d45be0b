/*
 * Checks the list cache that hands out clip list models over the test database. Fixed lists come
 * back as the same shared object on every call, while lists keyed by type, board or query are
 * shared only while some caller still holds them. It also checks that the page limit signals only
 * real changes, that a full search runs once and then stays as it was, and that quick search
 * follows new clips, never runs for a blank query and leaves sensitive types out.
 */
#include "storage_fixture.h"

#include "data/local/clip_lists.h"

#include <QSignalSpy>
#include <QTest>

class ClipListsTest : public StorageTest
{
protected:
    ClipListsTest() : lists(*database) {}
    ClipLists lists;
};

TEST_F(ClipListsTest, FixedListsAreMadeOnceAndKeyedListsLiveWhileHeld)
{
    EXPECT_EQ(lists.allItems(), lists.allItems());
    EXPECT_EQ(lists.boards(), lists.boards());

    auto plain = lists.itemsByType(ClipboardItemType::plainText);
    EXPECT_EQ(lists.itemsByType(ClipboardItemType::plainText), plain);
    EXPECT_NE(lists.itemsByType(ClipboardItemType::link), plain);
    // The weak pointer shows the cache holds keyed lists weakly: dropping the only strong
    // reference destroys the model.
    std::weak_ptr<ClipListModel> watched = plain;
    plain.reset();
    EXPECT_TRUE(watched.expired()) << "nobody holds it any more";

    auto board = lists.itemsByBoard(QStringLiteral("b1"));
    EXPECT_EQ(lists.itemsByBoard(QStringLiteral("b1")), board);
    EXPECT_NE(lists.itemsByBoard(QStringLiteral("b2")), board);
}

TEST_F(ClipListsTest, PageLimitSignalsRealChangesOnly)
{
    QSignalSpy spy(&lists, &ClipLists::pageLimitChanged);
    lists.setPageLimit(ClipLists::defaultPageLimit);
    lists.setPageLimit(20);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(lists.pageLimit(), 20);
}

TEST_F(ClipListsTest, SearchesRunOnceAndQuickSearchSkipsBlankAndSensitive)
{
    clips().insertItem(textClip(QStringLiteral("find me"), std::nullopt, 2));
    clips().insertItem(textClip(QStringLiteral("find my password"), std::nullopt, 1, ClipboardItemType::password));

    auto search = lists.search(QStringLiteral("find"));
    EXPECT_EQ(search->count(), 2);
    clips().insertItem(textClip(QStringLiteral("find later")));
    QTest::qWait(30);
    EXPECT_EQ(search->count(), 2); // one run only

    auto quick = lists.quickSearchResults(QStringLiteral("find"));
    EXPECT_EQ(quick->count(), 2);
    // Quick search picks up the clip added after the full search ran, newest first, while the
    // password clip stays out, so two of the three matching texts appear.
    EXPECT_EQ(quick->items().value(0).textContent, QStringLiteral("find later"));
    // A whitespace-only query counts as blank: its source is never run, so it holds no value.
    auto blank = lists.quickSearchResults(QStringLiteral("   "));
    EXPECT_FALSE(blank->source()->hasValue());
    EXPECT_EQ(blank->source()->runCount(), 0);

    // The recent list also leaves the password clip out, giving two of the three clips.
    auto recent = lists.quickSearchRecentCopied();
    EXPECT_EQ(recent->count(), 2);
    EXPECT_TRUE(lists.boardCounts()->value().isEmpty());
    // The today count takes all three clips captured today, the password one included, while board
    // counts stay empty because no board exists.
    EXPECT_EQ(lists.todayCount()->value(), 3);
}
