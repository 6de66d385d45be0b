/*
 * Makes new boards with a fresh id and the current time, and hashes a board over all four fields.
 */
#include "core/records/board.h"

#include "core/records/clipboard_item.h"
#include "core/records/record_hash.h"

Board Board::create(const QString &name)
{
    return Board{newRecordId(), name, QDateTime::currentDateTime(), std::nullopt};
}

size_t qHash(const Board &b, size_t seed)
{
    return RecordHash(seed).add(b.id).add(b.name).add(b.createdAt).add(b.deletedAt).value();
}
