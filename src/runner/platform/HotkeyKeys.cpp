/*
 * Turns a stored hotkey into X11 terms: one character becomes a keysym, and the stored modifier
 * bits become named flags.
 */
#include "platform/HotkeyKeys.h"

namespace HotkeyKeys {

std::optional<std::uint32_t> keysymForCharacter(const QString &character)
{
    if (character.size() != 1)
        return std::nullopt;
    // Lowering first makes "A" and "a" give the same keysym.
    const QChar c = character.at(0).toLower();
    static const QString punctuation = QStringLiteral("=-][';\\,/.");
    const bool known = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                       || punctuation.contains(c);
    // For these keys the keysym is the character's ASCII code.
    return known ? std::optional<std::uint32_t>(c.unicode()) : std::nullopt;
}

Modifiers fromFlags(quint64 flags)
{
    using namespace bridge::HotkeyModifiers;
    // option becomes Alt and command becomes Super. For example, flags with only the shift and
    // command bits set give shift and super true and the rest false.
    return {.shift = (flags & shift) != 0,
            .control = (flags & control) != 0,
            .alt = (flags & option) != 0,
            .super = (flags & command) != 0};
}

} // namespace HotkeyKeys
