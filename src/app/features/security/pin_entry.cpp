/*
 * Filters typed text into at most four ASCII digits and describes their count, not the digits, for
 * screen readers.
 */
#include "features/security/pin_entry.h"

QString PinEntry::accessibleDescription() const
{
    return QStringLiteral("%1 of %2 digits entered").arg(digitCount()).arg(length);
}

bool PinEntry::setText(const QString &typed)
{
    QString digits;
    for (const QChar c : typed) {
        // Typing "12a345" keeps "1234".
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && digits.size() < length)
            digits.append(c);
    }
    if (digits == text_)
        return false;
    text_ = digits;
    emit textChanged();
    return true;
}
