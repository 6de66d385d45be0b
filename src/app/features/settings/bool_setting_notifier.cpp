/*
 * Holds one bool preference both in memory and in the store. setState changes the held value and
 * emits changed only when the value differs, storeValue always writes, and each subclass picks the
 * order of the two. Privacy toggles default to true, and the quick-paste tip defaults to true but
 * drops to false when nothing is stored.
 */
#include "features/settings/bool_setting_notifier.h"

#include "core/preferences/preference_keys.h"
#include "core/preferences/preferences_store.h"

BoolSettingNotifier::BoolSettingNotifier(PreferencesStore &store, QString key, bool defaultValue, QObject *parent)
    : QObject(parent), store_(store), key_(std::move(key)), state_(store.getBool(key_).value_or(defaultValue))
{
}

void BoolSettingNotifier::setState(bool value)
{
    if (state_ == value)
        return;
    state_ = value;
    emit changed(value);
}

void BoolSettingNotifier::storeValue(bool value)
{
    store_.setBool(key_, value);
}

PrivacyToggleNotifier::PrivacyToggleNotifier(PreferencesStore &store, QString key, ChangeCallback onChange,
                                             QObject *parent)
    : BoolSettingNotifier(store, std::move(key), true, parent), onChange_(std::move(onChange))
{
}

void PrivacyToggleNotifier::set(bool value)
{
    setState(value);
    storeValue(value);
    // Runs on every call, even when the value was already held.
    if (onChange_)
        onChange_(value);
}

QuickPasteTipShownNotifier::QuickPasteTipShownNotifier(PreferencesStore &store, QObject *parent)
    : BoolSettingNotifier(store, PrefKeys::quickPasteTipShown, true, parent)
{
    if (!store.contains(PrefKeys::quickPasteTipShown))
        setState(false);
}

void QuickPasteTipShownNotifier::dismiss()
{
    storeValue(true);
    setState(true);
}
