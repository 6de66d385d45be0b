/*
 * Exercises the clipboard store through its data access object: the duplicate rule on insert,
 * image files kept beside the rows, the trash with restore and timed purge, retention, literal
 * search, bulk operations on very long id lists, and merging of clips from the cloud. A recording
 * cloud notifier and recording analytics are attached to the database, so each test can check
 * which follow-up calls a change sends and that a failing one never undoes it. Times come from the
 * fixture's movable clock `now`, so purge boundaries can be hit to the millisecond.
 */
#include "storage_fixture.h"

#include "data/local/image_storage.h"
#include "data/local/store_listeners.h"
#include "recording_analytics.h"

#include <QFile>

namespace {

// Stands in for cloud sync: each call is written to `calls` as a short string, and when `fail` is
// set the call throws after it is recorded, so a test sees both that the call was made and that
// the store survived it.
struct RecordingCloud : CloudSyncNotifier
{
    QStringList calls;
    bool fail = false;
    void markDeletedRemote(const QString &id) override { record(QStringLiteral("deleted ") + id); }
    void markDeletedRemoteBulk(const QStringList &ids) override { record(QStringLiteral("bulk ") + ids.join(u',')); }
    void updatePin(const QString &id, bool pinned) override
    {
        // The flag goes through the integer form of arg, giving "1" or "0", which is the form the
        // pin test compares against.
        record(QStringLiteral("pin %1 %2").arg(id).arg(pinned));
    }
    void record(const QString &call)
    {
        calls.append(call);
        if (fail)
            throw std::runtime_error("offline");
    }
};

} // namespace

class ClipboardDaoTest : public StorageTest
{
protected:
    // Both notifiers are attached before any test body runs, so every insert, delete and pin in
    // these tests reaches them.
    ClipboardDaoTest()
    {
        database->setCloudSync(cloud);
        database->setAnalytics(analytics);
    }
    // Returns the texts of the active, untrashed clips as the main list shows them, up to 500,
    // with "<image>" standing for clips that have no text.
    QStringList activeTexts()
    {
        QStringList texts;
        for (const auto &item : clips().watchAllItems(500)->value())
            texts.append(item.textContent.value_or(QStringLiteral("<image>")));
        return texts;
    }
    std::shared_ptr<RecordingCloud> cloud = std::make_shared<RecordingCloud>();
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
};

TEST_F(ClipboardDaoTest, DuplicateRuleMovesCaptureTimeOnlyWithinTheSameBoard)
{
    // The third argument is how far before `now` the clip was captured; here the first copy is
    // older, so a moved capture time can be seen.
    auto first = textClip(QStringLiteral("hello"), std::nullopt, 5000);
    first.isPinned = true;
    ASSERT_TRUE(clips().insertItem(first));

    // Same text, no board: only the capture time moves.
    auto again = textClip(QStringLiteral("hello"));
    again.type = ClipboardItemType::link;
    again.sourceApp = QStringLiteral("Other");
    // insertItem returns false when it only refreshes an existing clip; the checks below show the
    // old row keeps its type, its pin and its missing source app, and only capturedAt jumps to
    // now.
    EXPECT_FALSE(clips().insertItem(again));
    const auto kept = stored(first.id);
    EXPECT_EQ(kept.capturedAt, now);
    EXPECT_EQ(kept.type, ClipboardItemType::plainText);
    EXPECT_TRUE(kept.isPinned);
    EXPECT_FALSE(kept.sourceApp);
    EXPECT_EQ(rowCount(), 1);

    // Another board is not a duplicate; the same board then is.
    EXPECT_TRUE(clips().insertItem(textClip(QStringLiteral("hello"), QStringLiteral("work"))));
    EXPECT_FALSE(clips().insertItem(textClip(QStringLiteral("hello"), QStringLiteral("work"))));
    // The match is exact: letter case and blanks count.
    EXPECT_TRUE(clips().insertItem(textClip(QStringLiteral("Hello"))));
    EXPECT_TRUE(clips().insertItem(textClip(QStringLiteral("hello "))));
    // Four rows: the unboarded "hello", the one on the work board, "Hello" and "hello ".
    EXPECT_EQ(rowCount(), 4);
}

