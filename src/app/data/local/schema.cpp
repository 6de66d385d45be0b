#include "data/local/schema.h"

#include "data/local/sqlite_connection.h"

namespace Schema {
namespace {

const auto boardsTable = QStringLiteral(
    R"(CREATE TABLE IF NOT EXISTS "boards_table" ("id" TEXT NOT NULL, "name" TEXT NOT NULL, )"
    R"("created_at" INTEGER NOT NULL, "deleted_at" INTEGER NULL, PRIMARY KEY ("id")))");

const auto clipsTable = QStringLiteral(
    R"(CREATE TABLE IF NOT EXISTS "clipboard_items_table" ("id" TEXT NOT NULL, "type" TEXT NOT NULL, )"
    R"("text_content" TEXT NULL, "image_path" TEXT NULL, "image_file_name" TEXT NULL, )"
    R"("captured_at" INTEGER NOT NULL, )"
    R"("is_pinned" INTEGER NOT NULL DEFAULT 0 CHECK ("is_pinned" IN (0, 1)), )"
    R"("is_vault_item" INTEGER NOT NULL DEFAULT 0 CHECK ("is_vault_item" IN (0, 1)), )"
    R"("detected_language" TEXT NULL, "color_hex" TEXT NULL, "board_id" TEXT NULL, )"
    R"("source_app" TEXT NULL, "source_url" TEXT NULL, "source_detail" TEXT NULL, )"
    R"("deleted_at" INTEGER NULL, "og_title" TEXT NULL, "og_description" TEXT NULL, )"
    R"("custom_title" TEXT NULL, "tags" TEXT NULL, "last_pasted_at" INTEGER NULL, )"
    R"("recovery_key_id" TEXT NULL, PRIMARY KEY ("id")))");

void addColumn(SqliteConnection &db, const char *table, const char *column, const char *type)
{
    db.execute(QStringLiteral(R"(ALTER TABLE "%1" ADD COLUMN "%2" %3 NULL)")
                   .arg(QLatin1String(table), QLatin1String(column), QLatin1String(type)));
}

bool hasColumn(SqliteConnection &db, const char *table, const char *column)
{
    auto query = db.prepare(QStringLiteral("SELECT 1 FROM pragma_table_info('%1') WHERE name = '%2'")
                                .arg(QLatin1String(table), QLatin1String(column)));
    return query.next();
}

void addColumnIfMissing(SqliteConnection &db, const char *table, const char *column, const char *type)
{
    if (!hasColumn(db, table, column))
        addColumn(db, table, column, type);
}

void upgrade(SqliteConnection &db, int from)
{
    const char *clips = "clipboard_items_table";
    if (from < 2) {
        db.execute(boardsTable);
        addColumn(db, clips, "board_id", "TEXT");
    }
    if (from < 3) {
        addColumn(db, clips, "source_app", "TEXT");
        addColumn(db, clips, "source_url", "TEXT");
    }
    if (from < 4)
        addColumn(db, clips, "source_detail", "TEXT");
    if (from < 5)
        addColumn(db, clips, "deleted_at", "INTEGER");
    if (from < 6) {
        addColumn(db, clips, "og_title", "TEXT");
        addColumn(db, clips, "og_description", "TEXT");
    }
    if (from < 7) {
        addColumn(db, clips, "custom_title", "TEXT");
        addColumn(db, clips, "tags", "TEXT");
    }
    if (from < 8)
        addColumnIfMissing(db, "boards_table", "deleted_at", "INTEGER");
    if (from < 9) {
        addColumnIfMissing(db, clips, "image_file_name", "TEXT");
        db.execute(QStringLiteral(
            "UPDATE clipboard_items_table SET image_file_name = source_detail WHERE type IN ('image', "
            "'screenshot') AND source_detail IS NOT NULL AND image_file_name IS NULL"));
    }
    if (from < 10)
        addColumnIfMissing(db, clips, "last_pasted_at", "INTEGER");
    if (from < 11)
        addColumnIfMissing(db, clips, "recovery_key_id", "TEXT");
}

} // namespace

int userVersion(SqliteConnection &connection)
{
    auto query = connection.prepare(QStringLiteral("PRAGMA user_version"));
    query.next();
    return int(query.firstInteger());
}

void migrate(SqliteConnection &db)
{
    // One write transaction: a failed step leaves the file as it was, and when both engines open
    // an old file at once the second one waits and then finds it already upgraded.
    SqlTransaction transaction(db);
    const int from = userVersion(db);
    if (from == 0) {
        db.execute(boardsTable);
        db.execute(clipsTable);
    } else {
        upgrade(db, from);
    }
    if (from != version)
        db.execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
    transaction.commit();
}

} // namespace Schema
