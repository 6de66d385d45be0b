#include "storage_fixture.h"

#include <QRandomGenerator>

// The index only finds candidates: on any data, an indexed search returns what reading every row
// returns, in the same order and up to the same limit.
TEST_F(StorageTest, IndexedSearchEqualsTheScanOnRandomData)
{
    // Few letters, so queries hit often: wildcards, escapes, case pairs (folded for ASCII only),
    // quotes, spaces and a character outside the basic plane.
    const QStringList letters{"a", "A", "b", "%", "_", "\\", "\"", " ", "\u00e4", "\u00c4", "\U0001F600"};
    const QList<ClipboardItemType> kinds{ClipboardItemType::plainText, ClipboardItemType::link,
                                         ClipboardItemType::password};
    QRandomGenerator random(20261215);
    const auto randomText = [&](int minLength, int maxLength) {
        QString text;
        const int length = random.bounded(minLength, maxLength + 1);
        for (int i = 0; i < length; ++i)
            text += letters[random.bounded(letters.size())];
        return text;
    };

    auto &db = database->connection();
    SqlTransaction transaction(db);
    auto insert = db.prepare(QStringLiteral(
        "INSERT INTO clipboard_items_table (id, type, text_content, captured_at, deleted_at, tags, og_title) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    // More rows than the candidate limit, so both ways of using the index run; some capture times
    // repeat.
    for (int i = 0; i < ClipboardDao::searchCandidateLimit + 1500; ++i) {
        const QString common = random.bounded(5) == 0 ? QString() : QStringLiteral("xYz");
        insert.bind({newRecordId(), ClipboardItemTypes::name(kinds[random.bounded(kinds.size())]),
                     common + randomText(3, 14),
                     qint64(random.bounded(4000)), random.bounded(10) == 0 ? SqlValue(qint64(1)) : SqlValue(),
                     random.bounded(4) == 0 ? SqlValue(randomText(1, 6)) : SqlValue(),
                     random.bounded(8) == 0 ? SqlValue(randomText(3, 8)) : SqlValue()});
        insert.run();
        insert.reset();
    }
    transaction.commit();
    // Later edits go through the triggers.
    db.execute(QStringLiteral("UPDATE clipboard_items_table SET text_content = 'edited aAb' WHERE captured_at % 7 = 0"));
    db.execute(QStringLiteral("DELETE FROM clipboard_items_table WHERE captured_at % 11 = 0"));

    int indexed = 0;
    for (int round = 0; round < 120; ++round) {
        // A text in most rows has more candidates than the limit.
        const QString query = round % 10 == 0 ? QStringLiteral("XyZ") + randomText(0, 1) : randomText(1, 5);
        const QList<ClipboardItemType> excluded =
            round % 3 == 0 ? QList<ClipboardItemType>{ClipboardItemType::password} : QList<ClipboardItemType>{};
        if (!ClipboardDao::trigramQuery(query).isEmpty())
            ++indexed;
        EXPECT_EQ(ids(clips().searchItems(query, excluded)), ids(clips().searchItemsByScan(query, excluded)))
            << "query \"" << query.toStdString() << "\" round " << round;
    }
    EXPECT_GT(indexed, 60);
}
