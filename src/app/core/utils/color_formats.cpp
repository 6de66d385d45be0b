/*
 * Parses a colour written as hex, rgb() or hsl() and fills ColorFormats with that colour in all
 * three notations. colorFormatsFrom picks the notation by the text's shape and checks the ranges;
 * formatsOf then derives every string from the QColor and records the source notation, which
 * secondaryFormats drops.
 */
#include "core/utils/color_formats.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// Six digits for an opaque colour, eight with alpha first otherwise, both uppercased: #3366FF at
// alpha 128 gives #803366FF.
QString hexOf(const QColor &color)
{
    const QString rgb = color.name(QColor::HexRgb).toUpper();
    return color.alpha() == 255 ? rgb : color.name(QColor::HexArgb).toUpper();
}

ColorFormats formatsOf(const QColor &color, const QString &source)
{
    const auto percent = [](float value) { return int(std::lround(value * 100)); };
    // Qt gives an achromatic colour hue -1, shown here as 0; a hue that rounds to 360 wraps to 0.
    const int hue = color.hslHueF() < 0 ? 0 : int(std::lround(color.hslHueF() * 360)) % 360;
    return {
        .hex = hexOf(color),
        .rgb = QStringLiteral("rgb(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue()),
        .hsl = QStringLiteral("hsl(%1, %2%, %3%)").arg(hue).arg(percent(color.hslSaturationF())).arg(percent(color.lightnessF())),
        .color = color,
        .sourceFormat = source,
    };
}

} // namespace

QString ColorFormats::formatValue(const QString &format) const
{
    if (format == QLatin1String("hex"))
        return hex;
    if (format == QLatin1String("rgb"))
        return rgb;
    return hsl;
}

QStringList ColorFormats::secondaryFormats() const
{
    QStringList formats{QStringLiteral("hex"), QStringLiteral("rgb"), QStringLiteral("hsl")};
    formats.removeAll(sourceFormat);
    return formats;
}

std::optional<QColor> parseHexColor(const QString &text)
{
    // The '#' is optional here; the pattern rejects an empty or non-hex remainder before any
    // length check.
    QString digits = text.startsWith(QLatin1Char('#')) ? text.mid(1) : text;
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]+$"));
    if (!hex.match(digits).hasMatch())
        return std::nullopt;
    // Three digits double each: "36F" becomes "3366FF", then "FF3366FF" with full alpha.
    if (digits.size() == 3)
        digits = QString(digits[0]) + digits[0] + digits[1] + digits[1] + digits[2] + digits[2];
    if (digits.size() == 6)
        digits.prepend(QStringLiteral("FF"));
    // Any length other than 3, 6 or 8 (4 or 7, say) fails; 8 digits are read as AARRGGBB.
    if (digits.size() != 8)
        return std::nullopt;
    return QColor::fromRgba(digits.toUInt(nullptr, 16));
}

std::optional<ColorFormats> colorFormatsFrom(const QString &text)
{
    const QString trimmed = text.trimmed();
    // A leading '#' commits to hex: a bad hex text returns nothing rather than trying rgb or hsl.
    if (trimmed.startsWith(QLatin1Char('#'))) {
        const auto color = parseHexColor(trimmed);
        return color ? std::optional(formatsOf(*color, QStringLiteral("hex"))) : std::nullopt;
    }
    static const QRegularExpression rgb(QStringLiteral(R"(^rgb\(\s*(\d{1,3})\s*,\s*(\d{1,3})\s*,\s*(\d{1,3})\s*\)$)"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (const auto match = rgb.match(trimmed); match.hasMatch()) {
        const int r = match.captured(1).toInt(), g = match.captured(2).toInt(), b = match.captured(3).toInt();
        // The pattern allows up to three digits, so values from 256 to 999 are refused here.
        if (r > 255 || g > 255 || b > 255)
            return std::nullopt;
        return formatsOf(QColor(r, g, b), QStringLiteral("rgb"));
    }
    static const QRegularExpression hsl(
        QStringLiteral(R"(^hsl\(\s*(\d{1,3})\s*,\s*(\d{1,3})\s*%\s*,\s*(\d{1,3})\s*%\s*\)$)"),
        QRegularExpression::CaseInsensitiveOption);
    if (const auto match = hsl.match(trimmed); match.hasMatch()) {
        const int h = match.captured(1).toInt(), s = match.captured(2).toInt(), l = match.captured(3).toInt();
        // Hue 360 is accepted and wrapped to 0 below, which is the same colour.
        if (h > 360 || s > 100 || l > 100)
            return std::nullopt;
        ColorFormats formats = formatsOf(QColor::fromHslF(float(h % 360) / 360.f, float(s) / 100.f, float(l) / 100.f),
                                         QStringLiteral("hsl"));
        // As written, not as recomputed through 8-bit channels.
        formats.hsl = QStringLiteral("hsl(%1, %2%, %3%)").arg(h).arg(s).arg(l);
        return formats;
    }
    return std::nullopt;
}
