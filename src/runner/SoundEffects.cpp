/*
 * Maps each of five feedback names to a sound-theme event and a linear volume. soundToPlay looks
 * up the name and checks the preference switches on every call. play adds the libcanberra context
 * and the conversion to decibels, and stays silent when either step yields nothing. The context is
 * opened on first use and kept for the life of the process.
 */
#include "SoundEffects.h"

#include "bridge/wire_names.h"
#include "platform/HostPreferences.h"

#include <QHash>

#include <canberra.h>

#include <cmath>

namespace SoundEffects {

namespace {

const QHash<QString, Sound> &catalog()
{
    // Built once, on the first call. copy and deselect share one theme event and differ only in
    // volume.
    static const QHash<QString, Sound> sounds{
        {QStringLiteral("copy"), {QStringLiteral("message-new-instant"), 0.6}},
        {QStringLiteral("paste"), {QStringLiteral("complete"), 0.6}},
        {QStringLiteral("delete"), {QStringLiteral("trash-empty"), 0.5}},
        {QStringLiteral("select"), {QStringLiteral("audio-volume-change"), 0.35}},
        {QStringLiteral("deselect"), {QStringLiteral("message-new-instant"), 0.3}},
    };
    return sounds;
}

// One context for the process; null when no sound system is reachable.
ca_context *context()
{
    // The lambda runs only on the first call. A failed create or open leaves the static null for
    // good, so later plays never retry.
    static ca_context *shared = [] {
        ca_context *c = nullptr;
        if (ca_context_create(&c) != CA_SUCCESS)
            return static_cast<ca_context *>(nullptr);
        ca_context_change_props(c, CA_PROP_APPLICATION_NAME, "Copyloom", CA_PROP_APPLICATION_ID, "copyloom",
                                CA_PROP_CANBERRA_XDG_THEME_NAME, "freedesktop", nullptr);
        if (ca_context_open(c) != CA_SUCCESS) {
            ca_context_destroy(c);
            return static_cast<ca_context *>(nullptr);
        }
        return c;
    }();
    return shared;
}

} // namespace

std::optional<Sound> soundToPlay(const std::optional<QString> &name)
{
    // A missing name and a name outside the catalog both give nothing, before any preference is
    // read.
    if (!name || !catalog().contains(*name))
        return std::nullopt;
    // Both switches count as on when the preference is unset. The global switch is checked before
    // the per-name one.
    if (!HostPreferences::boolValue(bridge::PrefKeys::soundsEnabled, true)
        || !HostPreferences::boolValue(bridge::PrefKeys::soundEffect(*name), true))
        return std::nullopt;
    return catalog().value(*name);
}

void play(const std::optional<QString> &name)
{
    const auto sound = soundToPlay(name);
    if (!sound)
        return;
    ca_context *c = context();
    if (!c)
        return;
    // Canberra takes the volume in decibels; each play gets its own id, so plays may overlap.
    const QByteArray volume = QByteArray::number(20.0 * std::log10(sound->volume), 'f', 2);
    static uint32_t nextId = 1;
    ca_context_play(c, nextId++, CA_PROP_EVENT_ID, sound->eventId.toUtf8().constData(), CA_PROP_CANBERRA_VOLUME,
                    volume.constData(), CA_PROP_CANBERRA_CACHE_CONTROL, "volatile", nullptr);
}

} // namespace SoundEffects
