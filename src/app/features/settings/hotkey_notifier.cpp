/*
 * Loads, mends and saves the quick-search and quick-share shortcuts, each kept as a char key and a
 * modifiers key in the store. The constructor starts from the current default, takes a stored pair
 * only when both halves exist, and rewrites a pair equal to an earlier default. save writes both
 * keys, emits on a change and records a usage event.
 */
#include "features/settings/hotkey_notifier.h"

#include "data/local/store_listeners.h"
#include "core/preferences/preference_keys.h"
#include "core/preferences/preferences_store.h"

bridge::Value Hotkey::toValue() const
{
    return bridge::ValueMap{{QStringLiteral("char"), character}, {QStringLiteral("modifiers"), modifiers}};
}

HotkeyNotifier::HotkeyNotifier(PreferencesStore &store, AnalyticsSink &analytics, Keys keys, Hotkey defaults,
                               const Hotkey &earlierDefault, QObject *parent)
    : QObject(parent), store_(store), analytics_(analytics), keys_(std::move(keys)), state_(std::move(defaults))
{
    const auto character = store_.getString(keys_.character);
    const auto modifiers = store_.getInt(keys_.modifiers);
    // A lone half is left in the store untouched, and a stored modifiers of 0 still counts as
    // present.
    if (!character || !modifiers)
        return;
    const Hotkey stored{*character, *modifiers};
    // For quick share, a stored ("s", 655360) is rewritten as ("s", 1179648), the Command+Shift
    // default, and the default stays in force.
    if (stored == earlierDefault) {
        store_.setString(keys_.character, state_.character);
        store_.setInt(keys_.modifiers, state_.modifiers);
        return;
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
    // Recorded on every save, even an unchanged one.
    analytics_.track(QStringLiteral("hotkey_changed"), {{QStringLiteral("feature"), keys_.feature}});
}

QuickSearchHotkeyNotifier::QuickSearchHotkeyNotifier(PreferencesStore &store, AnalyticsSink &analytics, QObject *parent)
    : HotkeyNotifier(store, analytics,
                     {PrefKeys::quickSearchChar, PrefKeys::quickSearchModifiers, QStringLiteral("quick_search")},
                     {QStringLiteral("v"), Hotkey::commandShift}, {QStringLiteral("s"), Hotkey::commandShift}, parent)
{
}

QuickShareHotkeyNotifier::QuickShareHotkeyNotifier(PreferencesStore &store, AnalyticsSink &analytics, QObject *parent)
    : HotkeyNotifier(store, analytics,
                     {PrefKeys::quickShareChar, PrefKeys::quickShareModifiers, QStringLiteral("quick_share")},
                     {QStringLiteral("s"), Hotkey::commandShift}, {QStringLiteral("s"), Hotkey::optionShift}, parent)
{
}
