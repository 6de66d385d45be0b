#pragma once

#include "core/records/clipboard_item_type.h"

#include <QDate>
#include <QString>

#include <optional>

// What the dashboard's content area shows: a view of the sidebar or the filter tabs.
enum class DashboardNav {
    all,
    pinned,
    text,
    code,
    links,
    apiKeys,
    passwords,
    images,
    screenshots,
    colors,
    emails,
    phones,
    addresses,
    payments,
    vault,
    trash,
    settings,
};

// The chip filter of the locked-clips view.
enum class HiddenViewFilter { all, apiKeys, payment, password, vaulted };

namespace DashboardNavs {

// The value's own name ("apiKeys"), as QML passes views around.
QString name(DashboardNav nav);
std::optional<DashboardNav> fromName(const QString &name);
// The clip kind of a kind view; nothing for all, pinned, vault, trash and settings.
std::optional<ClipboardItemType> navToType(DashboardNav nav);
bool isKindView(DashboardNav nav);

QString name(HiddenViewFilter filter);
std::optional<HiddenViewFilter> hiddenFilterFromName(const QString &name);

} // namespace DashboardNavs

// A date filter: whole local days from start to end, both included.
struct DateRange
{
    QDate start;
    QDate end;
    bool operator==(const DateRange &) const = default;
};
