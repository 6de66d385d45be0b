#pragma once

#include "bridge/wire_names.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

#include <optional>
#include <vector>

// The preference keys, as both halves name them.
namespace PrefKeys = bridge::PrefKeys;

// One known key: its value type, its default (nothing when absence means "none") and what else a
// value must be beyond its type. A stored value that breaks these rules counts as absent: the
// default is in force.
struct PreferenceKeyInfo
{
    enum class Type { String, Bool, Int, Double };
    // The fault of a text that has the right type, or nothing when it is a valid value.
    using Rule = std::function<std::optional<QString>(const QString &text)>;

    QString key;
    Type type;
    std::optional<QVariant> defaultValue;
    QStringList choices;                    // String: one of these (empty: any)
    std::optional<double> minimum, maximum; // Int, Double: inclusive bounds
    Rule rule;                              // any further check
    bool secret = false;                    // shown as "(set)", never in the clear
};

namespace PreferenceCatalog {

const std::vector<PreferenceKeyInfo> &all();
const PreferenceKeyInfo *find(const QString &key);
QString typeName(PreferenceKeyInfo::Type type);

// Why a text is not a valid value of the key (wrong type, out of range, not a choice, ...), or
// nothing when it is valid.
std::optional<QString> problem(const PreferenceKeyInfo &info, const QString &text);
// The default as the preferences file would hold it ("true", "1", "system"); nothing when the key
// has no default.
std::optional<QString> defaultText(const PreferenceKeyInfo &info);
// The text in force: the stored text when it is valid, else the default's.
std::optional<QString> effectiveText(const PreferenceKeyInfo &info, const std::optional<QString> &stored);
// The allowed values in words, for messages: "one of system, light, dark", "a number from 0.5 to 3".
QString allowedValues(const PreferenceKeyInfo &info);

} // namespace PreferenceCatalog
