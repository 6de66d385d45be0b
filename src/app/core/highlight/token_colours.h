#pragma once

#include <QColor>
#include <QStringView>

#include <span>

// The colours of highlighted code, light and dark: one table for the code view and the theme.
namespace token_colours {

struct Entry
{
    const char16_t *scope;
    QRgb light;
    QRgb dark;
};

std::span<const Entry> table();

// For text without a scope or with a scope the table does not list.
QColor defaultColour(bool dark);

QColor colourFor(QStringView scope, bool dark);

} // namespace token_colours
