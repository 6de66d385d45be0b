#pragma once

#include <QString>

#include <optional>

// Short feedback sounds (copy, paste, delete, select, deselect) played through libcanberra from
// the freedesktop sound theme, honouring the user's sound switches at every play.
namespace SoundEffects {

struct Sound
{
    QString eventId; // the sound theme's event name
    double volume;   // 0..1
};

// The sound a name stands for, or nothing when the name is unknown or the sound is switched off.
std::optional<Sound> soundToPlay(const std::optional<QString> &name);
// Starts the sound without waiting for it; silent when there is no sound device.
void play(const std::optional<QString> &name);

} // namespace SoundEffects