TEST_F(ClipboardDaoTest, TextOnlyInTheTrashIsNotADuplicate)
{
    const auto old = textClip(QStringLiteral("again"));
    clips().insertItem(old);
    clips().deleteItem(old.id);
    // Only active clips count for the duplicate rule, so a new row is made and the trashed one
    // stays beside it.
    EXPECT_TRUE(clips().insertItem(textClip(QStringLiteral("again"))));
    EXPECT_EQ(activeTexts(), QStringList{QStringLiteral("again")});
    EXPECT_EQ(rowCount(), 2);
}

TEST_F(ClipboardDaoTest, ClipsWithoutContentAreNotStored)
{
    // Whitespace-only text, no text at all and an empty image are each refused with false and
    // leave no row.
    EXPECT_FALSE(clips().insertItem(textClip(QStringLiteral(" \n\t "))));
    EXPECT_FALSE(clips().insertItem(ClipboardItem::create(ClipboardItemType::plainText)));
    EXPECT_FALSE(clips().insertItem(ClipboardItem::create(ClipboardItemType::image, {.imageBytes = QByteArray()})));
    EXPECT_EQ(rowCount(), 0);
}

TEST_F(ClipboardDaoTest, ImageClipsStoreTheirFileAndAreNeverDuplicates)
{
    const QByteArray png("\x89PNG\r\n", 6);
    const auto a = ClipboardItem::create(ClipboardItemType::image, {.imageBytes = png});
    const auto b = ClipboardItem::create(ClipboardItemType::image, {.imageBytes = png});
    // Both inserts succeed although the bytes are equal, because image clips never go through the
    // duplicate rule.
    ASSERT_TRUE(clips().insertItem(a));
    ASSERT_TRUE(clips().insertItem(b));
    const auto row = stored(a.id);
    ASSERT_TRUE(row.imagePath);
    // The file is named by the clip id with a .png suffix inside the images folder.
    EXPECT_EQ(*row.imagePath, ImageStorage::imagesDirectory() + u'/' + a.id + QStringLiteral(".png"));
    EXPECT_EQ(ImageStorage::loadImage(*row.imagePath), png);
    EXPECT_FALSE(row.imageBytes); // never read back

    const auto tooBig = ClipboardItem::create(ClipboardItemType::image, {.imageBytes = QByteArray(ImageStorage::maxBytes + 1, 'x')});
    // An image over the size limit throws ImageStorageError and no row is written, so the count
    // stays at two.
    EXPECT_THROW(clips().insertItem(tooBig), ImageStorageError);
    EXPECT_EQ(rowCount(), 2);

    // Deleting for good removes the file.
    clips().permanentlyDeleteItem(a.id);
    EXPECT_FALSE(QFile::exists(*row.imagePath));
    EXPECT_EQ(rowCount(), 1);
}

TEST_F(ClipboardDaoTest, TrashAndRestore)
{
    const auto a = textClip(QStringLiteral("alpha"), std::nullopt, 1000);
    const auto b = textClip(QStringLiteral("beta"), std::nullopt, 2000);
    const auto c = textClip(QStringLiteral("gamma"), std::nullopt, 3000);
    for (const auto &item : {a, b, c})
        clips().insertItem(item);

    clips().deleteItem(a.id);
    now = now.addSecs(10);
    clips().deleteItems({b.id, c.id});
    // One deleteItem gives one single-id call; deleteItems gives one bulk call with the ids joined
    // by commas in the order given.
    EXPECT_EQ(cloud->calls, QStringList({"deleted " + a.id, "bulk " + b.id + "," + c.id}));
    EXPECT_TRUE(activeTexts().isEmpty());
    // The trash is ordered by deletion time, newest first.
    const auto trash = clips().watchTrashedItems(500)->value();
    ASSERT_EQ(trash.size(), 3);
    // a was trashed 10 seconds before b and c, so with the newest deletions first it comes last.
    EXPECT_EQ(trash.last().id, a.id);

    clips().restoreItem(a.id);
    const auto back = stored(a.id);
    EXPECT_FALSE(back.deletedAt);
    // Restoring clears deletedAt but keeps the original capture time rather than moving the clip
    // to the top.
    EXPECT_EQ(back.capturedAt, a.capturedAt);
    EXPECT_EQ(cloud->calls.size(), 2); // restoring tells nobody
}

