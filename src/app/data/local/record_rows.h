#pragma once

#include "data/local/sqlite_connection.h"
#include "features/boards/board.h"
#include "features/clipboard/models/clipboard_item.h"

#include <QList>
#include <QStringList>

// Mapping between rows and records. Rows are read by column name; a stored kind name that names
// no kind makes the row fail to read.
namespace RecordRows {

ClipboardItem readClip(const SqlStatement &row);
Board readBoard(const SqlStatement &row);

// Runs a SELECT of whole clip rows and reads every row.
QList<ClipboardItem> selectClips(SqliteConnection &db, const QString &sql, const std::vector<SqlValue> &values = {});

// "?, ?, ?" for an IN list of n values.
QString placeholders(qsizetype n);
std::vector<SqlValue> values(const QStringList &texts);

// The stored names of the sensitive kinds, as an SQL list: ('creditCard', 'sensitiveData', 'password').
QString sensitiveKindList();

} // namespace RecordRows
