/*
 * Checks that list queries, the list model and search hand back only the first
 * RecordRows::listTextLength characters of each clip's text and set textIsPrefix, while a lookup
 * by id and withWholeTexts read the full text. It also checks that a prefixed clip is refused on
 * insert and on remote upsert. A second test walks the prefix length across its exact boundary and
 * shows that it counts characters, not UTF-16 units.
 */
#include "storage_fixture.h"

#include "data/local/clip_list_model.h"
#include "data/local/record_rows.h"

TEST_F(StorageTest, ListsHoldOnlyTheStartOfLongTexts)
{
    // Five clips of this size come to 45 MiB of text, so a list that read whole texts would be
    // plain to see. Each listed text must still come back at exactly listTextLength.
    constexpr qsizetype nineMegabytes = 9 * 1024 * 1024;
    QStringList ids;
    for (int i = 0; i < 5; ++i) {
        // Each clip is filled with its own letter, 'a' to 'e', and given offset i. Its content
        // therefore shows which clip it is and where it sorts.
        auto item = textClip(QString(nineMegabytes, QChar(u'a' + i)), std::nullopt, i);
        ASSERT_TRUE(clips().insertItem(item));
        ids.append(item.id);
    }
    ClipListModel model;
    // A limit of 10 is above the five clips, so every clip is listed.
    model.setSource(clips().watchAllItems(10));
    ASSERT_EQ(model.rowCount(), 5);
    for (const auto &item : model.items()) {
        EXPECT_EQ(item.textContent->size(), RecordRows::listTextLength);
        EXPECT_TRUE(item.textIsPrefix);
    }
    // The prefix also reaches the model's role data, not only items().
    EXPECT_EQ(model.index(0).data(ClipListModel::fieldRole("textContent")).toString().size(), RecordRows::listTextLength);
    for (const auto &found : clips().searchItems(QStringLiteral("aaa")))
        EXPECT_TRUE(found.textIsPrefix);

    // Where the whole text is used it is read whole.
    const auto whole = clips().getItemsByIds({ids[0]});
    ASSERT_EQ(whole.size(), 1);
    EXPECT_EQ(whole[0].textContent->size(), nineMegabytes);
    EXPECT_FALSE(whole[0].textIsPrefix);
    // Row 4 of the model is the 'e' clip, so completed[4] holding the full 'e' text shows that the
    // completed list keeps the model's order and swaps each prefix for the whole text.
    const auto completed = clips().withWholeTexts(model.items());
    EXPECT_EQ(completed[4].textContent, QString(nineMegabytes, u'e')); // the oldest
    EXPECT_FALSE(completed[4].textIsPrefix);

    // A summary cannot be written back in place of the clip.
    auto partial = model.items()[0];
    // A fresh id makes sure the throw comes from the summary itself and not from a clash with the
    // stored clip.
    partial.id = newRecordId();
    EXPECT_THROW(clips().insertItem(partial), std::logic_error);
    EXPECT_THROW(clips().upsertRemoteItem(partial), std::logic_error);
}

TEST_F(StorageTest, ListPrefixesCountCharactersNotUtf16Units)
{
    const QString face = QStringLiteral("\U0001F600"); // two UTF-16 units, one character
    struct Case
    {
        const char *what;
        QString text;
        QString shown;
        bool prefix;
    };
    // The four cases are: exactly n characters (not a prefix), n+1 (cut to n), and wide characters
    // past and at n. With wide characters a UTF-16 count would cut at n/2 characters or split a
    // pair.
    const int n = RecordRows::listTextLength;
    const Case cases[] = {
        {"exactly the list length", QString(n, u'x'), QString(n, u'x'), false},
        {"one more", QString(n + 1, u'x'), QString(n, u'x'), true},
        {"wide characters at the cut", face.repeated(n + 1), face.repeated(n), true},
        {"wide characters, whole", face.repeated(n), face.repeated(n), false},
    };
    for (const auto &c : cases) {
        // Clearing every clip first leaves each case's list with a single row.
        clips().permanentlyDeleteItems(clips().getAllIds().values());
        ASSERT_TRUE(clips().insertItem(textClip(c.text)));
        const auto listed = clips().watchAllItems(1)->value();
        ASSERT_EQ(listed.size(), 1) << c.what;
        EXPECT_EQ(listed[0].textContent, c.shown) << c.what;
        EXPECT_EQ(listed[0].textIsPrefix, c.prefix) << c.what;
    }
}
