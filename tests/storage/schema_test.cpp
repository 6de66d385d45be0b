/*
 * Tests schema creation, migration and version handling. A new file must get exactly two tables,
 * their indexes and the search triggers, stamped version 11. Files at versions 0, 1, 4 and 7 are
 * upgraded to the same columns with their rows kept and indexed. A file already stamped 11 runs no
 * step. A newer file is opened read-only and left byte for byte unchanged; it is refused for
 * writing commands or when it lacks a column. The remaining tests cover a round trip at
 * millisecond precision, an unknown stored type and an unopenable path.
 */
#include "storage_fixture.h"

#include "data/local/schema.h"

#include <QFile>

namespace {

QStringList columnNames(SqliteConnection &db, const char *table)
{
    auto query = db.prepare(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(QLatin1String(table)));
    QStringList names;
    while (query.next())
        names.append(query.text("name"));
    return names;
}

// name:type:notnull:default:pk for every column.
QStringList columnDefinitions(SqliteConnection &db, const char *table)
{
    // "notnull" is quoted because it is an SQL keyword. A missing default prints as "-".
    auto query = db.prepare(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('%1')")
                                .arg(QLatin1String(table)));
    QStringList definitions;
    while (query.next())
        definitions.append(QStringLiteral("%1:%2:%3:%4:%5")
                               .arg(query.text("name"), query.text("type"), QString::number(query.integer("notnull")),
                                    query.optText("dflt_value").value_or(QStringLiteral("-")),
                                    QString::number(query.integer("pk"))));
    return definitions;
}

// Columns in the order an upgrade leaves them. image_file_name and the later columns are appended,
// whereas a new file puts image_file_name right after image_path.
const QStringList upgradedClipColumns = {
    "id", "type", "text_content", "image_path", "captured_at", "is_pinned", "is_vault_item", "detected_language",
    "color_hex", "board_id", "source_app", "source_url", "source_detail", "deleted_at", "og_title", "og_description",
    "custom_title", "tags", "image_file_name", "last_pasted_at", "recovery_key_id"};

} // namespace

TEST_F(StorageTest, NewFileHasBothTablesExactlyAndVersion11)
{
    auto &db = database->connection();
    // A new file is stamped with the current version straight away.
    EXPECT_EQ(Schema::userVersion(db), 11);
    // Only id is a primary key. Ids, names, types and capture times are NOT NULL; every other
    // column may be null.
    EXPECT_EQ(columnDefinitions(db, "boards_table"),
              QStringList({"id:TEXT:1:-:1", "name:TEXT:1:-:0", "created_at:INTEGER:1:-:0", "deleted_at:INTEGER:0:-:0"}));
    EXPECT_EQ(columnDefinitions(db, "clipboard_items_table"),
              QStringList({"id:TEXT:1:-:1", "type:TEXT:1:-:0", "text_content:TEXT:0:-:0", "image_path:TEXT:0:-:0",
                           "image_file_name:TEXT:0:-:0", "captured_at:INTEGER:1:-:0", "is_pinned:INTEGER:1:0:0",
                           "is_vault_item:INTEGER:1:0:0", "detected_language:TEXT:0:-:0", "color_hex:TEXT:0:-:0",
                           "board_id:TEXT:0:-:0", "source_app:TEXT:0:-:0", "source_url:TEXT:0:-:0",
                           "source_detail:TEXT:0:-:0", "deleted_at:INTEGER:0:-:0", "og_title:TEXT:0:-:0",
                           "og_description:TEXT:0:-:0", "custom_title:TEXT:0:-:0", "tags:TEXT:0:-:0",
                           "last_pasted_at:INTEGER:0:-:0", "recovery_key_id:TEXT:0:-:0"}));
    // Two tables, plus the indexes that no program needs to know: the capture-time index and the
    // trigram search index with the three triggers that keep it current.
    auto objects = db.prepare(QStringLiteral("SELECT type || ' ' || name FROM sqlite_master WHERE sql IS NOT NULL "
                                             "AND name NOT IN ('clip_search_data', 'clip_search_idx', "
                                             "'clip_search_config', 'clip_search_docsize') ORDER BY 1"));
    // The excluded names are the full-text index's internal tables. What remains is the one index,
    // the two data tables, the search table and its three triggers.
    QStringList names;
    while (objects.next())
        names.append(objects.text("type || ' ' || name"));
    EXPECT_EQ(names, QStringList({"index clipboard_items_captured_at", "table boards_table", "table clip_search",
                                  "table clipboard_items_table", "trigger clip_search_delete",
                                  "trigger clip_search_insert", "trigger clip_search_update"}));

    // An insert that leaves out the two flags must get 0 for both from the column defaults.
    db.execute(QStringLiteral("INSERT INTO clipboard_items_table (id, type, captured_at) VALUES ('a', 'plainText', 1)"));
    auto row = db.prepare(QStringLiteral("SELECT is_pinned, is_vault_item FROM clipboard_items_table"));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.integer("is_pinned"), 0);
    EXPECT_EQ(row.integer("is_vault_item"), 0);
    // The schema refuses is_pinned = 2 with DatabaseError even though the column is NOT NULL with
    // a default.
    EXPECT_THROW(db.execute(QStringLiteral(
                     "INSERT INTO clipboard_items_table (id, type, captured_at, is_pinned) VALUES ('b', 'plainText', 1, 2)")),
                 DatabaseError);
}

