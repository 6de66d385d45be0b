/*
 * Tests the record value types on their own, with no database. It checks ClipboardItem creation
 * defaults, tag splitting, equality and hashing by content and by instant, and what copyWith
 * keeps, sets and clears. It also checks the round trip between item types and their stored names,
 * Board creation and equality, and ClipboardEvent variants with their accessors and comparison.
 */
#include "core/records/board.h"
#include "core/records/clipboard_event.h"
#include "core/records/clipboard_item.h"

#include <QUuid>

#include <gtest/gtest.h>

TEST(ClipboardItemTest, CreateGivesFreshV4IdAndDefaults)
{
    // One item sets only text and source app; the other sets nothing. That shows both the given
    // fields and the defaults.
    const auto a = ClipboardItem::create(ClipboardItemType::link, {.textContent = QStringLiteral("https://x.org"),
                                                                   .sourceApp = QStringLiteral("Firefox")});
    const auto b = ClipboardItem::create(ClipboardItemType::link);
    EXPECT_NE(a.id, b.id);
    // QUuid::Random is version 4. The id is also stored without braces.
    EXPECT_EQ(QUuid::fromString(a.id).version(), QUuid::Random);
    EXPECT_FALSE(a.id.startsWith(u'{'));
    EXPECT_FALSE(a.isPinned);
    EXPECT_FALSE(a.isVaultItem);
    EXPECT_EQ(a.sourceApp, QStringLiteral("Firefox"));
    // Every optional field starts absent.
    EXPECT_FALSE(a.boardId || a.deletedAt || a.tags || a.imagePath || a.lastPastedAt);
    // capturedAt is taken from the clock at creation in local time, within 5 s of now.
    EXPECT_LE(qAbs(a.capturedAt.msecsTo(QDateTime::currentDateTime())), 5000);
    EXPECT_EQ(a.capturedAt.timeSpec(), Qt::LocalTime);
}

