#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

// A colour written as hex, rgb() or hsl(), with its value in each of the three notations.
struct ColorFormats
{
    QString hex; // "#3366FF"; "#803366FF" (alpha first) when not opaque
    QString rgb; // "rgb(51, 102, 255)"
    QString hsl; // "hsl(225, 100%, 60%)"
    QColor color;
    QString sourceFormat; // "hex", "rgb" or "hsl": how the text wrote it

    // The value in "hex", "rgb" or, for anything else, "hsl".
    QString formatValue(const QString &format) const;
    // The two notations other than the source one, in the order hex, rgb, hsl.
    QStringList secondaryFormats() const;
};

// "#" + 3, 6 or 8 hex digits ("#" optional): 3 digits are doubled, 8 are AARRGGBB.
std::optional<QColor> parseHexColor(const QString &text);

// The colour a whole (trimmed) text writes: "#" + 3, 6 or 8 hex digits, "rgb(r, g, b)" with
// components up to 255, or "hsl(h, s%, l%)" with h up to 360 and s, l up to 100.
std::optional<ColorFormats> colorFormatsFrom(const QString &text);
