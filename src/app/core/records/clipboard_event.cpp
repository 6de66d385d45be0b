/*
 * Gives the timestamp of either capture kind and hashes an event over every field, led by 0 or 1,
 * so a text and an image hash apart.
 */
#include "core/records/clipboard_event.h"

#include "core/records/record_hash.h"

const QDateTime &ClipboardEvent::timestamp() const
{
    return std::visit([](const auto &value) -> const QDateTime & { return value.timestamp; }, content);
}

size_t qHash(const ClipboardEvent &event, size_t seed)
{
    if (const auto *t = event.asText())
        return RecordHash(seed).add(0).add(t->text).add(t->timestamp).add(t->sourceApp).add(t->sourceUrl)
            .add(t->sourceDetail).value();
    const auto *i = event.asImage();
    return RecordHash(seed).add(1).add(i->bytes).add(i->timestamp).add(i->imageFileName).add(i->sourceApp)
        .add(i->sourceUrl).add(i->sourceDetail).add(i->copiedClipId).value();
}
