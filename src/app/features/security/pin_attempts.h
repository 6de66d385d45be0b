#pragma once

#include <QString>

#include <optional>

// Wrong PIN entries in a row and when the next try is allowed. After the fifth wrong entry each
// further try waits: 30 s, doubling with every wrong entry, at most 15 minutes. Kept in the secret
// store as "<failures>:<epoch ms of the next allowed try>" so that a restart does not reset it.
struct PinAttempts
{
    static constexpr int freeTries = 5;
    static constexpr qint64 firstWaitMs = 30'000;
    static constexpr qint64 longestWaitMs = 15 * 60'000;

    int failures = 0;
    qint64 retryAtMs = 0;

    // The record after one more wrong entry at nowMs.
    PinAttempts afterFailure(qint64 nowMs) const;
    // Whole seconds left before the next try (rounded up); 0 when a try is allowed now.
    int secondsToWait(qint64 nowMs) const;

    QString toStored() const;
    // Nothing for text in no known form.
    static std::optional<PinAttempts> fromStored(const QString &text);

    bool operator==(const PinAttempts &) const = default;
};
