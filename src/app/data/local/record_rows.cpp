/*
 * Turns clip and board rows into records and back, and builds the SQL text that the DAOs share.
 * forEachStoredField visits each stored field of a clip, and the readColumn overloads pick a
 * reader by field type. A summary row swaps the full text for a substr prefix, which is cut back
 * to listTextLength code points. The remaining functions build SELECT and IN-list text, split long
 * id lists, and delete clips while putting off image file removal until the transaction commits.
 */
#include "data/local/record_rows.h"

#include "core/utils/logger.h"
#include "data/local/image_storage.h"

namespace RecordRows {

namespace {

// A summary reads one character more than it keeps, so a text of exactly the kept length is
// known to be whole. Lengths count Unicode code points, as SQLite's substr does.
bool cutToListLength(QString &text)
{
    // A low surrogate right after a high one is the second half of one code point and is not
    // counted. A text of 2001 points, as the summary reads it, is cut just before its 2001st
    // point, so no pair is split, and the function returns true. A text of 2000 points returns
    // false.
    qsizetype points = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate())
            continue;
        if (++points > listTextLength) {
            text.truncate(i);
            return true;
        }
    }
    return false;
}

} // namespace

QString summaryColumns()
{
    QStringList columns;
    for (const auto &column : clipColumns) {
        // With listTextLength at 2000, this column reads "substr(text_content, 1, 2001) AS
        // text_prefix" and keeps its place in the list.
        columns.append(column.name == std::string_view("text_content")
                           ? QStringLiteral("substr(text_content, 1, %1) AS text_prefix").arg(listTextLength + 1)
                           : QLatin1String(column.name));
    }
    return columns.join(QStringLiteral(", "));
}

QString columnList()
{
    QStringList columns;
    for (const auto &column : clipColumns)
        columns.append(QLatin1String(column.name));
    return columns.join(QStringLiteral(", "));
}

namespace {

void readColumn(const SqlStatement &row, const char *column, QString &field)
{
    field = row.text(column);
}

void readColumn(const SqlStatement &row, const char *column, std::optional<QString> &field)
{
    field = row.optText(column);
}

void readColumn(const SqlStatement &row, const char *column, QDateTime &field)
{
    field = row.dateTime(column);
}

void readColumn(const SqlStatement &row, const char *column, std::optional<QDateTime> &field)
{
    field = row.optDateTime(column);
}

void readColumn(const SqlStatement &row, const char *column, bool &field)
{
    field = row.integer(column) != 0;
}

void readColumn(const SqlStatement &row, const char *column, ClipboardItemType &field)
{
    const QString name = row.text(column);
    const auto type = ClipboardItemTypes::fromName(name);
    if (!type)
        throw DatabaseError(QStringLiteral("Unknown clip kind \"%1\"").arg(name).toStdString());
    field = *type;
}

SqlValue sqlValue(ClipboardItemType type)
{
    return ClipboardItemTypes::name(type);
}

template <typename T>
SqlValue sqlValue(const T &field)
{
    return SqlValue(field);
}

} // namespace

ClipboardItem readClip(const SqlStatement &row)
{
    ClipboardItem item;
    // A summary is told apart only by its text_prefix column; its text_content is skipped here and
    // filled from the prefix below.
    const bool summary = row.hasColumn("text_prefix");
    forEachStoredField(item, [&](const char *, const char *column, auto &field) {
        if (!(summary && column == std::string_view("text_content")))
            readColumn(row, column, field);
    });
    if (summary) {
        item.textContent = row.optText("text_prefix");
        // Stays false for a null text and for a text that the cut left whole.
        item.textIsPrefix = item.textContent && cutToListLength(*item.textContent);
    }
    return item;
}

std::vector<SqlValue> rowValues(const ClipboardItem &item)
{
    std::vector<SqlValue> values;
    // Values follow the order in which forEachStoredField visits the fields.
    forEachStoredField(item, [&](const char *, const char *, const auto &field) { values.push_back(sqlValue(field)); });
    return values;
}

Board readBoard(const SqlStatement &row)
{
    return Board{row.text("id"), row.text("name"), row.dateTime("created_at"), row.optDateTime("deleted_at")};
}

// Only row ids are sorted, then the whole rows of the winners are read: sorting whole rows costs
// several times more on a large table without an index.
QString newestClips(const QString &condition, const QString &timeColumn)
{
    // %1 is the condition, %2 the time column and %3 the summary columns. The inner ORDER BY with
    // LIMIT picks the rowids; IN keeps no order, so the outer query sorts again.
    return QStringLiteral("SELECT %3 FROM clipboard_items_table WHERE rowid IN (SELECT rowid FROM "
                          "clipboard_items_table WHERE %1 ORDER BY %2 DESC LIMIT ?) ORDER BY %2 DESC")
        .arg(condition, timeColumn, summaryColumns());
}

QList<ClipboardItem> selectClips(SqliteConnection &db, const QString &sql, const std::vector<SqlValue> &values)
{
    auto query = db.prepare(sql);
    query.bind(values);
    QList<ClipboardItem> items;
    while (query.next())
        items.append(readClip(query));
    return items;
}

QString placeholders(qsizetype n)
{
    QString list;
    list.reserve(n * 3);
    for (qsizetype i = 0; i < n; ++i)
        list += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return list;
}

std::vector<SqlValue> values(const QStringList &texts)
{
    return std::vector<SqlValue>(texts.begin(), texts.end());
}

void forEachChunk(const QStringList &ids, const std::function<void(const QStringList &chunk)> &chunkDone)
{
    constexpr qsizetype chunkSize = 900;
    // 2000 ids give slices of 900, 900 and 200; an empty list makes no call.
    for (qsizetype start = 0; start < ids.size(); start += chunkSize)
        chunkDone(ids.mid(start, chunkSize));
}

void deleteClipsWhere(SqlTransaction &transaction, SqliteConnection &db, const QString &condition,
                      const std::vector<SqlValue> &values)
{
    // The condition is wrapped in parentheses so that an OR inside it cannot escape the image_path
    // test. Paths are read first because the rows are gone after the DELETE; the same values are
    // bound to both statements.
    auto images = db.prepare(
        QStringLiteral("SELECT image_path FROM clipboard_items_table WHERE (%1) AND image_path IS NOT NULL")
            .arg(condition));
    images.bind(values);
    QStringList paths;
    while (images.next())
        paths.append(images.text("image_path"));
    db.execute(QStringLiteral("DELETE FROM clipboard_items_table WHERE %1").arg(condition), values);
    if (paths.isEmpty())
        return;
    // The rows are gone for good only once the transaction commits; a file left behind by a
    // failed removal costs space, never a clip.
    transaction.afterCommit([paths] {
        for (const QString &path : paths) {
            // Each file is tried on its own: a failure is logged and the remaining files are still
            // removed.
            try {
                ImageStorage::deleteImage(path);
            } catch (const ImageStorageError &e) {
                Logger::error(QStringLiteral("Database"), QStringLiteral("Image file not removed"),
                              QString::fromUtf8(e.what()));
            }
        }
    });
}

QString sensitiveKindList()
{
    QStringList names;
    for (auto type : ClipboardItemTypes::sensitiveKinds())
        names.append(u'\'' + ClipboardItemTypes::name(type) + u'\'');
    return u'(' + names.join(QStringLiteral(", ")) + u')';
}

} // namespace RecordRows
