/*
 * Builds new clips, splits their tag text, and derives modified copies and hashes by expanding the
 * field list once per operation, so every field, stored or memory-only, takes part in each.
 */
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
    // " a, ,b," gives [a, b]; a value made only of commas and spaces gives an empty list.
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
// Both field kinds use the same macro, so memory-only imageBytes can be changed too; a field left
// unset in the changes keeps its current value.
#define COPYLOOM_CLIP_APPLY(member, ...) apply(r.member, c.member);
    COPYLOOM_CLIP_FIELDS(COPYLOOM_CLIP_APPLY, COPYLOOM_CLIP_APPLY)
#undef COPYLOOM_CLIP_APPLY
    return r;
}

namespace {

template <typename T>
const T &hashable(const T &value)
{
    return value;
}

// The enum is hashed as its int value; every other field goes to RecordHash unchanged.
int hashable(ClipboardItemType type)
{
    return int(type);
}

} // namespace

size_t qHash(const ClipboardItem &i, size_t seed)
{
    RecordHash hash(seed);
#define COPYLOOM_CLIP_HASH(member, ...) hash.add(hashable(i.member));
    COPYLOOM_CLIP_FIELDS(COPYLOOM_CLIP_HASH, COPYLOOM_CLIP_HASH)
#undef COPYLOOM_CLIP_HASH
    return hash.value();
}