TEST_F(ClipboardDaoTest, BulkOperationsTakeMoreIdsThanOneStatementCanBind)
{
    // More than SQLite binds in one statement, even as Debian builds it (250 000); the two real
    // clips sit at both ends of the list.
    const auto first = textClip(QStringLiteral("first"));
    const auto last = textClip(QStringLiteral("last"), std::nullopt, 1000);
    for (const auto &item : {first, last})
        clips().insertItem(item);
    QStringList ids{first.id};
    // 250 000 unknown ids between the two real ones push the list past that bind limit, so each
    // call below has to work in batches to reach both ends.
    for (int i = 0; i < 250000; ++i)
        ids.append(QStringLiteral("missing-%1").arg(i));
    ids.append(last.id);

    EXPECT_EQ(clips().getItemsByIds(ids).size(), 2);
    const Board board = boards().createBoardWithAvailableName(QStringLiteral("Bulk"));
    boards().moveItemsToBoard(ids, board.id);
    EXPECT_EQ(stored(first.id).boardId, board.id);
    EXPECT_EQ(stored(last.id).boardId, board.id);
    // Copies get fresh ids that are not in the list, which is why the final permanent delete
    // leaves exactly these two rows.
    EXPECT_EQ(clips().duplicateItems(ids, std::nullopt), 2);
    clips().deleteItems(ids);
    EXPECT_EQ(stored(first.id).deletedAt, now);
    EXPECT_EQ(stored(last.id).deletedAt, now);
    clips().permanentlyDeleteItems(ids);
    EXPECT_EQ(rowCount(), 2) << "only the two copies stay";
}

TEST_F(ClipboardDaoTest, FailingFollowUpsNeverFailTheStore)
{
    // Every cloud call now throws; the delete must still reach the database and must not pass the
    // error on.
    cloud->fail = true;
    const auto a = textClip(QStringLiteral("stays deleted"));
    clips().insertItem(a);
    EXPECT_NO_THROW(clips().deleteItem(a.id));
    EXPECT_TRUE(stored(a.id).deletedAt);
}

TEST_F(ClipboardDaoTest, TrashPurgeRemovesOnlyClipsTrashedMoreThan30DaysAgo)
{
    const QDateTime start = now;
    const auto image = ClipboardItem::create(ClipboardItemType::image, {.imageBytes = QByteArray("img")});
    const auto text = textClip(QStringLiteral("text"));
    const auto later = textClip(QStringLiteral("later"));
    for (const auto &item : {image, text, later})
        clips().insertItem(item);
    const QString imagePath = *stored(image.id).imagePath;
    clips().deleteItems({image.id, text.id});
    // later is trashed 1 ms after the other two, so it is still inside the window when they
    // expire.
    now = start.addMSecs(1);
    clips().deleteItem(later.id);

    now = start.addMSecs(30 * day); // exactly 30 days: kept
    clips().purgeExpiredTrash();
    EXPECT_EQ(rowCount(), 3);

    now = start.addMSecs(30 * day + 1); // one millisecond past: the first two go
    clips().purgeExpiredTrash();
    // Only later remains, since its trash age is exactly 30 days at this moment.
    EXPECT_EQ(ids(clips().watchTrashedItems(500)->value()), QStringList{later.id});
    // Purging an image clip removes its file as well.
    EXPECT_FALSE(QFile::exists(imagePath));
}

