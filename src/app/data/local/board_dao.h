#pragma once

#include "core/records/board.h"
#include "core/records/clipboard_item.h"
#include "data/local/live_query.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <stdexcept>

class AppDatabase;

// A wrong argument; names the argument, as "rawName".
class ArgumentError : public std::invalid_argument
{
public:
    ArgumentError(QString name, const QString &message)
        : std::invalid_argument(message.toStdString()), name_(std::move(name))
    {
    }
    const QString &name() const { return name_; }

private:
    QString name_;
};

// Boards and the board membership of clips. Boards are trashed and restored with their clips.
class BoardDao
{
public:

    explicit BoardDao(AppDatabase &database);

    LiveQueryPtr<QList<Board>> watchAllBoards();
    LiveQueryPtr<QList<Board>> watchTrashedBoards();
    // Board id -> number of active clips; boards without active clips have no entry.
    LiveQueryPtr<QHash<QString, int>> watchBoardCounts();
    LiveQueryPtr<QList<ClipboardItem>> watchItemsByBoard(const QString &boardId, int limit);

    // A board named after the trimmed name, numbered "Name (2)", "Name (3)", ... when a board
    // (active or trashed) already has that name in any letter case. Throws ArgumentError on a
    // blank name.
    Board createBoardWithAvailableName(const QString &rawName);
    void insertBoard(const Board &board);
    void renameBoard(const QString &boardId, const QString &name);
    void softDeleteBoard(const QString &boardId);
    void restoreBoard(const QString &boardId);
    void permanentlyDeleteBoard(const QString &boardId);
    void moveItemsToBoard(const QStringList &clipIds, const std::optional<QString> &boardId);
    void purgeExpiredBoards();

private:
    LiveQueryPtr<QList<Board>> watchBoards(const QString &where, const char *order);

    AppDatabase &database_;
};
