/*
 * Checks that hotkeyKeys turns a modifier bit mask and a key into keycap labels in a fixed order,
 * whatever order the bits are set in. Unknown bits are skipped, and the key is left out when it is
 * empty.
 */
#include "core/controls/hotkey_labels.h"

#include <gtest/gtest.h>

TEST(HotkeyLabels, LinuxNamesInFixedOrder)
{
    struct Case
    {
        qint64 modifiers;
        const char *key;
        QStringList expected;
        const char *why;
    };
    const Case cases[] = {
        {0x100000 | 0x20000, "v", {"Super", "Shift", "V"}, "the default quick search hotkey"},
        {0x20000 | 0x100000 | 0x80000 | 0x40000, "s", {"Ctrl", "Alt", "Super", "Shift", "S"},
         "every modifier, in keycap order whatever the bit order"},
        {0x40000, "f", {"Ctrl", "F"}, "control alone"},
        {0x80000 | 0x1 | 0x8, "1", {"Alt", "1"}, "unknown bits are ignored"},
        {0, "", {}, "nothing set"},
        {0x100000, "", {"Super"}, "no key yet"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hotkeyKeys(c.modifiers, QString::fromLatin1(c.key)), c.expected) << c.why;
}
