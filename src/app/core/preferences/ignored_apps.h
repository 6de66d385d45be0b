#pragma once

#include <QList>
#include <QString>

#include <optional>

// An application whose copies are not captured: its desktop-file id and its display name.
struct IgnoredApp
{
    QString bundleId;
    QString name;

    bool operator==(const IgnoredApp &) const = default;
};

namespace IgnoredApps {

// The desktop's password managers.
const QList<IgnoredApp> &defaults();
// A JSON array of {"bundleId", "name"} objects, in list order.
QString toJson(const QList<IgnoredApp> &apps);
// The stored JSON read back: nothing when it is not a JSON array (error text in *error when it
// is not JSON at all); elements that are not objects with two strings are dropped.
std::optional<QList<IgnoredApp>> fromJson(const QString &json, QString *error = nullptr);

} // namespace IgnoredApps
