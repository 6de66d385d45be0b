#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Hotkeys are stored as a character plus modifier bits (shift 0x20000, control 0x40000,
// option 0x80000, command 0x100000). On X11, command means Super and option means Alt.
namespace HotkeyKeys {

inline constexpr quint64 shiftFlag = 0x20000;
inline constexpr quint64 controlFlag = 0x40000;
inline constexpr quint64 optionFlag = 0x80000;
inline constexpr quint64 commandFlag = 0x100000;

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
