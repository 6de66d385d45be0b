#include "data/local/record_rows.h"

namespace RecordRows {

ClipboardItem readClip(const SqlStatement &row)
{
    const QString typeName = row.text("type");
    const auto type = ClipboardItemTypes::fromName(typeName);
    if (!type)
        throw DatabaseError(QStringLiteral("Unknown clip kind \"%1\"").arg(typeName).toStdString());
    ClipboardItem item;
    item.id = row.text("id");
    item.type = *type;
    item.textContent = row.optText("text_content");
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

QString sensitiveKindList()
{
    QStringList names;
    for (auto type : ClipboardItemTypes::all) {
        if (ClipboardItemTypes::isSensitive(type))
            names.append(u'\'' + ClipboardItemTypes::name(type) + u'\'');
    }
    return u'(' + names.join(QStringLiteral(", ")) + u')';
}

} // namespace RecordRows
