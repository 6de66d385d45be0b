#pragma once

// The preferences file the app and the host share, as the tests prepare and read it.
#include "bridge/preferences_location.h"

#include <QFile>
#include <QSettings>
#include <QVariant>

namespace testing_support {

inline void clearPreferences() { QFile::remove(bridge::preferencesFilePath()); }

inline void setPreference(const QString &key, const QVariant &value)
{
    QSettings settings(bridge::preferencesFilePath(), QSettings::IniFormat);
    settings.setValue(bridge::preferencesKey(key), value);
}

inline QVariant storedPreference(const QString &key)
{
    return QSettings(bridge::preferencesFilePath(), QSettings::IniFormat).value(bridge::preferencesKey(key));
}

} // namespace testing_support
