#include "cli/record_json.h"

#include <QJsonValue>

namespace {

template <typename T>
QJsonValue json(const std::optional<T> &value)
{
    if (!value)
        return QJsonValue::Null;
    if constexpr (std::is_same_v<T, QDateTime>)
        return QJsonValue(qint64(value->toMSecsSinceEpoch()));
    else
        return QJsonValue(*value);
}

} // namespace

QJsonObject clipJson(const ClipboardItem &i)
{
    return {{"id", i.id},
            {"type", ClipboardItemTypes::name(i.type)},
            {"textContent", json(i.textContent)},
            {"imagePath", json(i.imagePath)},
            {"imageFileName", json(i.imageFileName)},
            {"capturedAt", qint64(i.capturedAt.toMSecsSinceEpoch())},
            {"isPinned", i.isPinned},
            {"isVaultItem", i.isVaultItem},
            {"detectedLanguage", json(i.detectedLanguage)},
            {"colorHex", json(i.colorHex)},
            {"boardId", json(i.boardId)},
            {"sourceApp", json(i.sourceApp)},
            {"sourceUrl", json(i.sourceUrl)},
            {"sourceDetail", json(i.sourceDetail)},
            {"deletedAt", json(i.deletedAt)},
            {"ogTitle", json(i.ogTitle)},
            {"ogDescription", json(i.ogDescription)},
            {"customTitle", json(i.customTitle)},
            {"tags", json(i.tags)},
            {"lastPastedAt", json(i.lastPastedAt)},
            {"recoveryKeyId", json(i.recoveryKeyId)}};
}

QJsonObject boardJson(const Board &b)
{
    return {{"id", b.id}, {"name", b.name}, {"createdAt", qint64(b.createdAt.toMSecsSinceEpoch())},
            {"deletedAt", json(b.deletedAt)}};
}
