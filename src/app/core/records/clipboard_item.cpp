#include "core/records/clipboard_item.h"

#include "core/records/record_hash.h"

#include <QUuid>

QString newRecordId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

ClipboardItem ClipboardItem::create(ClipboardItemType type, const CreateArgs &args)
{
    ClipboardItem item;
    item.id = newRecordId();
    item.type = type;
    item.textContent = args.textContent;
    item.imageBytes = args.imageBytes;
    item.imageFileName = args.imageFileName;
    item.capturedAt = QDateTime::currentDateTime();
    item.detectedLanguage = args.detectedLanguage;
    item.colorHex = args.colorHex;
    item.sourceApp = args.sourceApp;
    item.sourceUrl = args.sourceUrl;
    item.sourceDetail = args.sourceDetail;
    return item;
}

QStringList ClipboardItem::tagList() const
{
    QStringList result;
    if (!tags)
        return result;
    for (const QString &piece : tags->split(u',')) {
        const QString tag = piece.trimmed();
        if (!tag.isEmpty())
            result.append(tag);
    }
    return result;
}

namespace {

template <typename T>
void apply(T &field, const std::optional<T> &change)
{
    if (change)
        field = *change;
}

} // namespace

ClipboardItem ClipboardItem::copyWith(const ClipboardItemChanges &c) const
{
    ClipboardItem r = *this;
    apply(r.id, c.id);
    apply(r.type, c.type);
    apply(r.textContent, c.textContent);
    apply(r.imageBytes, c.imageBytes);
    apply(r.imagePath, c.imagePath);
    apply(r.imageFileName, c.imageFileName);
    apply(r.capturedAt, c.capturedAt);
    apply(r.isPinned, c.isPinned);
    apply(r.isVaultItem, c.isVaultItem);
    apply(r.detectedLanguage, c.detectedLanguage);
    apply(r.colorHex, c.colorHex);
    apply(r.boardId, c.boardId);
    apply(r.sourceApp, c.sourceApp);
    apply(r.sourceUrl, c.sourceUrl);
    apply(r.sourceDetail, c.sourceDetail);
    apply(r.deletedAt, c.deletedAt);
    apply(r.ogTitle, c.ogTitle);
    apply(r.ogDescription, c.ogDescription);
    apply(r.customTitle, c.customTitle);
    apply(r.tags, c.tags);
    apply(r.lastPastedAt, c.lastPastedAt);
    apply(r.recoveryKeyId, c.recoveryKeyId);
    return r;
}

size_t qHash(const ClipboardItem &i, size_t seed)
{
    return RecordHash(seed)
        .add(i.id).add(int(i.type)).add(i.textContent).add(i.imageBytes).add(i.imagePath)
        .add(i.imageFileName).add(i.capturedAt).add(i.isPinned).add(i.isVaultItem)
        .add(i.detectedLanguage).add(i.colorHex).add(i.boardId).add(i.sourceApp).add(i.sourceUrl)
        .add(i.sourceDetail).add(i.deletedAt).add(i.ogTitle).add(i.ogDescription).add(i.customTitle)
        .add(i.tags).add(i.lastPastedAt).add(i.recoveryKeyId)
        .value();
}
