#pragma once

#include "core/records/clipboard_item.h"

#include <QDateTime>
#include <QString>

#include <optional>

// What a card or row shows of a clip, from the record alone.
namespace ClipDisplay {

inline constexpr int trashDays = 30;

// The title: a colour's code; an image's own title, file name or source detail, else its kind;
// a phone number or address in full; a link's first line; else the text cut to 80 characters.
QString title(const ClipboardItem &item);
// The line under the title: a code clip's second line; a link's further lines joined; the rest of
// a long plain text or address (after character 80, cut to 100 characters); else nothing.
std::optional<QString> body(const ClipboardItem &item);
// The title of a sensitive clip before it is revealed: bullets; for a payment card, its shape.
QString maskedTitle(const ClipboardItem &item);
// Locked, or of a sensitive kind.
bool isSensitive(const ClipboardItem &item);
// The source application and the source detail, joined by " · "; empty when neither is known.
QString sourceLine(const ClipboardItem &item);
// "12s ago", "5m ago", "3h ago", "2d ago"; a time in the future counts as now.
QString timeAgo(const QDateTime &time, const QDateTime &now);

struct Expiry
{
    QString label; // "Expires today", "Expires in 1 day", "Expires in N days"
    bool urgent = false; // fewer than four days left
    bool operator==(const Expiry &) const = default;
};
// When a trashed clip or board is removed for good, 30 days after it was trashed.
Expiry expiry(const QDateTime &deletedAt, const QDateTime &now);

} // namespace ClipDisplay