TEST_F(StorageTest, Version1FileIsUpgradedThroughEveryStep)
{
    const QString path = dir.filePath(QStringLiteral("v1.sqlite"));
    // Stamping the version-1 table with user_version 1 makes opening run every upgrade step up to
    // 11.
    runSql(path, {version1Clips,
                  "INSERT INTO clipboard_items_table (id, type, text_content, captured_at) VALUES ('c1', 'plainText', 'old', 5)",
                  "PRAGMA user_version = 1"});

    AppDatabase old(path);
    auto &db = old.connection();
    EXPECT_EQ(Schema::userVersion(db), 11);
    EXPECT_EQ(columnNames(db, "clipboard_items_table"), upgradedClipColumns);
    EXPECT_EQ(columnNames(db, "boards_table"), QStringList({"id", "name", "created_at", "deleted_at"}));

    const auto items = old.clipboardDao().getItemsByIds({QStringLiteral("c1")});
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].textContent, QStringLiteral("old"));
    // The stored 5 comes back as 5 ms after the epoch, so captured_at holds milliseconds.
    EXPECT_EQ(items[0].capturedAt.toMSecsSinceEpoch(), 5);
    EXPECT_FALSE(items[0].recoveryKeyId || items[0].boardId || items[0].deletedAt);
}

TEST_F(StorageTest, Version7FileGainsLateColumnsAndCopiesImageFileNames)
{
    const QString path = dir.filePath(QStringLiteral("v7.sqlite"));
    // Builds a version-7 layout by hand: a boards table without deleted_at, and clip columns up to
    // tags.
    QStringList sql{version1Clips,
                    R"(CREATE TABLE "boards_table" ("id" TEXT NOT NULL, "name" TEXT NOT NULL, "created_at" INTEGER NOT NULL, PRIMARY KEY ("id")))"};
    for (const char *column : {"board_id", "source_app", "source_url", "source_detail", "deleted_at", "og_title",
                               "og_description", "custom_title", "tags"}) {
        // Among these, only deleted_at is an integer column.
        const bool integer = QByteArray(column) == "deleted_at";
        sql.append(QStringLiteral(R"(ALTER TABLE "clipboard_items_table" ADD COLUMN "%1" %2 NULL)")
                       .arg(QLatin1String(column), integer ? QStringLiteral("INTEGER") : QStringLiteral("TEXT")));
    }
    // Two image rows carry a file name in source_detail, one image row has none, and one text row
    // has an unrelated detail.
    sql += QStringList{
        "INSERT INTO boards_table VALUES ('b1', 'Work', 1)",
        "INSERT INTO clipboard_items_table (id, type, captured_at, source_detail) VALUES ('img', 'image', 1, 'photo.png')",
        "INSERT INTO clipboard_items_table (id, type, captured_at, source_detail) VALUES ('shot', 'screenshot', 2, 'Screenshot 1.png')",
        "INSERT INTO clipboard_items_table (id, type, captured_at) VALUES ('bare', 'image', 3)",
        "INSERT INTO clipboard_items_table (id, type, text_content, captured_at, source_detail) VALUES ('txt', 'plainText', 'x', 4, 'detail')",
        "PRAGMA user_version = 7"};
    runSql(path, sql);

    AppDatabase old(path);
    auto &db = old.connection();
    EXPECT_EQ(Schema::userVersion(db), 11);
    EXPECT_EQ(columnNames(db, "clipboard_items_table"), upgradedClipColumns);
    EXPECT_EQ(columnNames(db, "boards_table"), QStringList({"id", "name", "created_at", "deleted_at"}));

    // The checks below assume the results come back in the order of the ids asked for.
    const auto items = old.clipboardDao().getItemsByIds({"img", "shot", "bare", "txt"});
    ASSERT_EQ(items.size(), 4);
    // The upgrade copied source_detail into image_file_name for the image and screenshot rows. The
    // text row gets no file name and keeps its sourceDetail.
    EXPECT_EQ(items[0].imageFileName, QStringLiteral("photo.png"));
    EXPECT_EQ(items[1].imageFileName, QStringLiteral("Screenshot 1.png"));
    EXPECT_FALSE(items[2].imageFileName);
    EXPECT_FALSE(items[3].imageFileName);
    EXPECT_EQ(items[3].sourceDetail, QStringLiteral("detail"));
    // The boards row written before the upgrade survives it.
    auto boards = old.boardDao().watchAllBoards();
    ASSERT_EQ(boards->value().size(), 1);
    EXPECT_EQ(boards->value()[0].name, QStringLiteral("Work"));
}

