#include "data/local/clip_list_model.h"

namespace {

template <typename T>
QVariant orNull(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

KeyedListModel::Row toRow(const ClipboardItem &i)
{
    return {i.id,
            ClipboardItemTypes::name(i.type),
            ClipboardItemTypes::index(i.type),
            orNull(i.textContent),
            orNull(i.imagePath),
            orNull(i.imageFileName),
            i.capturedAt,
            i.isPinned,
            i.isVaultItem,
            orNull(i.detectedLanguage),
            orNull(i.colorHex),
            orNull(i.boardId),
            orNull(i.sourceApp),
            orNull(i.sourceUrl),
            orNull(i.sourceDetail),
            orNull(i.deletedAt),
            orNull(i.ogTitle),
            orNull(i.ogDescription),
            orNull(i.customTitle),
            orNull(i.tags),
            orNull(i.lastPastedAt),
            orNull(i.recoveryKeyId),
            ClipboardItemTypes::label(i.type, i.detectedLanguage),
            i.textContent.value_or(i.imageFileName.value_or(ClipboardItemTypes::label(i.type, i.detectedLanguage)))};
}

} // namespace

ClipListModel::ClipListModel(QObject *parent) : KeyedListModel(parent) {}

void ClipListModel::setSource(LiveQueryPtr<QList<ClipboardItem>> source)
{
    source_ = source;
    follow(std::move(source));
}

QList<ClipboardItem> ClipListModel::items() const
{
    return source_ ? source_->value() : QList<ClipboardItem>();
}

void ClipListModel::reload()
{
    QList<QString> keys;
    QList<Row> rows;
    for (const auto &item : items()) {
        keys.append(item.id);
        rows.append(toRow(item));
    }
    applyRows(keys, rows);
}

QHash<int, QByteArray> ClipListModel::roleNames() const
{
    return {{IdRole, "id"},
            {TypeRole, "type"},
            {TypeIndexRole, "typeIndex"},
            {TextContentRole, "textContent"},
            {ImagePathRole, "imagePath"},
            {ImageFileNameRole, "imageFileName"},
            {CapturedAtRole, "capturedAt"},
            {IsPinnedRole, "isPinned"},
            {IsVaultItemRole, "isVaultItem"},
            {DetectedLanguageRole, "detectedLanguage"},
            {ColorHexRole, "colorHex"},
            {BoardIdRole, "boardId"},
            {SourceAppRole, "sourceApp"},
            {SourceUrlRole, "sourceUrl"},
            {SourceDetailRole, "sourceDetail"},
            {DeletedAtRole, "deletedAt"},
            {OgTitleRole, "ogTitle"},
            {OgDescriptionRole, "ogDescription"},
            {CustomTitleRole, "customTitle"},
            {TagsRole, "tags"},
            {LastPastedAtRole, "lastPastedAt"},
            {RecoveryKeyIdRole, "recoveryKeyId"},
            {LabelRole, "label"},
            {DisplayTextRole, "displayText"}};
}