TEST(ClipboardItemTest, TagList)
{
    struct Case
    {
        std::optional<QString> tags;
        QStringList expected;
    };
    // An absent or empty string gives no tags. Otherwise the string is split on commas, each piece
    // is trimmed, and empty pieces are dropped. Inner spaces survive, as in "home  office".
    const Case cases[] = {
        {std::nullopt, {}},
        {QString(), {}},
        {QStringLiteral(" a ,   , b ,"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("work,  home  office ,x"), {QStringLiteral("work"), QStringLiteral("home  office"), QStringLiteral("x")}},
    };
    for (const auto &c : cases) {
        auto item = ClipboardItem::create(ClipboardItemType::plainText);
        item.tags = c.tags;
        // Absent tags print as <null> so a failure names its case.
        EXPECT_EQ(item.tagList(), c.expected) << c.tags.value_or(QStringLiteral("<null>")).toStdString();
    }
}

TEST(ClipboardItemTest, EqualityComparesImageBytesByContent)
{
    auto a = ClipboardItem::create(ClipboardItemType::image, {.imageBytes = QByteArray("\x89PNG-1", 6)});
    // b starts as a copy, then gets a separately built array with the same six bytes. Equality
    // must compare the bytes, not the arrays.
    auto b = a;
    b.imageBytes = QByteArray("\x89PNG-1", 6); // another array, same bytes
    EXPECT_EQ(a, b);
    // Equal items must hash equal for use in QHash and QSet.
    EXPECT_EQ(qHash(a), qHash(b));

    b.imageBytes = QByteArray("\x89PNG-2", 6);
    EXPECT_NE(a, b);

    // An explicitly empty optional in copyWith clears imageBytes. Two cleared copies are equal to
    // each other and differ from the original.
    auto none1 = a.copyWith({.imageBytes = std::optional<QByteArray>{}});
    auto none2 = a.copyWith({.imageBytes = std::optional<QByteArray>{}});
    EXPECT_EQ(none1, none2);
    EXPECT_NE(none1, a);
    // Empty bytes are present bytes, not absent ones.
    EXPECT_NE(none1, a.copyWith({.imageBytes = QByteArray()}));
}

TEST(ClipboardItemTest, EqualityComparesDateTimesByInstant)
{
    auto a = ClipboardItem::create(ClipboardItemType::plainText);
    auto b = a;
    // The same instant expressed in UTC still compares and hashes equal.
    b.capturedAt = a.capturedAt.toUTC();
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
}

TEST(ClipboardItemTest, CopyWithKeepsSetsAndClears)
{
    auto item = ClipboardItem::create(ClipboardItemType::plainText, {.textContent = QStringLiteral("hello")});
    item.boardId = QStringLiteral("board-1");
    item.tags = QStringLiteral("a");

    // Setting isPinned and clearing boardId leaves every other field, the id included, as it was.
    const auto moved = item.copyWith({.isPinned = true, .boardId = std::optional<QString>{}});
    EXPECT_TRUE(moved.isPinned);
    EXPECT_FALSE(moved.boardId.has_value());
    EXPECT_EQ(moved.tags, item.tags);
    EXPECT_EQ(moved.textContent, item.textContent);
    EXPECT_EQ(moved.id, item.id);

    // An empty copyWith changes nothing.
    const auto same = item.copyWith({});
    EXPECT_EQ(same, item);
    EXPECT_FALSE(item.isPinned); // the original is untouched
}

TEST(ClipboardItemTypeTest, StoredNamesAreTheValueNames)
{
    // Stored names match exactly and are case-sensitive, so "Text" and "plaintext" are both
    // rejected.
    EXPECT_EQ(ClipboardItemTypes::fromName(QStringLiteral("plainText")), ClipboardItemType::plainText);
    EXPECT_EQ(ClipboardItemTypes::name(ClipboardItemType::plainText), QStringLiteral("plainText"));
    EXPECT_FALSE(ClipboardItemTypes::fromName(QStringLiteral("Text")).has_value());
    EXPECT_FALSE(ClipboardItemTypes::fromName(QStringLiteral("plaintext")).has_value());
    // Every listed type survives the round trip from name back to type.
    for (auto type : ClipboardItemTypes::all)
        EXPECT_EQ(ClipboardItemTypes::fromName(ClipboardItemTypes::name(type)), type);
}

TEST(BoardTest, CreateAndEquality)
{
    const auto board = Board::create(QStringLiteral("Work"));
    EXPECT_EQ(board.name, QStringLiteral("Work"));
    EXPECT_FALSE(board.deletedAt);
    EXPECT_EQ(QUuid::fromString(board.id).version(), QUuid::Random);
    auto copy = board;
    EXPECT_EQ(copy, board);
    EXPECT_EQ(qHash(copy), qHash(board));
    // Only deletedAt differs, and equality must notice it.
    copy.deletedAt = board.createdAt;
    EXPECT_NE(copy, board);
}

TEST(ClipboardEventTest, VariantsCompareByAllFields)
{
    const QDateTime t = QDateTime::currentDateTime();
    const auto text = ClipboardEvent::text({QStringLiteral("hi"), t, QStringLiteral("App"), std::nullopt, std::nullopt});
    const auto image = ClipboardEvent::image({QByteArray("png"), t, QStringLiteral("a.png"), std::nullopt, std::nullopt,
                                              std::nullopt});
    // asText and asImage return the matching payload, or null for the other variant.
    ASSERT_NE(text.asText(), nullptr);
    EXPECT_EQ(text.asImage(), nullptr);
    EXPECT_EQ(image.asImage()->imageFileName, QStringLiteral("a.png"));
    EXPECT_EQ(text.timestamp(), t);
    // Events of different variants are never equal, even with the same timestamp.
    EXPECT_NE(text, image);
    auto other = ClipboardEvent::text({QStringLiteral("hi"), t, QStringLiteral("App"), std::nullopt, std::nullopt});
    EXPECT_EQ(text, other);
    EXPECT_EQ(qHash(text), qHash(other));
    // Changing only the app name is enough to break equality.
    other = ClipboardEvent::text({QStringLiteral("hi"), t, QStringLiteral("Other"), std::nullopt, std::nullopt});
    EXPECT_NE(text, other);
}
