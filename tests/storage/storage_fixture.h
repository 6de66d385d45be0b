#pragma once

#include "data/local/app_database.h"
#include "data/local/board_dao.h"
#include "data/local/clipboard_dao.h"
#include "data/local/sqlite_connection.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

// A database in a private folder, with XDG_DATA_HOME pointed there too (for the image folder) and
// a clock that the test moves.
class StorageTest : public ::testing::Test
{
protected:
    StorageTest()
    {
        savedDataHome_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", dir.path().toUtf8());
        database = std::make_unique<AppDatabase>(dir.filePath(QStringLiteral("test.sqlite")));
        database->setClock([this] { return now; });
    }
    ~StorageTest() override { qputenv("XDG_DATA_HOME", savedDataHome_); }

    ClipboardDao &clips() { return database->clipboardDao(); }
    BoardDao &boards() { return database->boardDao(); }

    // A plain-text clip captured at the given offset (ms) from the fixture's now.
    ClipboardItem textClip(const QString &text, const std::optional<QString> &board = std::nullopt, qint64 ageMs = 0,
                           ClipboardItemType type = ClipboardItemType::plainText)
    {
        ClipboardItem item = ClipboardItem::create(type, {.textContent = text});
        item.capturedAt = now.addMSecs(-ageMs);
        item.boardId = board;
        return item;
    }

    ClipboardItem stored(const QString &id)
    {
        const auto found = clips().getItemsByIds({id});
        EXPECT_EQ(found.size(), 1) << id.toStdString();
        return found.value(0);
    }

    qint64 rowCount(const char *table = "clipboard_items_table")
    {
        auto query = database->connection().prepare(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
        query.next();
        return query.firstInteger();
    }

    static constexpr qint64 day = 86400LL * 1000;

    QTemporaryDir dir;
    QDateTime now = QDateTime::fromMSecsSinceEpoch(1765800000123LL); // a fixed instant in December 2025
    std::unique_ptr<AppDatabase> database;

private:
    QByteArray savedDataHome_;
};

// The ids of clips, in order.
inline QStringList ids(const QList<ClipboardItem> &items)
{
    QStringList result;
    for (const auto &item : items)
        result.append(item.id);
    return result;
}

// The clip table as the first version of the program created it.
inline const QString version1Clips = QStringLiteral(
    R"(CREATE TABLE "clipboard_items_table" ("id" TEXT NOT NULL, "type" TEXT NOT NULL, "text_content" TEXT NULL, )"
    R"("image_path" TEXT NULL, "captured_at" INTEGER NOT NULL, )"
    R"("is_pinned" INTEGER NOT NULL DEFAULT 0 CHECK ("is_pinned" IN (0, 1)), )"
    R"("is_vault_item" INTEGER NOT NULL DEFAULT 0 CHECK ("is_vault_item" IN (0, 1)), )"
    R"("detected_language" TEXT NULL, "color_hex" TEXT NULL, PRIMARY KEY ("id")))");

// Runs SQL on a file through a connection of its own, as an older program version would have.
inline void runSql(const QString &path, const QStringList &statements)
{
    SqliteConnection connection(path);
    for (const auto &sql : statements)
        connection.execute(sql);
}