TEST_F(ClipboardDaoTest, RetentionTrashesOnlyOldUnpinnedTextAndImages)
{
    // `day` is multiplied into addMSecs, so it is a day in milliseconds, and the clip ages below
    // are given in the same unit.
    const qint64 thirty = 30 * day;
    const auto oldText = textClip(QStringLiteral("old text"), std::nullopt, thirty + 1);
    const auto edgeText = textClip(QStringLiteral("edge text"), std::nullopt, thirty);
    const auto oldLink = textClip(QStringLiteral("https://old.example"), std::nullopt, 31 * day, ClipboardItemType::link);
    auto pinned = textClip(QStringLiteral("pinned"), std::nullopt, 40 * day);
    pinned.isPinned = true;
    auto vault = textClip(QStringLiteral("vault"), std::nullopt, 40 * day);
    vault.isVaultItem = true;
    auto shot = ClipboardItem::create(ClipboardItemType::screenshot, {.imageBytes = QByteArray("s")});
    shot.capturedAt = now.addMSecs(-40 * day);
    for (const auto &item : {oldText, edgeText, oldLink, pinned, vault, shot})
        clips().insertItem(item);

    // Neither keepForever nor oneYear trashes anything here, and neither sends a cloud call; the
    // oldest clip is 40 days old.
    clips().purgeByRetention(RetentionPeriod::keepForever);
    EXPECT_EQ(activeTexts().size(), 6);
    clips().purgeByRetention(RetentionPeriod::oneYear);
    EXPECT_EQ(activeTexts().size(), 6);
    EXPECT_TRUE(cloud->calls.isEmpty());

    // With 30 days the old text (30 days + 1 ms), the vault clip and the screenshot go, while the
    // clip at exactly 30 days, the link and the pinned clip stay; being in the vault does not
    // protect a clip, and links are left alone.
    clips().purgeByRetention(RetentionPeriod::thirtyDays);
    EXPECT_EQ(activeTexts(), QStringList({"edge text", "https://old.example", "pinned"}));
    const auto trashed = clips().getItemsByIds({oldText.id, vault.id, shot.id});
    ASSERT_EQ(trashed.size(), 3);
    // Retention trashes rather than deletes: the rows stay, with deletedAt set to now.
    for (const auto &item : trashed)
        EXPECT_EQ(item.deletedAt, now);
    // All three go out in one bulk call, so splitting it on commas yields three ids.
    ASSERT_EQ(cloud->calls.size(), 1);
    EXPECT_TRUE(cloud->calls[0].startsWith(QStringLiteral("bulk ")));
    EXPECT_EQ(cloud->calls[0].split(u',').size(), 3);

    // The trashed clips are gone for good 30 days later.
    now = now.addMSecs(thirty + 1);
    // 30 days + 1 ms after retention trashed them, the expired-trash purge removes those three
    // rows for good, leaving three.
    clips().purgeExpiredTrash();
    EXPECT_EQ(rowCount(), 3);
}

TEST_F(ClipboardDaoTest, RetentionNamesFallBackToForever)
{
    // Stored names map back to their periods; any unknown or empty name gives keepForever.
    EXPECT_EQ(RetentionPeriods::fromStoredName(QStringLiteral("thirtyDays")), RetentionPeriod::thirtyDays);
    EXPECT_EQ(RetentionPeriods::fromStoredName(QStringLiteral("oneYear")), RetentionPeriod::oneYear);
    EXPECT_EQ(RetentionPeriods::fromStoredName(QStringLiteral("weekly")), RetentionPeriod::keepForever);
    EXPECT_EQ(RetentionPeriods::fromStoredName(QString()), RetentionPeriod::keepForever);
}

