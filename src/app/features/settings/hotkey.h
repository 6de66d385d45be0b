#pragma once

#include "bridge/value.h"

#include <QString>

// A global shortcut: the lower-cased key label and the sum of its modifier bits
// (bridge::HotkeyModifiers).
struct Hotkey
{
    QString character;
    qint64 modifiers = 0;

    // {"char", "modifiers"}, as the host channels take it.
    bridge::Value toValue() const
    {
        return bridge::ValueMap{{QStringLiteral("char"), character}, {QStringLiteral("modifiers"), modifiers}};
    }
    bool operator==(const Hotkey &) const = default;
};
