#pragma once

#include "bridge/wire_names.h"

#include <QString>

#include <cstdint>
#include <optional>

// Hotkeys are stored as a character plus modifier bits (bridge::HotkeyModifiers). On X11, command
// means Super and option means Alt.
namespace HotkeyKeys {

// The X keysym of the US-layout key that carries the character: letters a to z (either case),
// digits and = - ] [ ' ; \ , / . — nothing for any other character.
std::optional<std::uint32_t> keysymForCharacter(const QString &character);

struct Modifiers
{
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool super = false;
    bool operator==(const Modifiers &) const = default;
};
// The modifiers the stored bits ask for; other bits are ignored.
Modifiers fromFlags(quint64 flags);

} // namespace HotkeyKeys
