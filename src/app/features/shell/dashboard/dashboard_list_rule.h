#pragma once

#include "data/local/clipboard_dao.h"
#include "features/shell/dashboard/dashboard_nav.h"

#include <QString>

#include <optional>

// The page state that decides which clips the dashboard lists.
struct DashboardListState
{
    DashboardNav view = DashboardNav::all;
    std::optional<QString> viewedBoard;
    DashboardNav subFilter = DashboardNav::all;
    QString query;
    std::optional<DateRange> dateRange;
    bool vaultUnlocked = false;
    HiddenViewFilter hiddenFilter = HiddenViewFilter::all;
};

namespace DashboardListRule {

// The filter of the clips listed, or nothing when the view lists none (Settings, a locked vault).
// Without a query: the view's clips, sensitive ones included (they show masked). With a query:
// the matches, without sensitive clips unless the view is of a kind or the unlocked vault, so a
// masked clip never shows up because of what it hides. Trash searches the trash.
std::optional<BulkSelectionFilter> filterFor(const DashboardListState &state);

// The first instant of the start day and the last millisecond of the end day, local time.
std::pair<QDateTime, QDateTime> bounds(const DateRange &range);

} // namespace DashboardListRule