TEST_F(StorageTest, CurrentFileRunsNoUpgradeStep)
{
    // The file lacks columns a real upgrade would add: it must stay lacking.
    const QString path = dir.filePath(QStringLiteral("v11.sqlite"));
    // A version-1 table stamped 11: opening must trust the stamp and add nothing.
    runSql(path, {version1Clips, QStringLiteral("PRAGMA user_version = 11")});
    AppDatabase file(path);
    auto &db = file.connection();
    EXPECT_EQ(Schema::userVersion(db), 11);
    // The table still has only the nine columns of the version-1 layout.
    EXPECT_EQ(columnNames(db, "clipboard_items_table").size(), 9);
}

// The upgrade must add whatever columns are missing whatever is already present. A version-4 file
// that already holds later columns must not fail on them, and a version-0 file that already holds
// a table must be upgraded, not recreated.
TEST_F(StorageTest, OlderFilesHoldingLaterColumnsAreUpgradedNotStamped)
{
    struct Case
    {
        const char *what;
        int version;
        QStringList laterColumns;
    };
    const Case cases[] = {
        {"version 4 with columns of versions 5 to 11", 4,
         {R"("board_id" TEXT NULL)", R"("source_app" TEXT NULL)", R"("source_url" TEXT NULL)",
          R"("source_detail" TEXT NULL)", R"("deleted_at" INTEGER NULL)", R"("og_title" TEXT NULL)",
          R"("recovery_key_id" TEXT NULL)", R"("last_pasted_at" INTEGER NULL)"}},
        {"version 0 holding the first version's table", 0, {}},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(QStringLiteral("v%1.sqlite").arg(c.version));
        QStringList sql{version1Clips};
        for (const auto &column : c.laterColumns)
            sql.append(QStringLiteral(R"(ALTER TABLE "clipboard_items_table" ADD COLUMN %1)").arg(column));
        sql.append("INSERT INTO clipboard_items_table (id, type, text_content, captured_at) VALUES ('c1', 'plainText', 'kept', 5)");
        sql.append(QStringLiteral("PRAGMA user_version = %1").arg(c.version));
        runSql(path, sql);

        AppDatabase file(path);
        auto &db = file.connection();
        EXPECT_EQ(Schema::userVersion(db), 11) << c.what;
        QStringList columns = columnNames(db, "clipboard_items_table");
        // Sorting is needed because columns that already existed change the order in which the
        // others are appended.
        columns.sort();
        QStringList expected = upgradedClipColumns;
        expected.sort();
        EXPECT_EQ(columns, expected) << c.what;
        EXPECT_EQ(columnNames(db, "boards_table"), QStringList({"id", "name", "created_at", "deleted_at"})) << c.what;
        // After the upgrade, the schema reports no missing columns.
        EXPECT_TRUE(Schema::missingColumns(db).isEmpty()) << c.what;
        const auto items = file.clipboardDao().getItemsByIds({QStringLiteral("c1")});
        ASSERT_EQ(items.size(), 1) << c.what;
        EXPECT_EQ(items[0].textContent, QStringLiteral("kept")) << c.what;
        EXPECT_EQ(file.clipboardDao().searchItems(QStringLiteral("kept")).size(), 1) << c.what; // indexed on upgrade
    }
}

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // An unreadable file yields an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file of the current layout, with one clip, stamped with a later version and fully written
// back (nothing left in its log).
void writeNewerFile(const QString &path, const QStringList &extraSql = {})
{
    {
        // This scope closes the writing engine before the raw connection below opens the file.
        AppDatabase newer(path);
        newer.clipboardDao().insertItem(
            ClipboardItem::create(ClipboardItemType::plainText, {.textContent = QStringLiteral("from the future")}));
        for (const auto &sql : extraSql)
            newer.connection().execute(sql);
        // The version is stamped last, after the clip and any extra SQL went in under the current
        // layout.
        newer.connection().execute(QStringLiteral("PRAGMA user_version = 99"));
    }
    SqliteConnection raw(path);
    // Leaving the journal mode of the file on a fresh connection writes everything into the main
    // file. The byte comparisons below then see the whole database.
    raw.execute(QStringLiteral("PRAGMA journal_mode = DELETE"));
}

} // namespace

