/*
 * Presents a board query as a list model keyed by board id: each reload() turns the query's
 * current boards into rows in Role order, and applyRows() matches them to the shown rows by id.
 */
#include "data/local/board_list_model.h"

BoardListModel::BoardListModel(LiveQueryPtr<QList<Board>> source, QObject *parent)
    : KeyedListModel(parent), source_(source)
{
    follow(std::move(source));
}

void BoardListModel::reload()
{
    QList<QString> keys;
    QList<Row> rows;
    for (const auto &board : boards()) {
        keys.append(board.id);
        // A board that was never trashed gets a null deletedAt.
        rows.append({board.id, board.name, board.createdAt,
                     board.deletedAt ? QVariant(*board.deletedAt) : QVariant()});
    }
    applyRows(keys, rows);
}

QHash<int, QByteArray> BoardListModel::roleNames() const
{
    return {{KeyRole, "boardId"}, {IdRole, "id"}, {NameRole, "name"}, {CreatedAtRole, "createdAt"}, {DeletedAtRole, "deletedAt"}};
}
