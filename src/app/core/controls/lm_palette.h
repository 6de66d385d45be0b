#pragma once

#include <QColor>

#include <array>

// The colours of the interface for one brightness. The panel's glass windows (panel, quick paste,
// quick share) draw with the glass* entries; everything else with the rest.
struct LmPalette
{
    QColor pageBackground; // page background

    QColor secondarySurface; // sidebar and secondary surfaces

    QColor surface; // cards, dialogs and bars

    QColor inputFill; // inputs and pressed fills

    QColor selectedNavFill; // the selected navigation row

    QColor subtleFill; // empty-state tiles and hovered surfaces

    QColor border; // borders

    QColor strongBorder; // keycap borders

    QColor cardHover; // a hovered card

    QColor cardHoverBorder; // a hovered card's border

    QColor textPrimary; // primary text

    QColor textSecondary; // secondary text

    QColor textMuted; // muted text

    QColor textOnAccent; // text on the accent

    QColor accent; // the accent

    QColor accentText; // accent-coloured text

    QColor accentFill; // accent fills

    QColor accentFillHover; // a hovered accent fill

    QColor accentFillPressed; // a pressed accent fill

    QColor accentTint; // checked cards and notices

    QColor accentTintBorder; // the border of accent-tinted surfaces

    QColor purple; // purple

    QColor divider; // dividers

    QColor success; // success

    QColor successText; // success text

    QColor successTint; // success tint

    QColor warning; // warning (paused)

    QColor warningText; // warning text

    QColor warningTint; // warning tint

    QColor danger; // danger

    QColor dangerText; // danger text

    QColor dangerTint; // danger tint

    QColor scrim; // the scrim behind dialogs

    QColor shadow; // shadows

    QColor codeBackground; // the code view's background

    QColor glassTextPrimary; // glass windows: primary text

    QColor glassTextSecondary; // glass windows: secondary text

    QColor glassTextMuted; // glass windows: muted text

    QColor glassFill; // glass windows: translucent fills

    QColor glassFillHover; // glass windows: hovered fills

    QColor glassBorder; // glass windows: hairline borders

    QColor glassFocus; // glass windows: focus ring

    QColor glassBackgroundTop; // glass background gradient, top

    QColor glassBackgroundBottom; // glass background gradient, bottom

    QColor glassHeaderTop; // glass header gradient, top

    QColor glassHeaderBottom; // glass header gradient, bottom

    QColor glassRow; // glass rows, idle

    QColor glassRowHighlightTop; // glass rows, highlighted: top

    QColor glassRowHighlightBottom; // glass rows, highlighted: bottom

    QColor glassMenuTop; // glass filter menu gradient, top

    QColor glassMenuBottom; // glass filter menu gradient, bottom

    // The accent of each clip kind, by the kind's index.
    std::array<QColor, 12> kindAccents;

    static const LmPalette &light();
    static const LmPalette &dark();
    // Every colour of a at t = 0 and of b at t = 1, each channel interpolated in between.
    static LmPalette lerp(const LmPalette &a, const LmPalette &b, double t);
    bool operator==(const LmPalette &) const = default;
};
