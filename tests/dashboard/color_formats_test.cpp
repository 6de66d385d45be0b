/*
 * Tests colorFormatsFrom, which parses a single hex, rgb() or hsl() colour and returns it in all
 * three notations, together with the notation it came from and its alpha. Secondary formats are
 * the other two notations in a fixed order, and formatValue falls back to hsl. parseHexColor
 * accepts hex with or without "#".
 */
#include "core/utils/color_formats.h"

#include <gtest/gtest.h>

TEST(ColorFormats, EachNotationGivesAllThree)
{
    // Worked hsl row: hsl(210, 50%, 40%) has C = (1 − |0.8 − 1|) · 0.5 = 0.4, X = 0.2 and m = 0.2,
    // giving (0.2, 0.4, 0.6) · 255 = rgb(51, 102, 153).
    const struct
    {
        const char *text;
        const char *hex, *rgb, *hsl, *source;
        int alpha;
        const char *why;
    } cases[] = {
        {"#3366ff", "#3366FF", "rgb(51, 102, 255)", "hsl(225, 100%, 60%)", "hex", 255, "lower-case digits"},
        {"#abc", "#AABBCC", "rgb(170, 187, 204)", "hsl(210, 25%, 73%)", "hex", 255, "three digits are doubled"},
        {"#80FF0000", "#80FF0000", "rgb(255, 0, 0)", "hsl(0, 100%, 50%)", "hex", 0x80, "eight digits: alpha first, kept"},
        {"  rgb( 255 , 0 ,0 ) ", "#FF0000", "rgb(255, 0, 0)", "hsl(0, 100%, 50%)", "rgb", 255, "spaces around numbers and the text"},
        {"hsl(210, 50%, 40%)", "#336699", "rgb(51, 102, 153)", "hsl(210, 50%, 40%)", "hsl", 255, "hsl to rgb"},
        {"hsl(360, 0%, 100%)", "#FFFFFF", "rgb(255, 255, 255)", "hsl(360, 0%, 100%)", "hsl", 255, "the upper bounds"},
        {"#808080", "#808080", "rgb(128, 128, 128)", "hsl(0, 0%, 50%)", "hex", 255, "a grey has no hue"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        const auto formats = colorFormatsFrom(QString::fromLatin1(c.text));
        ASSERT_TRUE(formats) << c.text;
        EXPECT_EQ(formats->hex, QLatin1String(c.hex));
        EXPECT_EQ(formats->rgb, QLatin1String(c.rgb));
        EXPECT_EQ(formats->hsl, QLatin1String(c.hsl));
        EXPECT_EQ(formats->sourceFormat, QLatin1String(c.source));
        EXPECT_EQ(formats->color.alpha(), c.alpha);
    }
}

TEST(ColorFormats, SecondaryFormatsAreTheOtherTwoInOrder)
{
    EXPECT_EQ(colorFormatsFrom("#fff")->secondaryFormats(), QStringList({"rgb", "hsl"}));
    EXPECT_EQ(colorFormatsFrom("rgb(1, 2, 3)")->secondaryFormats(), QStringList({"hex", "hsl"}));
    const auto hsl = colorFormatsFrom("hsl(1, 2%, 3%)");
    EXPECT_EQ(hsl->secondaryFormats(), QStringList({"hex", "rgb"}));
    EXPECT_EQ(hsl->formatValue("hex"), hsl->hex);
    EXPECT_EQ(hsl->formatValue("rgb"), hsl->rgb);
    // Any name other than "hex" or "rgb" gives the hsl text.
    EXPECT_EQ(hsl->formatValue("anything else"), hsl->hsl);
}

TEST(ColorFormats, TextsThatAreNotOneColourGiveNone)
{
    // The whole trimmed text must be one colour: a prefix such as "color:", a trailing ";", a
    // named colour or a hex value without "#" gives nothing.
    for (const char *text : {"#12", "#12345", "#1234567", "#GGG", "3366ff", "rgb(256, 0, 0)", "rgb(1, 2)",
                             "rgb(1.5, 2, 3)", "hsl(361, 0%, 0%)", "hsl(0, 101%, 0%)", "hsl(0, 0%, 101%)",
                             "hsl(0, 0, 0)", "red", "color: #fff", "#fff;", ""})
        EXPECT_FALSE(colorFormatsFrom(QString::fromLatin1(text))) << text;
}

TEST(ColorFormats, HexColoursParseWithOrWithoutTheHash)
{
    EXPECT_EQ(parseHexColor("fff"), QColor(255, 255, 255));
    // With eight digits the first pair is alpha, so 0x10 ends up as the alpha and 20, 30, 40 as
    // red, green and blue.
    EXPECT_EQ(parseHexColor("#10203040"), QColor(0x20, 0x30, 0x40, 0x10));
    EXPECT_FALSE(parseHexColor("#ffff"));
    EXPECT_FALSE(parseHexColor("#"));
}
