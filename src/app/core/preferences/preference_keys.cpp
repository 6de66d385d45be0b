#include "core/preferences/preference_keys.h"

#include "core/preferences/ignored_apps.h"

QString PrefKeys::soundEffect(const QString &effectName)
{
    return QStringLiteral("pref_sound_") + effectName;
}

const std::vector<PreferenceKeyInfo> &PreferenceCatalog::all()
{
    using T = PreferenceKeyInfo::Type;
    static const std::vector<PreferenceKeyInfo> keys = [] {
        std::vector<PreferenceKeyInfo> k = {
            {PrefKeys::themeMode, T::String, QStringLiteral("system")},
            {PrefKeys::fontScale, T::Double, 1.0},
            {PrefKeys::retentionPeriod, T::String, QStringLiteral("forever")},
            {PrefKeys::retentionInitialized, T::Bool, false},
            {PrefKeys::ignoredApps, T::String, IgnoredApps::toJson(IgnoredApps::defaults())},
            {PrefKeys::ignoreConfidential, T::Bool, true},
            {PrefKeys::ignoreTransient, T::Bool, true},
            {PrefKeys::showDuringScreenSharing, T::Bool, true},
            {PrefKeys::soundsEnabled, T::Bool, true},
        };
        for (const char *effect : {"copy", "paste", "delete", "select", "deselect"})
            k.push_back({PrefKeys::soundEffect(QLatin1String(effect)), T::Bool, true});
        const std::vector<PreferenceKeyInfo> rest = {
            {PrefKeys::quickSearchEnabled, T::Bool, false},
            {PrefKeys::quickSearchChar, T::String, QStringLiteral("v")},
            {PrefKeys::quickSearchModifiers, T::Int, qint64(1179648)},
            {PrefKeys::quickShareEnabled, T::Bool, false},
            {PrefKeys::quickShareChar, T::String, QStringLiteral("s")},
            {PrefKeys::quickShareModifiers, T::Int, qint64(1179648)},
            {PrefKeys::screenshotWatcherEnabled, T::Bool, false},
            {PrefKeys::launchAtLogin, T::Bool, false},
            {PrefKeys::launchAtLoginInitialized, T::Bool, false},
            {PrefKeys::quickPasteTipShown, T::Bool, false},
            {PrefKeys::destinationBoardId, T::String, std::nullopt},
            {PrefKeys::analyticsClientId, T::String, std::nullopt},
            {PrefKeys::analyticsLastDau, T::String, std::nullopt},
            {PrefKeys::analyticsEndpoint, T::String, QStringLiteral("https://www.google-analytics.com/mp/collect")},
            {PrefKeys::analyticsMeasurementId, T::String, QString()},
            {PrefKeys::analyticsApiSecret, T::String, QStringLiteral("Rk7mWq2vYt9_bNcLpXhEsG")},
        };
        k.insert(k.end(), rest.begin(), rest.end());
        return k;
    }();
    return keys;
}

const PreferenceKeyInfo *PreferenceCatalog::find(const QString &key)
{
    for (const auto &info : all()) {
        if (info.key == key)
            return &info;
    }
    return nullptr;
}

QString PreferenceCatalog::typeName(PreferenceKeyInfo::Type type)
{
    switch (type) {
    case PreferenceKeyInfo::Type::String: return QStringLiteral("string");
    case PreferenceKeyInfo::Type::Bool: return QStringLiteral("bool");
    case PreferenceKeyInfo::Type::Int: return QStringLiteral("int");
    case PreferenceKeyInfo::Type::Double: return QStringLiteral("double");
    }
    return {};
}
