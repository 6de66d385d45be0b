/*
 * Maps the dashboard's view and chip enums to and from the names QML passes around, and maps kind
 * views to clip kinds. Both name tables go through the same two linear lookups. An enum value
 * without a row names as an empty string, and no name parses to it.
 */
#include "features/shell/dashboard/dashboard_nav.h"

#include <array>
#include <utility>

namespace {

using enum DashboardNav;

// One row per DashboardNav value. Lookups walk the array in order, so the first matching row wins.
constexpr std::array<std::pair<DashboardNav, const char *>, 17> navNames{{
    {all, "all"},       {pinned, "pinned"},     {text, "text"},         {code, "code"},
    {links, "links"},   {apiKeys, "apiKeys"},   {passwords, "passwords"}, {images, "images"},
    {screenshots, "screenshots"}, {colors, "colors"}, {emails, "emails"}, {phones, "phones"},
    {addresses, "addresses"}, {payments, "payments"}, {vault, "vault"}, {trash, "trash"},
    {settings, "settings"},
}};

constexpr std::array<std::pair<HiddenViewFilter, const char *>, 5> hiddenNames{{
    {HiddenViewFilter::all, "all"},
    {HiddenViewFilter::apiKeys, "apiKeys"},
    {HiddenViewFilter::payment, "payment"},
    {HiddenViewFilter::password, "password"},
    {HiddenViewFilter::vaulted, "vaulted"},
}};

template <typename Value, std::size_t N>
QString nameIn(const std::array<std::pair<Value, const char *>, N> &names, Value wanted)
{
    // Linear search; a value without a row gives an empty string.
    for (const auto &[value, text] : names) {
        if (value == wanted)
            return QString::fromLatin1(text);
    }
    return {};
}

template <typename Value, std::size_t N>
std::optional<Value> valueIn(const std::array<std::pair<Value, const char *>, N> &names, const QString &name)
{
    // Names compare exactly and case-sensitively, so "ApiKeys" or " all" yields nullopt.
    for (const auto &[value, text] : names) {
        if (name == QLatin1String(text))
            return value;
    }
    return std::nullopt;
}

} // namespace

namespace DashboardNavs {

QString name(DashboardNav nav)
{
    return nameIn(navNames, nav);
}

std::optional<DashboardNav> fromName(const QString &name)
{
    return valueIn(navNames, name);
}

std::optional<ClipboardItemType> navToType(DashboardNav nav)
{
    switch (nav) {
    case text: return ClipboardItemType::plainText;
    case code: return ClipboardItemType::codeSnippet;
    case links: return ClipboardItemType::link;
    case apiKeys: return ClipboardItemType::sensitiveData;
    case passwords: return ClipboardItemType::password;
    case images: return ClipboardItemType::image;
    case screenshots: return ClipboardItemType::screenshot;
    case colors: return ClipboardItemType::colorCode;
    case emails: return ClipboardItemType::email;
    case phones: return ClipboardItemType::phoneNumber;
    case addresses: return ClipboardItemType::address;
    case payments: return ClipboardItemType::creditCard;
    // All, pinned, vault, trash and settings carry no kind, and isKindView rests on this.
    default: return std::nullopt;
    }
}

// Example: isKindView(colors) is true because colors maps to colorCode, while isKindView(pinned)
// is false.
bool isKindView(DashboardNav nav)
{
    return navToType(nav).has_value();
}

QString name(HiddenViewFilter filter)
{
    return nameIn(hiddenNames, filter);
}

std::optional<HiddenViewFilter> hiddenFilterFromName(const QString &name)
{
    return valueIn(hiddenNames, name);
}

} // namespace DashboardNavs
