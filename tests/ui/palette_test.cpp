/*
 * Pins the light and dark palettes to exact colours, checks how two palettes blend, and checks how
 * Theme chooses and switches between them. Sample colours are reached through member pointers and
 * kind accents through an index, and all of them are compared as #AARRGGBB strings. The Theme
 * tests use a watcher that reaches no portal, so the application palette's window colour alone
 * sets the desktop's brightness. Tests that change that palette set it back to light at their end.
 */
#include "core/controls/color_scheme_watcher.h"
#include "core/controls/lm_palette.h"
#include "core/controls/theme.h"
#include "core/records/clipboard_item_type.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct PaletteCase
{
    const char *role;
    // A pointer to a colour member, so one row checks the same field in both palettes.
    QColor LmPalette::*member;
    quint32 light;
    quint32 dark;
};

// A sample from every group of the palette: surfaces, text, accent, states, scrim, glass.
const PaletteCase paletteCases[] = {
    {"page background", &LmPalette::pageBackground, 0xFFF9FAFC, 0xFF0B101B},
    {"sidebar", &LmPalette::secondarySurface, 0xFFEFF2F7, 0xFF0D1321},
    {"card surface", &LmPalette::surface, 0xFFFFFFFF, 0xFF111827},
    {"strong border", &LmPalette::strongBorder, 0xFFDCE3EC, 0xFF262F40},
    {"text primary", &LmPalette::textPrimary, 0xFF131C2F, 0xFFF3F4F6},
    {"text muted", &LmPalette::textMuted, 0xFFA6B1BD, 0xFF7C8598},
    {"accent text", &LmPalette::accentText, 0xFF3580FF, 0xFF60A5FA},
    {"accent fill pressed", &LmPalette::accentFillPressed, 0xFF2A6FE8, 0xFF1E40AF},
    {"accent tint", &LmPalette::accentTint, 0x1F3580FF, 0x383B82F6},
    {"warning tint", &LmPalette::warningTint, 0x24FBB41C, 0x24F59E0B},
    {"danger text", &LmPalette::dangerText, 0xFFD93F3D, 0xFFFCA5A5},
    {"scrim", &LmPalette::scrim, 0x4D131C2F, 0x99000000},
    {"code background", &LmPalette::codeBackground, 0xFFF1F4F9, 0xFF0F1522},
    {"glass muted text", &LmPalette::glassTextMuted, 0xFF7D8696, 0xFF7C8598},
};

struct AccentCase
{
    ClipboardItemType kind;
    quint32 light;
    quint32 dark;
};

const AccentCase accentCases[] = {
    {ClipboardItemType::plainText, 0xFF2563EB, 0xFF93C5FD},   {ClipboardItemType::image, 0xFF7C3AED, 0xFFC4B5FD},
    {ClipboardItemType::screenshot, 0xFF0D9488, 0xFF5EEAD4},  {ClipboardItemType::colorCode, 0xFFDB2777, 0xFFF9A8D4},
    {ClipboardItemType::address, 0xFFEA580C, 0xFFFDBA74},     {ClipboardItemType::phoneNumber, 0xFF059669, 0xFF6EE7B7},
    {ClipboardItemType::email, 0xFF0284C7, 0xFF7DD3FC},       {ClipboardItemType::codeSnippet, 0xFF16A34A, 0xFF86EFAC},
    {ClipboardItemType::link, 0xFF2563EB, 0xFF60A5FA},        {ClipboardItemType::creditCard, 0xFF16A34A, 0xFF4ADE80},
    {ClipboardItemType::sensitiveData, 0xFFB45309, 0xFFFCD34D}, {ClipboardItemType::password, 0xFFDC2626, 0xFFFCA5A5},
};

// Strings that carry alpha make failures readable and compare transparency too, which the tint and
// scrim rows need.
std::string hex(const QColor &color)
{
    return color.name(QColor::HexArgb).toStdString();
}

// A watcher that asks no portal: the application palette decides.
ColorSchemeWatcher *paletteOnlyWatcher(QObject *parent)
{
    // A connection by a name that was never connected is not connected, so the watcher cannot
    // reach a portal.
    return new ColorSchemeWatcher(QDBusConnection(QStringLiteral("no bus")), ColorSchemeWatcher::portalService, parent);
}

void setAppPaletteDark(bool dark)
{
    QPalette palette;
    palette.setColor(QPalette::Window, dark ? QColor(0x20, 0x20, 0x24) : QColor(0xF0, 0xF0, 0xF0));
    QGuiApplication::setPalette(palette);
}

} // namespace