TEST_F(ClipboardDaoTest, SearchMatchesWildcardCharactersLiterally)
{
    // The texts differ only around %, _ and backslash, characters that SQL LIKE patterns treat
    // specially, so a literal match can be told apart from a pattern match. Each text is captured
    // 10 ms earlier than the one before, which sets the newest-first order of the results.
    const QStringList texts = {"50% off", "50 off", "500 off", "a_b", "axb", "C:\\temp", "C:temp", "tab\\_x", "ÉCOLE"};
    qint64 age = 0;
    for (const auto &text : texts)
        clips().insertItem(textClip(text, std::nullopt, age += 10));

    auto found = [&](const QString &query) {
        QStringList result;
        for (const auto &item : clips().searchItems(query))
            result.append(*item.textContent);
        return result;
    };
    // "0%" must not match "50 off" or "500 off", as a wildcard reading would.
    EXPECT_EQ(found(QStringLiteral("0%")), QStringList{"50% off"});
    // Likewise "_" must not stand for any one character, which would also match "axb".
    EXPECT_EQ(found(QStringLiteral("a_b")), QStringList{"a_b"});
    EXPECT_EQ(found(QStringLiteral(":\\")), QStringList{"C:\\temp"});
    // The query is a backslash then an underscore; only the text holding both in that order
    // matches, not "a_b".
    EXPECT_EQ(found(QStringLiteral("\\_")), QStringList{"tab\\_x"});
    EXPECT_EQ(found(QStringLiteral("OFF")), QStringList({"50% off", "50 off", "500 off"})); // ASCII case folded
    EXPECT_EQ(found(QStringLiteral(" off")).size(), 3);                                     // not trimmed
    EXPECT_TRUE(found(QStringLiteral("école")).isEmpty());                                  // only ASCII folds
    // "É" matches itself and "col" folds to "COL", so the capitalised text is found.
    EXPECT_EQ(found(QStringLiteral("Écol")), QStringList{"ÉCOLE"});
}

TEST_F(ClipboardDaoTest, SearchCoversTheTextFieldsAndSkipsTrashAndExcludedKinds)
{
    // The needle sits in a different field of each clip: custom title, tags, text and, for the
    // screenshot, the image file name.
    auto titled = textClip(QStringLiteral("body"), std::nullopt, 10);
    titled.customTitle = QStringLiteral("needle title");
    auto tagged = textClip(QStringLiteral("other"), std::nullopt, 20);
    tagged.tags = QStringLiteral("x,needle");
    auto secret = textClip(QStringLiteral("needle secret"), std::nullopt, 30, ClipboardItemType::password);
    auto trashed = textClip(QStringLiteral("needle trashed"), std::nullopt, 40);
    auto image = ClipboardItem::create(ClipboardItemType::screenshot, {.imageBytes = QByteArray("i"),
                                                                       .imageFileName = QStringLiteral("needle.png")});
    image.capturedAt = now.addMSecs(-50);
    for (const auto &item : {titled, tagged, secret, trashed, image})
        clips().insertItem(item);
    clips().deleteItem(trashed.id);

    // The trashed clip is left out while the password clip is included; results come newest first.
    EXPECT_EQ(ids(clips().searchItems(QStringLiteral("needle"))), QStringList({titled.id, tagged.id, secret.id, image.id}));
    // The types in the second argument remove those kinds from the results.
    EXPECT_EQ(ids(clips().searchItems(QStringLiteral("needle"), {ClipboardItemType::password, ClipboardItemType::screenshot})),
              QStringList({titled.id, tagged.id}));
}

TEST_F(ClipboardDaoTest, GetItemsByIdsSplitsLongListsAndKeepsInputOrder)
{
    QStringList stored;
    {
        SqlTransaction transaction(database->connection());
        for (int i = 0; i < 2000; ++i) {
            auto item = textClip(QStringLiteral("clip %1").arg(i), std::nullopt, i);
            clips().insertItem(item);
            stored.append(item.id);
        }
        transaction.commit();
    }
    QStringList asked = stored;
    std::reverse(asked.begin(), asked.end());
    asked.insert(5, asked[0]);                  // a duplicate keeps the first position
    asked.insert(100, QStringLiteral("unknown")); // unknown ids are left out

    const int before = database->connection().preparedCount();
    const auto items = clips().getItemsByIds(asked);
    // The 2002 asked ids take exactly three prepared statements, so the lookup splits the list
    // into batches instead of one statement per id or one for all.
    EXPECT_EQ(database->connection().preparedCount() - before, 3);
    QStringList expected = stored;
    std::reverse(expected.begin(), expected.end());
    // The output follows the order asked; the duplicate appears once, at its first position, and
    // the unknown id is dropped, leaving the 2000 stored ids reversed.
    EXPECT_EQ(ids(items), expected);
    EXPECT_TRUE(clips().getItemsByIds({}).isEmpty());
}

