/*
 * Reads and writes single keys of the shared INI preferences file through QSettings, opening a new
 * QSettings on the file for every call, so nothing is held between calls. value is the base that
 * every typed getter goes through. It maps the caller's key with bridge::preferencesKey and
 * returns nothing when the key is absent, which lets each getter tell a missing key from a stored
 * false, empty string or zero. setBool has the file secured and any unreadable copy backed up
 * first, and writes only when that step succeeded.
 */
#include "platform/HostPreferences.h"

#include "bridge/preferences_file.h"
#include "bridge/preferences_location.h"
#include "bridge/wire_names.h"

#include <QSettings>

#include <stdexcept>

namespace HostPreferences {

std::optional<QVariant> value(const QString &key)
{
    QSettings settings(bridge::preferencesFilePath(), QSettings::IniFormat);
    const QString storedKey = bridge::preferencesKey(key);
    if (!settings.contains(storedKey))
        return std::nullopt;
    return settings.value(storedKey);
}

bool boolValue(const QString &key, bool defaultValue)
{
    const auto v = value(key);
    if (!v)
        return defaultValue;
    // The INI format keeps a bool as the text "true" or "false".
    if (v->typeId() == QMetaType::QString)
        return bridge::parseStoredBool(v->toString()).value_or(defaultValue);
    return v->toBool();
}

std::optional<QString> stringValue(const QString &key)
{
    const auto v = value(key);
    if (!v)
        return std::nullopt;
    // An unquoted INI value with commas (a JSON list written by hand) reads back as a list.
    if (v->typeId() == QMetaType::QStringList)
        return v->toStringList().join(QLatin1Char(','));
    // A value that cannot become text gives nothing rather than an empty string.
    if (!v->canConvert<QString>())
        return std::nullopt;
    return v->toString();
}

std::optional<qint64> intValue(const QString &key)
{
    const auto v = value(key);
    if (!v)
        return std::nullopt;
    bool ok = false;
    // Text that is not a whole number, such as "12abc" or "true", gives nothing rather than 0.
    const qint64 n = v->toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

void setBool(const QString &key, bool value)
{
    const QString path = bridge::preferencesFilePath();
    try {
        // If securing or backing up throws, the key is not written and only a warning is logged.
        // The settings are opened only once the file has passed this step.
        bridge::securePreferencesFile(path);
        if (const auto copy = bridge::backUpUnreadablePreferences(path))
            qInfo("[Preferences] %s has lines that cannot be read; a copy of it was kept at %s", qPrintable(path), qPrintable(*copy));
    } catch (const std::runtime_error &e) {
        qWarning("[Preferences] %s; %s is left as it is", e.what(), qPrintable(key));
        return;
    }
    QSettings settings(bridge::preferencesFilePath(), QSettings::IniFormat);
    settings.setValue(bridge::preferencesKey(key), value);
    // sync writes to disk at once, so another process reading the file sees the value without
    // waiting for the QSettings destructor.
    settings.sync();
}

} // namespace HostPreferences
