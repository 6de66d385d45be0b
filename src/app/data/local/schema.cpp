#include "data/local/schema.h"

#include "core/records/clip_fields.h"
#include "data/local/sqlite_connection.h"

#include <algorithm>
#include <array>

namespace Schema {
namespace {

struct Column
{
    const char *name;
    const char *declaration;
    // The schema version that added the column.
    int since;
};

const char *const clipsTable = "clipboard_items_table";
const char *const boardsTable = "boards_table";

// In the order of a new file's table.
constexpr auto clipColumns = [] {
    std::array<Column, std::size(::clipColumns)> columns{};
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i] = Column{::clipColumns[i].name, ::clipColumns[i].declaration, ::clipColumns[i].since};
    return columns;
}();

constexpr std::array boardColumns{
    Column{"id", "TEXT NOT NULL", 2},
    Column{"name", "TEXT NOT NULL", 2},
    Column{"created_at", "INTEGER NOT NULL", 2},
    Column{"deleted_at", "INTEGER NULL", 8},
};

// The columns a search looks in; the trigram index covers exactly these.
constexpr std::array searchedColumns{"text_content", "image_file_name", "source_detail", "og_title",
                                     "og_description", "custom_title", "tags"};

template <size_t N>
QString createTable(const char *table, const std::array<Column, N> &columns)
{
    QStringList parts;
    for (const auto &column : columns)
        parts.append(QStringLiteral(R"("%1" %2)").arg(QLatin1String(column.name), QLatin1String(column.declaration)));
    parts.append(QStringLiteral(R"(PRIMARY KEY ("id"))"));
    return QStringLiteral(R"(CREATE TABLE IF NOT EXISTS "%1" (%2))").arg(QLatin1String(table), parts.join(u", "));
}

bool hasTable(SqliteConnection &db, const char *name)
{
    auto query = db.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ?"));
    query.bind({name});
    return query.next();
}

QStringList columnNames(SqliteConnection &db, const char *table)
{
    auto query = db.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    query.bind({table});
    QStringList names;
    while (query.next())
        names.append(query.text("name"));
    return names;
}

// Adds the columns a table lacks, oldest first. A missing column that must hold a value in every
// row cannot be added to rows that exist: such a file is refused.
template <size_t N>
void addMissingColumns(SqliteConnection &db, const char *table, std::array<Column, N> columns)
{
    std::stable_sort(columns.begin(), columns.end(), [](const Column &a, const Column &b) { return a.since < b.since; });
    const QStringList present = columnNames(db, table);
    for (const auto &column : columns) {
        if (present.contains(QLatin1String(column.name)))
            continue;
        if (QByteArray(column.declaration).contains("NOT NULL"))
            throw DatabaseError(QStringLiteral("%1: the table %2 lacks its column %3 (%4)")
                                    .arg(db.path(), QLatin1String(table), QLatin1String(column.name),
                                         QStringLiteral("it cannot be upgraded"))
                                    .toStdString());
        db.execute(QStringLiteral(R"(ALTER TABLE "%1" ADD COLUMN "%2" %3)")
                       .arg(QLatin1String(table), QLatin1String(column.name), QLatin1String(column.declaration)));
    }
}

void upgrade(SqliteConnection &db, int from)
{
    db.execute(createTable(boardsTable, boardColumns));
    addMissingColumns(db, clipsTable, clipColumns);
    addMissingColumns(db, boardsTable, boardColumns);
    if (from < 9) {
        // Version 9 moved the file name of image clips out of source_detail.
        db.execute(QStringLiteral(
            "UPDATE clipboard_items_table SET image_file_name = source_detail WHERE type IN ('image', "
            "'screenshot') AND source_detail IS NOT NULL AND image_file_name IS NULL"));
    }
}

QString columnList(const char *prefix)
{
    QStringList names;
    for (const char *column : searchedColumns)
        names.append(QLatin1String(prefix) + QLatin1String(column));
    return names.join(u", ");
}

// A trigram index that only finds candidates (no positions are kept: detail=none); the exact rule
// is applied to them. It reads its text from the clip table and is kept current by triggers.
void createIndexes(SqliteConnection &db)
{
    db.execute(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS clipboard_items_captured_at ON clipboard_items_table (captured_at)"));
    // A file that lacks a searched column (a current-version file written without it) is searched
    // by reading every row.
    if (hasSearchIndex(db) || !missingColumns(db).isEmpty())
        return;
    const QString columns = columnList("");
    const QString oldValues = QStringLiteral("'delete', old.rowid, ") + columnList("old.");
    const QString newValues = QStringLiteral("new.rowid, ") + columnList("new.");
    db.execute(QStringLiteral("CREATE VIRTUAL TABLE clip_search USING fts5(%1, content='clipboard_items_table', "
                              "tokenize='trigram', detail='none')")
                   .arg(columns));
    db.execute(QStringLiteral("CREATE TRIGGER clip_search_insert AFTER INSERT ON clipboard_items_table BEGIN "
                              "INSERT INTO clip_search (rowid, %1) VALUES (%2); END")
                   .arg(columns, newValues));
    db.execute(QStringLiteral("CREATE TRIGGER clip_search_delete AFTER DELETE ON clipboard_items_table BEGIN "
                              "INSERT INTO clip_search (clip_search, rowid, %1) VALUES (%2); END")
                   .arg(columns, oldValues));
    db.execute(QStringLiteral("CREATE TRIGGER clip_search_update AFTER UPDATE OF %1 ON clipboard_items_table BEGIN "
                              "INSERT INTO clip_search (clip_search, rowid, %1) VALUES (%2); "
                              "INSERT INTO clip_search (rowid, %1) VALUES (%3); END")
                   .arg(columns, oldValues, newValues));
    db.execute(QStringLiteral("INSERT INTO clip_search (clip_search) VALUES ('rebuild')"));
}

} // namespace

int userVersion(SqliteConnection &connection)
{
    auto query = connection.prepare(QStringLiteral("PRAGMA user_version"));
    query.next();
    return int(query.firstInteger());
}

QStringList missingColumns(SqliteConnection &db)
{
    QStringList missing;
    const auto check = [&](const char *table, const auto &columns) {
        const QStringList present = columnNames(db, table);
        for (const auto &column : columns) {
            if (!present.contains(QLatin1String(column.name)))
                missing.append(QLatin1String(table) + u'.' + QLatin1String(column.name));
        }
    };
    check(clipsTable, clipColumns);
    check(boardsTable, boardColumns);
    return missing;
}

bool hasSearchIndex(SqliteConnection &db)
{
    // The index is only trusted with all three triggers that keep it current.
    auto query = db.prepare(QStringLiteral(
        "SELECT COUNT(*) FROM sqlite_master WHERE name IN ('clip_search', 'clip_search_insert', "
        "'clip_search_delete', 'clip_search_update')"));
    query.next();
    return query.firstInteger() == 4;
}

void migrate(SqliteConnection &db)
{
    // One write transaction: a failed step leaves the file as it was, and when both engines open
    // an old file at once the second one waits and then finds it already upgraded.
    SqlTransaction transaction(db);
    const int from = userVersion(db);
    if (from > version)
        return;
    if (from == 0 && !hasTable(db, clipsTable)) {
        db.execute(createTable(boardsTable, boardColumns));
        db.execute(createTable(clipsTable, clipColumns));
    } else if (from < version) {
        // A version-0 file that holds a clip table was written by the first version.
        upgrade(db, std::max(from, 1));
    }
    createIndexes(db);
    if (from != version)
        db.execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
    transaction.commit();
}

} // namespace Schema
