#pragma once

#include "core/records/board.h"
#include "core/records/clipboard_item.h"
#include "data/local/sqlite_connection.h"

#include <QList>
#include <QStringList>

#include <functional>

// Mapping between rows and records, and the row work the DAOs share. Rows are read by column
// name; a stored kind name that names no kind makes the row fail to read.
namespace RecordRows {

// How much of a text a list reads: enough for every display rule (titles show at most 80
// characters, bodies 100, excerpts 350, a code card its first lines). A longer text is cut here
// and the record marked with textIsPrefix.
inline constexpr int listTextLength = 2000;
// The select list of a clip summary: every column, the text as "text_prefix".
QString summaryColumns();

// Every column of the clip table, in table order, and the values of a clip for them.
QString columnList();
std::vector<SqlValue> rowValues(const ClipboardItem &item);

// A whole clip from a row of all columns, or a summary from a row of summaryColumns().
ClipboardItem readClip(const SqlStatement &row);
Board readBoard(const SqlStatement &row);

// A SELECT of the summaries of the newest clip rows matching the condition by a time column,
// with the row limit bound last.
QString newestClips(const QString &condition, const QString &timeColumn);
// Runs a SELECT of whole clip rows and reads every row.
QList<ClipboardItem> selectClips(SqliteConnection &db, const QString &sql, const std::vector<SqlValue> &values = {});

// "?, ?, ?" for an IN list of n values.
QString placeholders(qsizetype n);
std::vector<SqlValue> values(const QStringList &texts);

// Calls chunkDone with consecutive slices of ids, each small enough to bind in one statement: a
// long history can hold more ids than SQLite accepts as bound values.
void forEachChunk(const QStringList &ids, const std::function<void(const QStringList &chunk)> &chunkDone);

// Deletes the clip rows matching the condition; their image files go once the transaction commits.
void deleteClipsWhere(SqlTransaction &transaction, SqliteConnection &db, const QString &condition,
                      const std::vector<SqlValue> &values);

// The stored names of the sensitive kinds, as an SQL list: ('creditCard', 'sensitiveData', 'password').
QString sensitiveKindList();

} // namespace RecordRows