TEST(Palette, LightAndDarkColours)
{
    for (const auto &c : paletteCases) {
        EXPECT_EQ(hex(LmPalette::light().*c.member), hex(QColor::fromRgba(c.light))) << c.role << " (light)";
        EXPECT_EQ(hex(LmPalette::dark().*c.member), hex(QColor::fromRgba(c.dark))) << c.role << " (dark)";
    }
    for (const auto &c : accentCases) {
        // The kind's index selects its slot in kindAccents; the name only labels failures.
        const auto i = std::size_t(ClipboardItemTypes::index(c.kind));
        const auto kind = ClipboardItemTypes::name(c.kind).toStdString();
        EXPECT_EQ(hex(LmPalette::light().kindAccents[i]), hex(QColor::fromRgba(c.light))) << kind << " (light)";
        EXPECT_EQ(hex(LmPalette::dark().kindAccents[i]), hex(QColor::fromRgba(c.dark))) << kind << " (dark)";
    }
}

TEST(Palette, LerpBlendsEveryChannelIncludingAlpha)
{
    // Each end of the blend returns that palette exactly.
    EXPECT_EQ(LmPalette::lerp(LmPalette::light(), LmPalette::dark(), 0), LmPalette::light());
    EXPECT_EQ(LmPalette::lerp(LmPalette::light(), LmPalette::dark(), 1), LmPalette::dark());
    // Halves round up: alpha 0x4D and 0x99 average to 0x73, and red 0x13 and 0x00 average to 9.5,
    // which becomes 0x0A.
    const LmPalette half = LmPalette::lerp(LmPalette::light(), LmPalette::dark(), 0.5);
    // scrim 0x4D131C2F -> 0x99000000: every channel half way, rounded.
    EXPECT_EQ(hex(half.scrim), hex(QColor::fromRgba(0x730A0E18)));
    // The same midpoint rule, applied to the accent at index 1.
    EXPECT_EQ(hex(half.kindAccents[1]), hex(QColor(0xA0, 0x78, 0xF5)));
}

TEST(Theme, ModeChoosesTheBrightness)
{
    struct Case
    {
        const char *mode;
        bool desktopDark;
        bool dark;
    };
    // The empty mode acts like system and follows a dark desktop; the unknown sepia with a light
    // desktop gives light.
    const Case cases[] = {
        {"light", true, false}, {"dark", false, true}, {"system", false, false},
        {"system", true, true},  {"", true, true},     {"sepia", false, false},
    };
    for (const auto &c : cases) {
        setAppPaletteDark(c.desktopDark);
        // Declared before the theme, so the theme is destroyed first and the watcher, the owner's
        // child, goes after it.
        QObject owner;
        Theme theme(paletteOnlyWatcher(&owner));
        theme.setMode(QString::fromLatin1(c.mode));
        EXPECT_EQ(theme.dark(), c.dark) << c.mode << " with a " << (c.desktopDark ? "dark" : "light") << " desktop";
        EXPECT_EQ(theme.palette(), c.dark ? LmPalette::dark() : LmPalette::light()) << c.mode;
    }
    // Back to light so that later tests start from a light desktop.
    setAppPaletteDark(false);
}

TEST(Theme, SystemModeFollowsANewDesktopPalette)
{
    setAppPaletteDark(false);
    QObject owner;
    Theme theme(paletteOnlyWatcher(&owner));
    QSignalSpy darkSpy(&theme, &Theme::darkChanged);
    setAppPaletteDark(true);
    EXPECT_TRUE(theme.dark());
    // In system mode, one palette change flips the theme once.
    EXPECT_EQ(darkSpy.count(), 1);
    // From here on, the palette changes below must have no effect.
    theme.setMode(QStringLiteral("light"));
    setAppPaletteDark(false);
    setAppPaletteDark(true);
    EXPECT_FALSE(theme.dark()) << "an explicit mode ignores the desktop";
    setAppPaletteDark(false);
}

TEST(Theme, AnimatedChangeBlendsThroughIntermediateColours)
{
    Theme theme(nullptr);
    theme.setAnimated(true);
    QList<QColor> seen;
    // Records the page background at every palette step of the animation.
    QObject::connect(&theme, &Theme::paletteChanged, [&] { seen.append(theme.pageBackground()); });
    theme.setMode(QStringLiteral("dark"));
    EXPECT_TRUE(theme.dark()) << "the brightness flips at once; only the colours blend";
    EXPECT_EQ(theme.palette(), LmPalette::light());
    // The blend must end on the dark palette within two seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return theme.palette() == LmPalette::dark(); }, 2000));
    const bool blended = std::any_of(seen.begin(), seen.end(), [](const QColor &c) {
        return c != LmPalette::light().pageBackground && c != LmPalette::dark().pageBackground;
    });
    EXPECT_TRUE(blended);
}

TEST(Theme, FontScaleIgnoresNonsense)
{
    Theme theme(nullptr);
    QSignalSpy spy(&theme, &Theme::fontScaleChanged);
    theme.setFontScale(1.2);
    theme.setFontScale(1.2);
    // The repeated 1.2 emits nothing, and 0 and -1 are refused, so there is one signal in all.
    theme.setFontScale(0);
    theme.setFontScale(-1);
    EXPECT_DOUBLE_EQ(theme.fontScale(), 1.2);
    EXPECT_EQ(spy.count(), 1);
}
