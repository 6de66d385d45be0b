/*
 * Reads and changes boards and their clips in boards_table and clipboard_items_table. Each watch
 * method returns a LiveQuery given the tables its SELECT reads and a function that reruns it; the
 * function holds a reference to the connection, so the database must outlive it. Changes that
 * touch both tables run in one SqlTransaction so that clips and their board change together;
 * deleting a board only stamps deleted_at, and purgeExpiredBoards later removes boards trashed
 * longer than the trash lifetime.
 */
#include "data/local/board_dao.h"

#include "data/local/app_database.h"
#include "data/local/clipboard_dao.h"
#include "data/local/record_rows.h"

#include <QSet>

using RecordRows::placeholders;

namespace {
const QString boardsTable = QStringLiteral("boards_table");
const QString clipsTable = QStringLiteral("clipboard_items_table");
} // namespace

BoardDao::BoardDao(AppDatabase &database) : database_(database) {}

LiveQueryPtr<QList<Board>> BoardDao::watchBoards(const QString &where, const char *order)
{
    auto &db = database_.connection();
    // where and order are spliced into the SQL as text, so callers pass only fixed strings, as the
    // two wrappers below do; rows come newest first.
    const QString sql =
        QStringLiteral("SELECT * FROM boards_table WHERE %1 ORDER BY %2 DESC").arg(where, QLatin1String(order));
    return std::make_shared<LiveQuery<QList<Board>>>(&db, QSet<QString>{boardsTable}, [&db, sql] {
        auto query = db.prepare(sql);
        QList<Board> boards;
        while (query.next())
            boards.append(RecordRows::readBoard(query));
        return boards;
    });
}

LiveQueryPtr<QList<Board>> BoardDao::watchAllBoards()
{
    return watchBoards(QStringLiteral("deleted_at IS NULL"), "created_at");
}

LiveQueryPtr<QList<Board>> BoardDao::watchTrashedBoards()
{
    return watchBoards(QStringLiteral("deleted_at IS NOT NULL"), "deleted_at");
}

LiveQueryPtr<QHash<QString, int>> BoardDao::watchBoardCounts()
{
    auto &db = database_.connection();
    // Depends only on the clips table: a board with no live clips is simply absent from the map.
    return std::make_shared<LiveQuery<QHash<QString, int>>>(&db, QSet<QString>{clipsTable}, [&db] {
        auto query = db.prepare(QStringLiteral(
            "SELECT board_id, COUNT(*) AS count FROM clipboard_items_table WHERE deleted_at IS NULL AND "
            "board_id IS NOT NULL GROUP BY board_id"));
        QHash<QString, int> counts;
        while (query.next())
            counts.insert(query.text("board_id"), int(query.integer("count")));
        return counts;
    });
}

LiveQueryPtr<QList<ClipboardItem>> BoardDao::watchItemsByBoard(const QString &boardId, int limit)
{
    auto &db = database_.connection();
    // Live clips of the board only, newest captured first, at most limit of them.
    return std::make_shared<LiveQuery<QList<ClipboardItem>>>(&db, QSet<QString>{clipsTable}, [&db, boardId, limit] {
        return RecordRows::selectClips(
            db, RecordRows::newestClips(QStringLiteral("deleted_at IS NULL AND board_id = ?"), QStringLiteral("captured_at")),
            {boardId, limit});
    });
}

Board BoardDao::createBoardWithAvailableName(const QString &rawName)
{
    const QString name = rawName.trimmed();
    if (name.isEmpty())
        throw ArgumentError(QStringLiteral("rawName"), QStringLiteral("Board name cannot be empty"));
    auto &db = database_.connection();
    SqlTransaction transaction(db);
    // Every name, trashed boards included, counts as taken, compared trimmed and without regard to
    // case.
    QSet<QString> taken;
    auto names = db.prepare(QStringLiteral("SELECT name FROM boards_table"));
    while (names.next())
        taken.insert(names.text("name").trimmed().toLower());
    QString candidate = name;
    // "Work" with "work" and "Work (2)" already taken becomes "Work (3)".
    for (int n = 2; taken.contains(candidate.trimmed().toLower()); ++n)
        candidate = name + QStringLiteral(" (%1)").arg(n);
    Board board = Board::create(candidate);
    board.createdAt = database_.now();
    insertBoard(board);
    transaction.commit();
    return board;
}

void BoardDao::insertBoard(const Board &board)
{
    database_.connection().execute(QStringLiteral("INSERT INTO boards_table (id, name, created_at) VALUES (?, ?, ?)"),
                                   {board.id, board.name, board.createdAt});
}

void BoardDao::renameBoard(const QString &boardId, const QString &name)
{
    database_.connection().execute(QStringLiteral("UPDATE boards_table SET name = ? WHERE id = ?"), {name, boardId});
}

void BoardDao::softDeleteBoard(const QString &boardId)
{
    const QDateTime now = database_.now();
    auto &db = database_.connection();
    SqlTransaction transaction(db);
    // The clips get the board's own deleted_at in the same transaction, so they enter the trash
    // together with it.
    db.execute(QStringLiteral("UPDATE clipboard_items_table SET deleted_at = ? WHERE board_id = ?"), {now, boardId});
    db.execute(QStringLiteral("UPDATE boards_table SET deleted_at = ? WHERE id = ?"), {now, boardId});
    transaction.commit();
}

void BoardDao::restoreBoard(const QString &boardId)
{
    auto &db = database_.connection();
    SqlTransaction transaction(db);
    // Every clip of the board is restored together with the board, in one transaction.
    db.execute(QStringLiteral("UPDATE clipboard_items_table SET deleted_at = NULL WHERE board_id = ?"), {boardId});
    db.execute(QStringLiteral("UPDATE boards_table SET deleted_at = NULL WHERE id = ?"), {boardId});
    transaction.commit();
}

void BoardDao::permanentlyDeleteBoard(const QString &boardId)
{
    auto &db = database_.connection();
    SqlTransaction transaction(db);
    // Clips go first through deleteClipsWhere, which is handed the transaction; the board row is
    // removed after them.
    RecordRows::deleteClipsWhere(transaction, db, QStringLiteral("board_id = ?"), {boardId});
    db.execute(QStringLiteral("DELETE FROM boards_table WHERE id = ?"), {boardId});
    transaction.commit();
}

void BoardDao::moveItemsToBoard(const QStringList &clipIds, const std::optional<QString> &boardId)
{
    // With no ids, no transaction is opened.
    if (clipIds.isEmpty())
        return;
    auto &db = database_.connection();
    SqlTransaction transaction(db);
    // Ids are bound in chunks to bound each statement's placeholder count; the board id is the
    // first bound value, followed by that chunk's ids.
    RecordRows::forEachChunk(clipIds, [&](const QStringList &chunk) {
        std::vector<SqlValue> values{boardId};
        values.insert(values.end(), chunk.begin(), chunk.end());
        db.execute(QStringLiteral("UPDATE clipboard_items_table SET board_id = ? WHERE id IN (%1)")
                       .arg(placeholders(chunk.size())),
                   values);
    });
    transaction.commit();
}

void BoardDao::purgeExpiredBoards()
{
    // Cutoff is now minus trashLifetimeSeconds times 1000, in epoch milliseconds; only trashed
    // boards stamped before it are deleted, and their clips are not touched here.
    const qint64 cutoff = database_.now().toMSecsSinceEpoch() - ClipboardDao::trashLifetimeSeconds * 1000;
    database_.connection().execute(
        QStringLiteral("DELETE FROM boards_table WHERE deleted_at IS NOT NULL AND deleted_at < ?"), {cutoff});
}
