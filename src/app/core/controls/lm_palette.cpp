/*
 * Builds the light and dark palettes from a table of member pointers, each with a light and a dark
 * ARGB value, plus a separate kind-accent table. It also blends two palettes channel by channel.
 * build() writes every table row into a fresh LmPalette. light() and dark() each build once, on
 * first call, and hand out the same static instance. lerp() walks the same tables, so every colour
 * with a row is interpolated. A new colour member needs its row here, which the static_assert
 * checks by comparing sizes.
 */
#include "core/controls/lm_palette.h"

#include <iterator>

namespace {

// One colour of the palette: which LmPalette member it fills, and its light and dark values as
// 0xAARRGGBB, read with QColor::fromRgba.
struct Role
{
    // A pointer to a member, applied as p.*member to reach the same field in any LmPalette.
    QColor LmPalette::*member;
    quint32 light;
    quint32 dark;
};

// Every colour of both palettes, ARGB.
const Role roles[] = {
    {&LmPalette::pageBackground,          0xFFF9FAFC, 0xFF0B101B},
    {&LmPalette::secondarySurface,        0xFFEFF2F7, 0xFF0D1321},
    {&LmPalette::surface,                 0xFFFFFFFF, 0xFF111827},
    {&LmPalette::inputFill,               0xFFF1F4F9, 0xFF161E2E},
    {&LmPalette::selectedNavFill,         0xFFDDE8FA, 0xFF182033},
    {&LmPalette::subtleFill,              0xFFF1F4F9, 0xFF0F1522},
    {&LmPalette::border,                  0xFFEAF0F7, 0xFF1B2331},
    {&LmPalette::strongBorder,            0xFFDCE3EC, 0xFF262F40},
    {&LmPalette::cardHover,               0xFFFFFFFF, 0xFF131B2C},
    {&LmPalette::cardHoverBorder,         0xFFCFDAEA, 0xFF2C3850},
    {&LmPalette::textPrimary,             0xFF131C2F, 0xFFF3F4F6},
    {&LmPalette::textSecondary,           0xFF5F6679, 0xFFA3ACBB},
    {&LmPalette::textMuted,               0xFFA6B1BD, 0xFF7C8598},
    {&LmPalette::textOnAccent,            0xFFFFFFFF, 0xFFFFFFFF},
    {&LmPalette::accent,                  0xFF3580FF, 0xFF3B82F6},
    {&LmPalette::accentText,              0xFF3580FF, 0xFF60A5FA},
    {&LmPalette::accentFill,              0xFF3580FF, 0xFF2563EB},
    {&LmPalette::accentFillHover,         0xFF347FFE, 0xFF1D4ED8},
    {&LmPalette::accentFillPressed,       0xFF2A6FE8, 0xFF1E40AF},
    {&LmPalette::accentTint,              0x1F3580FF, 0x383B82F6},
    {&LmPalette::accentTintBorder,        0x803580FF, 0x8C60A5FA},
    {&LmPalette::purple,                  0xFFA855F7, 0xFFA855F7},
    {&LmPalette::divider,                 0xFFD5DCE6, 0xFF2A3448},
    {&LmPalette::success,                 0xFF00CA54, 0xFF22C55E},
    {&LmPalette::successText,             0xFF00A344, 0xFF86EFAC},
    {&LmPalette::successTint,             0x1A00CA54, 0x1A22C55E},
    {&LmPalette::warning,                 0xFFFBB41C, 0xFFF59E0B},
    {&LmPalette::warningText,             0xFFB7791F, 0xFFFCD34D},
    {&LmPalette::warningTint,             0x24FBB41C, 0x24F59E0B},
    {&LmPalette::danger,                  0xFFF35856, 0xFFEF4444},
    {&LmPalette::dangerText,              0xFFD93F3D, 0xFFFCA5A5},
    {&LmPalette::dangerTint,              0x1AF35856, 0x1FEF4444},
    {&LmPalette::scrim,                   0x4D131C2F, 0x99000000},
    {&LmPalette::shadow,                  0x1A131C2F, 0x66000000},
    {&LmPalette::codeBackground,          0xFFF1F4F9, 0xFF0F1522},
    {&LmPalette::glassTextPrimary,        0xFF131C2F, 0xFFF3F4F6},
    {&LmPalette::glassTextSecondary,      0xFF5F6679, 0xFFA3ACBB},
    {&LmPalette::glassTextMuted,          0xFF7D8696, 0xFF7C8598},
    {&LmPalette::glassFill,               0x0F131C2F, 0x14F3F4F6},
    {&LmPalette::glassFillHover,          0x1A131C2F, 0x1FF3F4F6},
    {&LmPalette::glassBorder,             0x1F131C2F, 0x24F3F4F6},
    {&LmPalette::glassFocus,              0x803580FF, 0x803B82F6},
    {&LmPalette::glassBackgroundTop,      0xF2FFFFFF, 0xF0182031},
    {&LmPalette::glassBackgroundBottom,   0xEBF3F5F9, 0xEB0B101B},
    {&LmPalette::glassHeaderTop,          0xF7FFFFFF, 0xF21D2638},
    {&LmPalette::glassHeaderBottom,       0x00FFFFFF, 0x001D2638},
    {&LmPalette::glassRow,                0x00FFFFFF, 0x00FFFFFF},
    {&LmPalette::glassRowHighlightTop,    0x293580FF, 0x383B82F6},
    {&LmPalette::glassRowHighlightBottom, 0x1A3580FF, 0x243B82F6},
    {&LmPalette::glassMenuTop,            0xFAFFFFFF, 0xF71A2233},
    {&LmPalette::glassMenuBottom,         0xF5F6F8FB, 0xF5111827},
};

// Every colour member has its row.
static_assert(sizeof(LmPalette) == (std::size(roles) + std::tuple_size_v<decltype(LmPalette::kindAccents)>) * sizeof(QColor));

// The accent of each clip kind, light and dark, in kind order.
const quint32 kindAccents[12][2] = {
    {0xFF2563EB, 0xFF93C5FD}, // plain text
    {0xFF7C3AED, 0xFFC4B5FD}, // image
    {0xFF0D9488, 0xFF5EEAD4}, // screenshot
    {0xFFDB2777, 0xFFF9A8D4}, // colour
    {0xFFEA580C, 0xFFFDBA74}, // address
    {0xFF059669, 0xFF6EE7B7}, // phone
    {0xFF0284C7, 0xFF7DD3FC}, // email
    {0xFF16A34A, 0xFF86EFAC}, // code
    {0xFF2563EB, 0xFF60A5FA}, // link
    {0xFF16A34A, 0xFF4ADE80}, // payment
    {0xFFB45309, 0xFFFCD34D}, // API key
    {0xFFDC2626, 0xFFFCA5A5}, // password
};

// Fills a palette from the dark or the light column. It relies on roles listing every member,
// because a member without a row would keep a default-constructed, invalid QColor.
LmPalette build(bool dark)
{
    LmPalette p;
    for (const Role &role : roles)
        p.*role.member = QColor::fromRgba(dark ? role.dark : role.light);
    // Column 0 of each row is light and column 1 is dark. The table's 12 rows match the 12 entries
    // of the array.
    for (std::size_t i = 0; i < p.kindAccents.size(); ++i)
        p.kindAccents[i] = QColor::fromRgba(kindAccents[i][dark ? 1 : 0]);
    return p;
}

// A linear blend of each channel, rounded to nearest: a = 0, b = 255 and t = 0.5 give int(0 +
// 127.5 + 0.5) = 128. At t = 0 the result is a and at t = 1 it is b.
QColor mix(const QColor &a, const QColor &b, double t)
{
    auto channel = [t](int x, int y) { return int(x + (y - x) * t + 0.5); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()),
                  channel(a.alpha(), b.alpha()));
}

} // namespace

// Built on the first call under the C++ rules for function statics; callers may keep the returned
// reference for the program's life.
const LmPalette &LmPalette::light()
{
    static const LmPalette palette = build(false);
    return palette;
}

const LmPalette &LmPalette::dark()
{
    static const LmPalette palette = build(true);
    return palette;
}

// Interpolates through the same tables as build(), so a member is blended exactly when it has a
// row. At t = 0 the result has the channel values of a, and at t = 1 those of b, which Theme
// relies on when it compares the shown colours with the target.
LmPalette LmPalette::lerp(const LmPalette &a, const LmPalette &b, double t)
{
    LmPalette out;
    for (const Role &role : roles)
        out.*role.member = mix(a.*role.member, b.*role.member, t);
    for (std::size_t i = 0; i < out.kindAccents.size(); ++i)
        out.kindAccents[i] = mix(a.kindAccents[i], b.kindAccents[i], t);
    return out;
}