TEST_F(StorageTest, NewerFilesAreReadButNeverWritten)
{
    const QString path = dir.filePath(QStringLiteral("v99.sqlite"));
    writeNewerFile(path);
    // A snapshot of the file that every later step is compared against.
    const QByteArray before = fileBytes(path);

    struct Case
    {
        const char *what;
        AppDatabase::Use use;
    };
    // Both the reading command and the app open a newer file read-only. They can list and search
    // it, but an insert throws.
    for (const Case c : {Case{"reading command", AppDatabase::Use::readingCommand}, Case{"app", AppDatabase::Use::app}}) {
        AppDatabase file(path, c.use);
        EXPECT_EQ(Schema::userVersion(file.connection()), 99) << c.what;
        EXPECT_TRUE(file.connection().isReadOnly()) << c.what;
        ASSERT_EQ(file.clipboardDao().watchAllItems(10)->value().size(), 1) << c.what;
        EXPECT_EQ(file.clipboardDao().searchItems(QStringLiteral("future")).size(), 1) << c.what;
        EXPECT_THROW(file.clipboardDao().insertItem(textClip(QStringLiteral("new text"))), DatabaseError) << c.what;
    }
    EXPECT_EQ(fileBytes(path), before);

    // A writing command refuses the newer file outright. Its message names the path, the file's
    // version 99 and the supported version 11.
    AppDatabase writer(path, AppDatabase::Use::writingCommand);
    try {
        writer.connection();
        ADD_FAILURE() << "a writing command opened a newer file";
    } catch (const DatabaseError &e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.contains(path) && message.contains("99") && message.contains("11")) << e.what();
    }
    EXPECT_EQ(fileBytes(path), before);
}

TEST_F(StorageTest, NewerFilesLackingColumnsAreRefusedNamingBothVersions)
{
    const QString path = dir.filePath(QStringLiteral("v99.sqlite"));
    // Removes the search index and the tags column, so the newer file lacks a column this build
    // reads.
    writeNewerFile(path, {QStringLiteral("DROP TRIGGER clip_search_insert"), QStringLiteral("DROP TRIGGER clip_search_delete"),
                          QStringLiteral("DROP TRIGGER clip_search_update"), QStringLiteral("DROP TABLE clip_search"),
                          QStringLiteral("ALTER TABLE clipboard_items_table DROP COLUMN tags")});
    const QByteArray before = fileBytes(path);
    AppDatabase file(path, AppDatabase::Use::readingCommand);
    try {
        file.connection();
        ADD_FAILURE() << "a newer file without its columns was opened";
    } catch (const DatabaseError &e) {
        const QString message = QString::fromUtf8(e.what());
        // The message also names the missing column as table.column.
        EXPECT_TRUE(message.contains(path) && message.contains("99") && message.contains("11")
                    && message.contains("clipboard_items_table.tags"))
            << e.what();
    }
    EXPECT_EQ(fileBytes(path), before);
}

TEST_F(StorageTest, UnknownStoredKindFailsTheRead)
{
    // A raw insert stores 'Text', which is not one of the stored type names.
    database->connection().execute(
        QStringLiteral("INSERT INTO clipboard_items_table (id, type, captured_at) VALUES ('odd', 'Text', 1)"));
    EXPECT_THROW(clips().getItemsByIds({QStringLiteral("odd")}), DatabaseError);
}

TEST_F(StorageTest, RecordsSurviveARoundTripAtMillisecondPrecision)
{
    // Sets most optional fields so the round trip covers them.
    auto item = textClip(QStringLiteral("round trip"), QStringLiteral("board"));
    item.type = ClipboardItemType::codeSnippet;
    item.detectedLanguage = QStringLiteral("rust");
    item.isVaultItem = true;
    item.sourceApp = QStringLiteral("Editor");
    item.sourceUrl = QStringLiteral("https://example.org");
    item.tags = QStringLiteral("a,b");
    item.customTitle = QStringLiteral("Title");
    item.lastPastedAt = now.addDays(-1);
    ASSERT_TRUE(clips().insertItem(item));
    // The record read back compares equal field by field, dates by instant.
    EXPECT_EQ(stored(item.id), item);

    auto row = database->connection().prepare(QStringLiteral("SELECT type, captured_at FROM clipboard_items_table"));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.text("type"), QStringLiteral("codeSnippet"));
    // The type is stored by its name, and the capture time as an integer count of milliseconds
    // since the epoch.
    EXPECT_EQ(row.integer("captured_at"), now.toMSecsSinceEpoch());
}

TEST_F(StorageTest, AnUnopenableFileFailsTheFirstStatement)
{
    // The parent folder does not exist. Constructing succeeds, and the failure comes from the
    // first connection() call.
    AppDatabase missing(dir.filePath(QStringLiteral("no/such/folder/x.sqlite")));
    EXPECT_THROW(missing.connection(), DatabaseError);
}
