#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The host's view of the shared preferences file. Every read opens the file afresh, so a value
// the App half has just written is seen at once; nothing is cached.
namespace HostPreferences {

std::optional<QVariant> value(const QString &key);
// The stored bool when the key is present, else the default.
bool boolValue(const QString &key, bool defaultValue);
std::optional<QString> stringValue(const QString &key);
std::optional<qint64> intValue(const QString &key);
void setBool(const QString &key, bool value);

} // namespace HostPreferences
