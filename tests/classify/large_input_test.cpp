#include "features/clipboard/services/type_detector.h"

#include <gtest/gtest.h>

// Texts of a few hundred thousand characters built to make naive patterns backtrack or run out of
// stack: the rules must still give the same answer as on short texts.

namespace {

TEST(LargeInput, LongRunsKeepTheirKind)
{
    const struct
    {
        const char *name;
        QString text;
        ClipboardItemType type;
    } cases[] = {
        {"many words before a street suffix", "1 " + QStringLiteral("abc ").repeated(100000) + "Street", ClipboardItemType::address},
        {"many words without a suffix", "1 " + QStringLiteral("abc ").repeated(100000) + "7", ClipboardItemType::plainText},
        {"a host of many labels", QStringLiteral("a.").repeated(200000) + "com/x", ClipboardItemType::link},
        {"a long digit run", QStringLiteral("0").repeated(400000), ClipboardItemType::plainText},
        {"blank lines then two labels",
         QStringLiteral("\n").repeated(200000) + "Street: Elm" + QStringLiteral("\n \n").repeated(100000) + "City: X", ClipboardItemType::address},
        {"letters then city, state and ZIP", QStringLiteral("a").repeated(300000) + " IL 62704", ClipboardItemType::address},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TypeDetector::detect(c.text).type, c.type) << c.name;
}

TEST(LargeInput, CodeRulesOnLongLines)
{
    // class heads without a colon on one long line, then one with a colon on the next line
    EXPECT_EQ(TypeDetector::detectCodeLanguage(QStringLiteral("class a ").repeated(50000) + "{ x; }\nclass b:\n"), "Python");
    EXPECT_EQ(TypeDetector::detectCodeLanguage(QStringLiteral("class a ").repeated(50000) + "{ x; }\n"), "Unknown");
    // the head's white space may cross a line: "class\nb:" still counts
    EXPECT_EQ(TypeDetector::detectCodeLanguage("{ x; } class class\nb:"), "Python");
    // decorators after many blank lines
    EXPECT_EQ(TypeDetector::detectCodeLanguage("x;{}\n" + QStringLiteral("\n").repeated(200000) + "   @cached\ndef f: pass"), "Python");
    // one long run of word characters and hyphens without a declaration
    EXPECT_EQ(TypeDetector::detectCodeLanguage("{" + QStringLiteral("a-").repeated(200000) + "};\nx\ny\nz"), "Unknown");
}

} // namespace
