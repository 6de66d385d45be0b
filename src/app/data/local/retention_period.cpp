/*
 * Maps each retention period to its day count and its stored name, and maps a stored name back to
 * a period.
 */
#include "data/local/retention_period.h"

#include <array>

namespace RetentionPeriods {

namespace {
// Lists every period, in the order that fromStoredName tries them.
constexpr std::array candidates = {RetentionPeriod::thirtyDays, RetentionPeriod::threeMonths,
                                   RetentionPeriod::oneYear, RetentionPeriod::keepForever};
}

std::optional<int> days(RetentionPeriod period)
{
    switch (period) {
    case RetentionPeriod::thirtyDays: return 30;
    case RetentionPeriod::threeMonths: return 90;
    case RetentionPeriod::oneYear: return 365;
    case RetentionPeriod::keepForever: break;
    }
    // Reached for keepForever and for any value the switch does not list.
    return std::nullopt;
}

QString name(RetentionPeriod period)
{
    switch (period) {
    case RetentionPeriod::thirtyDays: return QStringLiteral("thirtyDays");
    case RetentionPeriod::threeMonths: return QStringLiteral("threeMonths");
    case RetentionPeriod::oneYear: return QStringLiteral("oneYear");
    case RetentionPeriod::keepForever: break;
    }
    return QStringLiteral("forever");
}

RetentionPeriod fromStoredName(const QString &stored)
{
    for (auto period : candidates) {
        if (name(period) == stored)
            return period;
    }
    // Any text that matches no name, such as an empty one or "Forever" with a capital, ends here
    // and keeps everything.
    return RetentionPeriod::keepForever;
}

} // namespace RetentionPeriods
