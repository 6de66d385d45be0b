/*
 * Turns stored modifier bits and a key into keycap labels, in the fixed order of the table below.
 */
#include "core/controls/hotkey_labels.h"

#include <utility>

QStringList hotkeyKeys(qint64 modifiers, const QString &key)
{
    static const std::pair<qint64, const char *> names[] = {
        {0x40000, "Ctrl"}, {0x80000, "Alt"}, {0x100000, "Super"}, {0x20000, "Shift"}};
    QStringList keys;
    for (const auto &[bit, name] : names) {
        if (modifiers & bit)
            keys.append(QString::fromLatin1(name));
    }
    // An empty key yields only the modifier names.
    if (!key.isEmpty())
        keys.append(key.toUpper());
    return keys;
}