TEST_F(ClipboardDaoTest, TogglePinTellsSyncAndAnalyticsAndFailsOnUnknownId)
{
    const auto item = textClip(QStringLiteral("https://pin.me"), std::nullopt, 0, ClipboardItemType::link);
    clips().insertItem(item);
    // Each toggle flips the flag and sends updatePin with the new state, recorded as "1" and then
    // "0".
    clips().togglePin(item.id);
    EXPECT_TRUE(stored(item.id).isPinned);
    clips().togglePin(item.id);
    EXPECT_FALSE(stored(item.id).isPinned);
    EXPECT_EQ(cloud->calls, QStringList({"pin " + item.id + " 1", "pin " + item.id + " 0"}));
    ASSERT_EQ(analytics->events.size(), 2);
    EXPECT_EQ(analytics->events[0].first, QStringLiteral("pin_toggle"));
    // The pin event carries the new state and the clip type by its stored name, here "link".
    EXPECT_EQ(analytics->events[0].second, QVariantMap({{"pinned", true}, {"type", "link"}}));
    // Unlike updateContent below, toggling an unknown id throws DatabaseError.
    EXPECT_THROW(clips().togglePin(QStringLiteral("missing")), DatabaseError);

    clips().moveToVault(item.id);
    EXPECT_TRUE(stored(item.id).isVaultItem);
    EXPECT_EQ(analytics->events.last(), qMakePair(QStringLiteral("vault_toggle"), QVariantMap({{"vaulted", true}})));
}

TEST_F(ClipboardDaoTest, SingleFieldUpdates)
{
    const auto item = textClip(QStringLiteral("#ff0000"));
    clips().insertItem(item);
    // Setting colorCode keeps the colour hex and drops the language argument.
    clips().updateType(item.id, ClipboardItemType::colorCode, QStringLiteral("#ff0000"), QStringLiteral("rust"));
    auto row = stored(item.id);
    EXPECT_EQ(row.type, ClipboardItemType::colorCode);
    EXPECT_EQ(row.colorHex, QStringLiteral("#ff0000"));
    EXPECT_FALSE(row.detectedLanguage);
    // Switching to codeSnippet clears the colour hex and keeps the language, so each type holds
    // only its own extra field.
    clips().updateType(item.id, ClipboardItemType::codeSnippet, QStringLiteral("#ff0000"), QStringLiteral("rust"));
    row = stored(item.id);
    EXPECT_FALSE(row.colorHex);
    EXPECT_EQ(row.detectedLanguage, QStringLiteral("rust"));

    // std::nullopt leaves the description unset.
    clips().updateOgData(item.id, QStringLiteral("T"), std::nullopt);
    clips().updateTags(item.id, QStringLiteral("a, b"));
    clips().updateContent(item.id, QStringLiteral("new text"));
    clips().markQuickSearchPasted(item.id);
    row = stored(item.id);
    EXPECT_EQ(row.ogTitle, QStringLiteral("T"));
    EXPECT_FALSE(row.ogDescription);
    // tagList splits "a, b" at the comma and trims each part, giving two tags.
    EXPECT_EQ(row.tagList(), QStringList({"a", "b"}));
    EXPECT_EQ(row.textContent, QStringLiteral("new text"));
    // markQuickSearchPasted stamps lastPastedAt from the clock.
    EXPECT_EQ(row.lastPastedAt, now);
    // updateContent on an unknown id does nothing and does not throw.
    EXPECT_NO_THROW(clips().updateContent(QStringLiteral("missing"), QStringLiteral("x")));
}

