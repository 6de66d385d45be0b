/*
 * Derives what a clip shows from its record alone, with no database or clock of its own. title()
 * and body() split the text between a card's two lines, maskedTitle() stands in for title() on
 * sensitive clips, and timeAgo() and expiry() take the current time from the caller. The helpers
 * cut text only at whole characters, so a surrogate pair is never split, and an ellipsis marks
 * every cut.
 */
#include "data/local/clip_display.h"

namespace ClipDisplay {

namespace {

const QChar ellipsis(0x2026);

// The first n characters, never splitting a character made of two UTF-16 units.
QString leftChars(const QString &text, qsizetype n)
{
    // Example: with n = 80 and a high surrogate at index 79, n drops to 79, so the pair is left
    // out whole rather than half kept.
    if (n < text.size() && n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

QString cut(const QString &text, qsizetype n)
{
    return text.size() > n ? leftChars(text, n) + ellipsis : text;
}

std::optional<QString> trimmed(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QString t = text->trimmed();
    // Text that is only whitespace counts as absent, so callers move on to the next candidate.
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

QStringList lines(const QString &text)
{
    return text.split(QLatin1Char('\n'));
}

} // namespace

QString title(const ClipboardItem &item)
{
    const QString text = item.textContent.value_or(QString());
    switch (item.type) {
    case ClipboardItemType::colorCode:
        return item.colorHex.value_or(text);
    case ClipboardItemType::image:
    case ClipboardItemType::screenshot:
        for (const auto &candidate : {item.customTitle, item.imageFileName, item.sourceDetail}) {
            if (auto t = trimmed(candidate))
                return *t;
        }
        return item.type == ClipboardItemType::image ? QStringLiteral("Image") : QStringLiteral("Screenshot");
    case ClipboardItemType::phoneNumber:
    case ClipboardItemType::email:
        return text;
    case ClipboardItemType::link:
        // split() always returns at least one element, so first() has a line to give, possibly an
        // empty one.
        return lines(text).first();
    default:
        return cut(text, 80);
    }
}

std::optional<QString> body(const ClipboardItem &item)
{
    const QString text = item.textContent.value_or(QString());
    switch (item.type) {
    case ClipboardItemType::codeSnippet: {
        const QStringList all = lines(text);
        return all.size() > 1 ? std::optional<QString>(all[1]) : std::nullopt;
    }
    case ClipboardItemType::link: {
        const QString rest = lines(text).mid(1).join(QLatin1Char(' ')).trimmed();
        return rest.isEmpty() ? std::nullopt : std::optional<QString>(rest);
    }
    case ClipboardItemType::plainText:
    case ClipboardItemType::address:
        if (text.size() > 80)
            return cut(text.mid(leftChars(text, 80).size()), 100);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

QString maskedTitle(const ClipboardItem &item)
{
    if (item.type == ClipboardItemType::creditCard)
        return QStringLiteral("•••• •••• •••• ••••");
    if (isSensitive(item))
        return QString(24, QChar(0x2022));
    return title(item);
}

bool isSensitive(const ClipboardItem &item)
{
    return item.isVaultItem || ClipboardItemTypes::isSensitive(item.type);
}

QString sourceLine(const ClipboardItem &item)
{
    QStringList parts;
    for (const auto &part : {item.sourceApp, item.sourceDetail}) {
        if (auto t = trimmed(part))
            parts.append(*t);
    }
    return parts.join(QStringLiteral(" · "));
}

QString timeAgo(const QDateTime &time, const QDateTime &now)
{
    // A time in the future gives a negative difference, which is clamped to 0 and reads "0s ago".
    // Each unit is floored, so 3,700 seconds shows "1h ago".
    const qint64 seconds = std::max<qint64>(0, time.secsTo(now));
    if (seconds < 60)
        return QStringLiteral("%1s ago").arg(seconds);
    if (seconds < 60 * 60)
        return QStringLiteral("%1m ago").arg(seconds / 60);
    if (seconds < 24 * 60 * 60)
        return QStringLiteral("%1h ago").arg(seconds / 3600);
    return QStringLiteral("%1d ago").arg(seconds / 86400);
}

Expiry expiry(const QDateTime &deletedAt, const QDateTime &now)
{
    const qint64 msLeft = now.msecsTo(deletedAt.addDays(trashDays));
    // Whole days left, floored: 3.5 days left gives 3, "Expires in 3 days", urgent. Less than one
    // day, or a deadline already past, reads "Expires today".
    const qint64 days = msLeft < 0 ? -1 : msLeft / (24 * 60 * 60 * 1000);
    if (days < 1)
        return {QStringLiteral("Expires today"), true};
    return {QStringLiteral("Expires in %1 %2").arg(days).arg(days == 1 ? QStringLiteral("day") : QStringLiteral("days")),
            days < 4};
}

} // namespace ClipDisplay
