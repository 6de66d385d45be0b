#pragma once

#include <QString>

#include <optional>

// How long unpinned text, image and screenshot clips are kept before the start-up purge trashes them.
enum class RetentionPeriod { thirtyDays, threeMonths, oneYear, keepForever };

namespace RetentionPeriods {

// Days kept; nothing for keepForever (stored as "forever": Qt reserves the word as a macro).
std::optional<int> days(RetentionPeriod period);
QString name(RetentionPeriod period);
// The period whose stored name equals the text; keepForever when none does.
RetentionPeriod fromStoredName(const QString &name);

} // namespace RetentionPeriods
