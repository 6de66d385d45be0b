#pragma once

#include <QStandardPaths>
#include <QString>

namespace bridge {

// The one preferences file both halves read and write: an INI file under
// $XDG_CONFIG_HOME/copyloom/. Every key is stored under one fixed prefix.
inline QString preferencesFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/copyloom/copyloom.ini");
}

inline constexpr char preferencesKeyPrefix[] = "copyloom.";

inline QString preferencesKey(const QString &key)
{
    return QLatin1String(preferencesKeyPrefix) + key;
}

} // namespace bridge
