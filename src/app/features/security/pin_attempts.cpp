/*
 * Computes the wait schedule for wrong PIN entries and converts the record to and from its stored
 * text.
 */
#include "features/security/pin_attempts.h"

#include <QStringList>

#include <algorithm>

PinAttempts PinAttempts::afterFailure(qint64 nowMs) const
{
    PinAttempts next{failures + 1, 0};
    if (next.failures >= freeTries) {
        // Failure 5 waits 30 s and failure 6 waits 60 s; failure 10 would wait 960 s and is capped
        // at 900 s. Capping the doublings at 16 keeps the shift in range.
        const int doublings = std::min(next.failures - freeTries, 16);
        next.retryAtMs = nowMs + std::min(firstWaitMs << doublings, longestWaitMs);
    }
    return next;
}

int PinAttempts::secondsToWait(qint64 nowMs) const
{
    // A stored time further off than the longest wait comes from a clock set back: cap it.
    const qint64 leftMs = std::min(retryAtMs - nowMs, longestWaitMs);
    // Rounds up: 30,001 ms left gives 31 s.
    return leftMs <= 0 ? 0 : int((leftMs + 999) / 1000);
}

QString PinAttempts::toStored() const
{
    return QStringLiteral("%1:%2").arg(failures).arg(retryAtMs);
}

std::optional<PinAttempts> PinAttempts::fromStored(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return std::nullopt;
    bool failuresOk = false, timeOk = false;
    // "3:1700" parses; "1:2:3", a non-number or a negative count gives nothing.
    PinAttempts attempts{parts[0].toInt(&failuresOk), parts[1].toLongLong(&timeOk)};
    if (!failuresOk || !timeOk || attempts.failures < 0)
        return std::nullopt;
    return attempts;
}
