#include "features/settings/hotkey_notifier.h"

#include "data/local/store_listeners.h"
#include "features/settings/preference_keys.h"
#include "features/settings/preferences_store.h"

bridge::Value Hotkey::toValue() const
{
    return bridge::ValueMap{{QStringLiteral("char"), character}, {QStringLiteral("modifiers"), modifiers}};
}

HotkeyNotifier::HotkeyNotifier(PreferencesStore &store, AnalyticsSink &analytics, Keys keys, Hotkey defaults,
                               QObject *parent)
    : QObject(parent), store_(store), analytics_(analytics), keys_(std::move(keys)), state_(std::move(defaults))
{
}

void HotkeyNotifier::load()
{
    const auto character = store_.getString(keys_.character);
    const auto modifiers = store_.getInt(keys_.modifiers);
    if (!character || !modifiers)
        return;
    Hotkey stored{*character, *modifiers};
    if (migrate(stored)) {
        store_.setString(keys_.character, stored.character);
        store_.setInt(keys_.modifiers, stored.modifiers);
    }
    state_ = stored;
}

void HotkeyNotifier::save(const Hotkey &hotkey)
{
    store_.setString(keys_.character, hotkey.character);
    store_.setInt(keys_.modifiers, hotkey.modifiers);
    const bool differs = !(state_ == hotkey);
    state_ = hotkey;
    if (differs)
        emit changed();
    analytics_.track(QStringLiteral("hotkey_changed"), {{QStringLiteral("feature"), keys_.feature}});
}

QuickSearchHotkeyNotifier::QuickSearchHotkeyNotifier(PreferencesStore &store, AnalyticsSink &analytics, QObject *parent)
    : HotkeyNotifier(store, analytics,
                     {PrefKeys::quickSearchChar, PrefKeys::quickSearchModifiers, QStringLiteral("quick_search")},
                     {QStringLiteral("v"), Hotkey::commandShift}, parent)
{
    load();
}

bool QuickSearchHotkeyNotifier::migrate(Hotkey &stored)
{
    if (stored.modifiers != Hotkey::commandShift || stored.character != QLatin1String("s"))
        return false;
    stored.character = QStringLiteral("v");
    return true;
}

QuickShareHotkeyNotifier::QuickShareHotkeyNotifier(PreferencesStore &store, AnalyticsSink &analytics, QObject *parent)
    : HotkeyNotifier(store, analytics,
                     {PrefKeys::quickShareChar, PrefKeys::quickShareModifiers, QStringLiteral("quick_share")},
                     {QStringLiteral("s"), Hotkey::commandShift}, parent)
{
    load();
}

bool QuickShareHotkeyNotifier::migrate(Hotkey &stored)
{
    if (stored.modifiers != Hotkey::optionShift || stored.character != QLatin1String("s"))
        return false;
    stored.modifiers = Hotkey::commandShift;
    return true;
}