TEST_F(ClipboardDaoTest, DuplicateCopiesRowsAndImageFiles)
{
    auto image = ClipboardItem::create(ClipboardItemType::image, {.imageBytes = QByteArray("pixels")});
    image.isPinned = true;
    auto vanished = ClipboardItem::create(ClipboardItemType::image, {.imageBytes = QByteArray("gone")});
    auto text = textClip(QStringLiteral("copy me"));
    text.tags = QStringLiteral("t");
    text.lastPastedAt = now;
    for (const auto &item : {image, vanished, text})
        clips().insertItem(item);
    const QString vanishedPath = *stored(vanished.id).imagePath;
    // The second image's file is removed outside the store to see how duplicating treats a missing
    // file.
    QFile::remove(vanishedPath);
    clips().deleteItem(text.id);

    now = now.addSecs(60);
    // Each of the three ids gets a copy, including the trashed text and the image whose file is
    // gone; an empty list copies nothing.
    EXPECT_EQ(clips().duplicateItems({image.id, vanished.id, text.id}, QStringLiteral("board")), 3);
    EXPECT_EQ(clips().duplicateItems({}, std::nullopt), 0);

    const auto copies = clips().getItemsForBulkSelection({.boardId = QStringLiteral("board")});
    ASSERT_EQ(copies.size(), 3);
    for (const auto &copy : copies) {
        // Copies start fresh: not pinned, not in the vault, not trashed, never pasted, captured
        // now, and placed on the given board.
        EXPECT_FALSE(copy.isPinned || copy.isVaultItem || copy.deletedAt || copy.lastPastedAt);
        EXPECT_EQ(copy.capturedAt, now);
        if (copy.type == ClipboardItemType::plainText) {
            EXPECT_EQ(copy.textContent, text.textContent);
            EXPECT_EQ(copy.tags, text.tags);
        } else if (copy.imagePath == vanishedPath) {
            // With its file missing, the copy keeps the original path instead of getting a file of
            // its own.
            EXPECT_NE(copy.id, vanished.id); // the copy points at the same missing file
        } else {
            EXPECT_EQ(ImageStorage::loadImage(*copy.imagePath), QByteArray("pixels"));
            // An image whose file exists gets its own file, named after the new id.
            EXPECT_TRUE(copy.imagePath->endsWith(copy.id + QStringLiteral(".png")));
        }
    }
}

TEST_F(ClipboardDaoTest, PermanentBatchDeleteRemovesRowsAndFiles)
{
    const auto a = ClipboardItem::create(ClipboardItemType::image, {.imageBytes = QByteArray("a")});
    const auto b = textClip(QStringLiteral("b"));
    const auto c = textClip(QStringLiteral("c"));
    for (const auto &item : {a, b, c})
        clips().insertItem(item);
    const QString path = *stored(a.id).imagePath;
    clips().permanentlyDeleteItems({a.id, b.id});
    // An empty list is a no-op.
    clips().permanentlyDeleteItems({});
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(activeTexts(), QStringList{"c"});
}

TEST_F(ClipboardDaoTest, UpsertRemoteItemMergesWithoutLocalOnlyFields)
{
    auto local = ClipboardItem::create(ClipboardItemType::image, {.imageBytes = QByteArray("img")});
    local.isVaultItem = true;
    clips().insertItem(local);
    clips().deleteItem(local.id);

    const auto remote = local.copyWith({.type = ClipboardItemType::screenshot,
                                        .textContent = QStringLiteral("remote text"),
                                        .imageBytes = std::optional<QByteArray>{},
                                        .isPinned = true,
                                        .deletedAt = std::optional<QDateTime>{}});
    // remote has the same id as the trashed local image, so this merges into that row.
    clips().upsertRemoteItem(remote);
    auto row = stored(local.id);
    EXPECT_EQ(row.type, ClipboardItemType::screenshot);
    EXPECT_EQ(row.textContent, QStringLiteral("remote text"));
    EXPECT_TRUE(row.isPinned);
    // The vault flag ends up false even though remote still carries it, as the vault flag is local
    // only.
    EXPECT_FALSE(row.isVaultItem);
    EXPECT_FALSE(row.imagePath);
    EXPECT_TRUE(row.deletedAt); // an existing row keeps its deletion time

    auto fresh = textClip(QStringLiteral("from cloud"));
    fresh.deletedAt = now;
    fresh.recoveryKeyId = QStringLiteral("k");
    // A new row from the cloud keeps its deletion time but does not store the recovery key id.
    clips().upsertRemoteItem(fresh);
    row = stored(fresh.id);
    EXPECT_EQ(row.deletedAt, now);
    EXPECT_FALSE(row.recoveryKeyId);

    // A blank remote clip is not stored, just as with local inserts.
    clips().upsertRemoteItem(textClip(QStringLiteral("   ")));
    EXPECT_EQ(rowCount(), 2);
}

