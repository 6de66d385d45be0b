/*
 * Turns the dashboard's page state into the BulkSelectionFilter that both the live list and
 * select-all read. One helper narrows the filter to a kind view and the other to the locked-clips
 * chip. filterFor picks the base filter by view, then adds the trimmed query and the whole-day
 * date bounds.
 */
#include "features/shell/dashboard/dashboard_list_rule.h"

namespace {

void addKind(BulkSelectionFilter &filter, DashboardNav nav)
{
    if (const auto type = DashboardNavs::navToType(nav))
        filter.types = {*type};
}

void addHiddenFilter(BulkSelectionFilter &filter, HiddenViewFilter hidden)
{
    // Every chip keeps hiddenOnly set. Each type chip replaces types with one kind, and vaulted
    // sets vaultOnly instead.
    filter.hiddenOnly = true;
    switch (hidden) {
    case HiddenViewFilter::all: break;
    case HiddenViewFilter::apiKeys: filter.types = {ClipboardItemType::sensitiveData}; break;
    case HiddenViewFilter::payment: filter.types = {ClipboardItemType::creditCard}; break;
    case HiddenViewFilter::password: filter.types = {ClipboardItemType::password}; break;
    case HiddenViewFilter::vaulted: filter.vaultOnly = true; break;
    }
}

} // namespace

namespace DashboardListRule {

std::pair<QDateTime, QDateTime> bounds(const DateRange &range)
{
    // The end day's last millisecond: a clip at 23:59:59.5 is still on that day.
    return {QDateTime(range.start, QTime(0, 0)), QDateTime(range.end, QTime(23, 59, 59, 999))};
}

std::optional<BulkSelectionFilter> filterFor(const DashboardListState &state)
{
    using enum DashboardNav;
    BulkSelectionFilter filter;
    const QString query = state.query.trimmed();
    const bool searching = !query.isEmpty();
    // Settings lists no clips; both callers turn nullopt into an empty list.
    if (state.view == settings)
        return std::nullopt;
    if (state.view == vault) {
        if (!state.vaultUnlocked)
            return std::nullopt;
        addHiddenFilter(filter, state.hiddenFilter);
        // A search in the vault falls through, so the query and any date range are added below.
        if (!searching)
            return filter; // the locked-clips view has no date filter
    } else if (state.view == trash) {
        filter.trashed = true;
        addKind(filter, state.subFilter);
        filter.notHidden = searching;
    } else if (state.view == pinned) {
        filter.pinnedOnly = true;
        addKind(filter, state.subFilter);
        filter.notHidden = searching;
    } else {
        filter.boardId = state.viewedBoard;
        addKind(filter, state.view);
        // Example: searching "abc" in All sets notHidden, which keeps sensitive matches out.
        // Searching in the Passwords view leaves it false, because that view is a kind view.
        filter.notHidden = searching && !DashboardNavs::isKindView(state.view);
    }
    if (searching)
        filter.query = query;
    if (state.dateRange) {
        const auto [start, end] = bounds(*state.dateRange);
        filter.start = start;
        filter.end = end;
    }
    return filter;
}

} // namespace DashboardListRule
