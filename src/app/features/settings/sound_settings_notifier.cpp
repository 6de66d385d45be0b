/*
 * Keeps the sound master switch and one switch per effect in memory, loaded from the preferences
 * store at construction, where every missing key reads as on. Each setter updates memory, emits
 * changed and then writes the store, so listeners see the new value before it is stored. Turning
 * an effect on also asks the host, over the clipboard channel, to play that effect once.
 */
#include "features/settings/sound_settings_notifier.h"

#include "bridge/method_channel.h"
#include "core/preferences/preference_keys.h"
#include "core/preferences/preferences_store.h"
#include "core/host/host_call.h"

SoundSettingsNotifier::SoundSettingsNotifier(PreferencesStore &store, bridge::Messenger *messenger, QObject *parent)
    : QObject(parent), store_(store), messenger_(messenger)
{
    // The per-effect key is built from name(effect), so changing an effect's string in name()
    // leaves its stored setting unread.
    enabled_ = store.getBool(PrefKeys::soundsEnabled).value_or(true);
    for (SoundEffect effect : allEffects())
        effects_.insert(effect, store.getBool(PrefKeys::soundEffect(name(effect))).value_or(true));
}

const QList<SoundEffect> &SoundSettingsNotifier::allEffects()
{
    static const QList<SoundEffect> effects = {SoundEffect::copy, SoundEffect::paste, SoundEffect::delete_,
                                               SoundEffect::select, SoundEffect::deselect};
    return effects;
}

QString SoundSettingsNotifier::name(SoundEffect effect)
{
    switch (effect) {
    case SoundEffect::copy: return QStringLiteral("copy");
    case SoundEffect::paste: return QStringLiteral("paste");
    case SoundEffect::delete_: return QStringLiteral("delete");
    case SoundEffect::select: return QStringLiteral("select");
    case SoundEffect::deselect: return QStringLiteral("deselect");
    }
    // Reached only for a value outside the enum.
    return {};
}

void SoundSettingsNotifier::setEnabled(bool value)
{
    enabled_ = value;
    emit changed();
    store_.setBool(PrefKeys::soundsEnabled, value);
}

void SoundSettingsNotifier::setEffect(SoundEffect effect, bool value)
{
    effects_.insert(effect, value);
    emit changed();
    store_.setBool(PrefKeys::soundEffect(name(effect)), value);
    // Only switching an effect on plays it. The QPointer messenger_ reads null once the messenger
    // is destroyed, and the call is then skipped.
    if (value && messenger_) {
        bridge::MethodChannel channel(messenger_, bridge::Messenger::Side::App, HostCall::channelName(QStringLiteral("clipboard")));
        channel.invokeMethod(QStringLiteral("playSound"), name(effect));
    }
}