TEST_F(ClipboardDaoTest, ListQueriesAndBulkSelectionFilters)
{
    auto pinned = textClip(QStringLiteral("pinned"), QStringLiteral("b1"), 10);
    pinned.isPinned = true;
    auto vault = textClip(QStringLiteral("vault"), std::nullopt, 20);
    vault.isVaultItem = true;
    auto card = textClip(QStringLiteral("4111 1111 1111 1111"), std::nullopt, 30, ClipboardItemType::creditCard);
    // 40 days old, so it falls outside today's count and outside any selection bounded by start.
    auto link = textClip(QStringLiteral("https://a.b"), QStringLiteral("b1"), 40 * day, ClipboardItemType::link);
    link.sourceApp = QStringLiteral("Browser");
    for (const auto &item : {pinned, vault, card, link})
        clips().insertItem(item);

    // A limit of 2 keeps the two newest clips.
    EXPECT_EQ(ids(clips().watchAllItems(2)->value()), QStringList({pinned.id, vault.id}));
    EXPECT_EQ(ids(clips().watchPinnedItems(500)->value()), QStringList{pinned.id});
    EXPECT_EQ(ids(clips().watchVaultItems(500)->value()), QStringList{vault.id});
    // Hidden covers vault clips and credit card clips; neither shows in the quick search list
    // below.
    EXPECT_EQ(ids(clips().watchHiddenItems(500)->value()), QStringList({vault.id, card.id}));
    EXPECT_EQ(ids(clips().watchItemsByType(ClipboardItemType::link, 500)->value()), QStringList{link.id});
    EXPECT_EQ(ids(clips().watchLatestCopiedForQuickSearch()->value()), QStringList({pinned.id, link.id}));
    // Three of the four clips were captured today; the link is 40 days old.
    EXPECT_EQ(clips().watchTodayCount()->value(), 3);
    EXPECT_EQ(ids(clips().getActiveItemsBySourceApp(QStringLiteral("Browser"))), QStringList{link.id});
    EXPECT_EQ(clips().getAllIds().size(), 4);

    EXPECT_EQ(ids(clips().getItemsForBulkSelection({.notHidden = true})), QStringList({pinned.id, link.id}));
    EXPECT_EQ(ids(clips().getItemsForBulkSelection({.hiddenOnly = true})), QStringList({vault.id, card.id}));
    EXPECT_EQ(ids(clips().getItemsForBulkSelection({.boardId = QStringLiteral("b1"), .pinnedOnly = true})),
              QStringList{pinned.id});
    // Every filter and the query must hold at once: the link passes the type filter but is older
    // than start, so only the card remains.
    EXPECT_EQ(ids(clips().getItemsForBulkSelection({.types = {ClipboardItemType::link, ClipboardItemType::creditCard},
                                                    .start = now.addSecs(-60), .query = QStringLiteral(" 1111 ")})),
              QStringList{card.id});
    // end bounds the capture time from above, so only the 40-day-old link is selected.
    EXPECT_EQ(ids(clips().getItemsForBulkSelection({.end = now.addDays(-1)})), QStringList{link.id});
    // Nothing has been trashed, so the trash filter selects nothing.
    EXPECT_TRUE(clips().getItemsForBulkSelection({.trashed = true}).isEmpty());
}
