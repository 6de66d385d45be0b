#pragma once

#include "bridge/wire_names.h"


#include <QList>
#include <QString>

#include <optional>

using IgnoredApp = bridge::IgnoredApp;

namespace IgnoredApps {

// The desktop's password managers.
const QList<IgnoredApp> &defaults();
// A JSON array of {"bundleId", "name"} objects, in list order.
QString toJson(const QList<IgnoredApp> &apps);
// The stored JSON read back: nothing when it is not a JSON array (error text in *error when it
// is not JSON at all); elements that are not objects with two strings are dropped.
std::optional<QList<IgnoredApp>> fromJson(const QString &json, QString *error = nullptr);

} // namespace IgnoredApps
