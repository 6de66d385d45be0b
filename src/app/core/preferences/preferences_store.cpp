/*
 * Keeps an in-memory copy of one INI preferences file's prefixed entries and writes each change
 * through to the file. The constructor reads every key under the shared prefix once, strips the
 * prefix, and keeps each value as text; the typed getters parse that text on every call. Each
 * setter and remove runs prepareRewrite, opens a fresh QSettings on the same path and syncs it.
 * The map is updated only after the file reports no error, so a failed write throws
 * PreferencesError and leaves memory as it was.
 */
#include "core/preferences/preferences_store.h"

#include "bridge/preferences_file.h"
#include "bridge/preferences_location.h"
#include "bridge/wire_names.h"
#include "core/utils/logger.h"

#include <QFile>
#include <QLocale>
#include <QSettings>

namespace {

// QSettings hands back an unquoted value with commas as a list; the text is what was meant.
QString storedText(const QVariant &value)
{
    // An unquoted value such as a,b comes back as a two-element list; joining with a comma
    // restores the text "a,b".
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

} // namespace

PreferencesStore::PreferencesStore(QString filePath, QObject *parent)
    : QObject(parent), filePath_(std::move(filePath))
{
    // A missing file is left alone here and simply yields an empty map.
    if (QFile::exists(filePath_))
        bridge::securePreferencesFile(filePath_); // repairs modes an earlier version left open
    QSettings settings(filePath_, QSettings::IniFormat);
    const QString prefix = QLatin1String(bridge::preferencesKeyPrefix);
    // Keys outside the prefix are skipped, so other entries of the same file never show up in
    // values_ or keys().
    for (const QString &key : settings.allKeys()) {
        if (key.startsWith(prefix))
            values_.insert(key.mid(prefix.size()), storedText(settings.value(key)));
    }
}

std::optional<QString> PreferencesStore::getString(const QString &key) const
{
    const auto found = values_.constFind(key);
    if (found == values_.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<bool> PreferencesStore::getBool(const QString &key) const
{
    const auto text = getString(key);
    // A stored text that does not parse gives nothing, just as an absent key does.
    return text ? parseBool(*text) : std::nullopt;
}

std::optional<qint64> PreferencesStore::getInt(const QString &key) const
{
    const auto text = getString(key);
    return text ? parseInt(*text) : std::nullopt;
}

std::optional<double> PreferencesStore::getDouble(const QString &key) const
{
    const auto text = getString(key);
    return text ? parseDouble(*text) : std::nullopt;
}

std::optional<bool> PreferencesStore::parseBool(const QString &text)
{
    return bridge::parseStoredBool(text);
}

std::optional<qint64> PreferencesStore::parseInt(const QString &text)
{
    bool ok = false;
    // Surrounding whitespace is ignored: " 42 " gives 42, while "4.2" fails toLongLong and gives
    // nothing.
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<double> PreferencesStore::parseDouble(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // qIsFinite drops infinite and NaN results, so only finite numbers are returned.
    return ok && qIsFinite(value) ? std::optional<double>(value) : std::nullopt;
}

void PreferencesStore::setString(const QString &key, const QString &value)
{
    write(key, value, value);
}

void PreferencesStore::setBool(const QString &key, bool value)
{
    // The file and the map both hold the words true and false for a boolean.
    write(key, value, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void PreferencesStore::setInt(const QString &key, qint64 value)
{
    write(key, value, QString::number(value));
}

void PreferencesStore::setDouble(const QString &key, double value)
{
    // Shortest round-trip form: 0.1 is written as "0.1" rather than a long digit expansion.
    write(key, value, QString::number(value, 'g', QLocale::FloatingPointShortest));
}

void PreferencesStore::write(const QString &key, const QVariant &value, const QString &text)
{
    // Runs before QSettings opens the file, so unreadable lines are copied aside before this
    // rewrite drops them.
    prepareRewrite();
    QSettings settings(filePath_, QSettings::IniFormat);
    // QSettings writes a double with its own precision; the text form keeps round-trips exact.
    settings.setValue(bridge::preferencesKey(key), value.typeId() == QMetaType::Double ? QVariant(text) : value);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw PreferencesError("could not write the preferences file " + filePath_.toStdString());
    // The map takes the text form only after sync succeeded; for a double it is exactly what went
    // to the file.
    values_.insert(key, text);
}

void PreferencesStore::remove(const QString &key)
{
    prepareRewrite();
    QSettings settings(filePath_, QSettings::IniFormat);
    settings.remove(bridge::preferencesKey(key));
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw PreferencesError("could not write the preferences file " + filePath_.toStdString());
    // As with write, memory drops the key only once the file no longer holds it.
    values_.remove(key);
}

void PreferencesStore::prepareRewrite()
{
    try {
        bridge::securePreferencesFile(filePath_);
        if (const auto copy = bridge::backUpUnreadablePreferences(filePath_))
            Logger::info(QStringLiteral("Preferences"),
                         QStringLiteral("%1 has lines that cannot be read; a copy of it was kept at %2").arg(filePath_, *copy));
    } catch (const std::runtime_error &e) {
        // Failures from the bridge helpers are rethrown as PreferencesError, the one type the
        // setters' callers catch.
        throw PreferencesError(e.what());
    }
}
