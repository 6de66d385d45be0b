#include "data/local/record_rows.h"

#include "core/utils/logger.h"
#include "data/local/image_storage.h"

namespace RecordRows {

namespace {

// A summary reads one character more than it keeps, so a text of exactly the kept length is
// known to be whole. Lengths count Unicode code points, as SQLite's substr does.
bool cutToListLength(QString &text)
{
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
    return QStringLiteral("id, type, substr(text_content, 1, %1) AS text_prefix, image_path, image_file_name, "
                          "captured_at, is_pinned, is_vault_item, detected_language, color_hex, board_id, source_app, "
                          "source_url, source_detail, deleted_at, og_title, og_description, custom_title, tags, "
                          "last_pasted_at, recovery_key_id")
        .arg(listTextLength + 1);
}

ClipboardItem readClip(const SqlStatement &row)
{
    const QString typeName = row.text("type");
    const auto type = ClipboardItemTypes::fromName(typeName);
    if (!type)
        throw DatabaseError(QStringLiteral("Unknown clip kind \"%1\"").arg(typeName).toStdString());
    ClipboardItem item;
    item.id = row.text("id");
    item.type = *type;
    if (row.hasColumn("text_prefix")) {
        item.textContent = row.optText("text_prefix");
        item.textIsPrefix = item.textContent && cutToListLength(*item.textContent);
    } else {
        item.textContent = row.optText("text_content");
    }
    item.imagePath = row.optText("image_path");
    item.imageFileName = row.optText("image_file_name");
    item.capturedAt = row.dateTime("captured_at");
    item.isPinned = row.integer("is_pinned") != 0;
    item.isVaultItem = row.integer("is_vault_item") != 0;
    item.detectedLanguage = row.optText("detected_language");
    item.colorHex = row.optText("color_hex");
    item.boardId = row.optText("board_id");
    item.sourceApp = row.optText("source_app");
    item.sourceUrl = row.optText("source_url");
    item.sourceDetail = row.optText("source_detail");
    item.deletedAt = row.optDateTime("deleted_at");
    item.ogTitle = row.optText("og_title");
    item.ogDescription = row.optText("og_description");
    item.customTitle = row.optText("custom_title");
    item.tags = row.optText("tags");
    item.lastPastedAt = row.optDateTime("last_pasted_at");
    item.recoveryKeyId = row.optText("recovery_key_id");
    return item;
}

Board readBoard(const SqlStatement &row)
{
    return Board{row.text("id"), row.text("name"), row.dateTime("created_at"), row.optDateTime("deleted_at")};
}

// Only row ids are sorted, then the whole rows of the winners are read: sorting whole rows costs
// several times more on a large table without an index.
QString newestClips(const QString &condition, const QString &timeColumn)
{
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
    for (qsizetype start = 0; start < ids.size(); start += chunkSize)
        chunkDone(ids.mid(start, chunkSize));
}

void deleteClipsWhere(SqlTransaction &transaction, SqliteConnection &db, const QString &condition,
                      const std::vector<SqlValue> &values)
{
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
