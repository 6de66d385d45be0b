#include "features/clipboard/services/type_detector_ecma.h"

#include <gtest/gtest.h>

// Each pattern must match exactly what it matches in ECMAScript, where PCRE's defaults differ.

namespace {

struct DialectCase
{
    const char *pattern;
    int flags;
    QString subject;
    bool matches;
};

QString u(char16_t c)
{
    return QString(QChar(c));
}

TEST(EcmaDialect, MatchesAsEcmaScriptDoes)
{
    using P = Ecma::Pattern;
    const DialectCase cases[] = {
        // $ is the end of input, not also the place before a final line feed
        {"^a$", P::NoFlags, "a\n", false},
        {"^a$", P::NoFlags, "a", true},
        // \s: the ECMAScript set
        {"^\\s$", P::NoFlags, u(0x00A0), true},
        {"^\\s$", P::NoFlags, u(0x1680), true},
        {"^\\s$", P::NoFlags, u(0x2007), true},
        {"^\\s$", P::NoFlags, u(0x2028), true},
        {"^\\s$", P::NoFlags, u(0x3000), true},
        {"^\\s$", P::NoFlags, u(0xFEFF), true},
        {"^\\s$", P::NoFlags, u(0x000B), true},
        {"^\\s$", P::NoFlags, u(0x0085), false},
        {"^\\S$", P::NoFlags, u(0x00A0), false},
        {"^\\S$", P::NoFlags, u(0x0085), true},
        {"^[^\\s/]$", P::NoFlags, u(0x3000), false},
        // . stops at the four line terminators only
        {"^a.b$", P::NoFlags, "a" + u(0x2028) + "b", false},
        {"^a.b$", P::NoFlags, "a\rb", false},
        {"^a.b$", P::NoFlags, "a" + u(0x0085) + "b", true},
        // multi-line anchors see LF, CR, U+2028 and U+2029
        {"^b", P::MultiLine, "a" + u(0x2028) + "b", true},
        {"^b", P::MultiLine, "a\rb", true},
        {"^b", P::MultiLine, "a" + u(0x0085) + "b", false},
        {"^b", P::NoFlags, "a\nb", false},
        {"a$", P::MultiLine, "a" + u(0x2029) + "b", true},
        {"a$", P::MultiLine, "ab", false},
        {"(?<!^)#", P::MultiLine, "x\n#", false},
        {"(?<!^)#", P::MultiLine, "x#", true},
        // \w, \d and \b stay ASCII
        {"^\\w$", P::NoFlags, u(0x00E9), false},
        {"^\\d$", P::NoFlags, u(0x0663), false},
        {"\\bcafe\\b", P::NoFlags, "cafe" + u(0x00E9), true},
        // case-insensitive matching folds ASCII letters only
        {"^password$", P::CaseInsensitive, "PassWord", true},
        {"^pass$", P::CaseInsensitive, "pa" + u(0x017F) + "s", false},
        {"^key$", P::CaseInsensitive, u(0x212A) + "ey", false},
        {"^[A-Z]$", P::CaseInsensitive, "q", true},
        // \uXXXX escapes
        {"^\\u00e9$", P::NoFlags, u(0x00E9), true},
    };
    for (const auto &c : cases) {
        const Ecma::Pattern pattern(c.pattern, c.flags);
        EXPECT_EQ(pattern.test(Ecma::Subject(c.subject)), c.matches)
            << c.pattern << " flags " << c.flags << " on " << qPrintable(c.subject.toUtf8().toHex(' '));
    }
}

TEST(EcmaDialect, LoneSurrogatesDoNotStopMatching)
{
    const QString subject = "key" + u(0xD800) + "=value" + u(0xDC00);
    EXPECT_TRUE(Ecma::Pattern("=value").test(Ecma::Subject(subject)));
    EXPECT_EQ(Ecma::Subject(subject).text().size(), subject.size());
    EXPECT_EQ(Ecma::Subject(subject).original(), subject);
}

TEST(EcmaDialect, TrimRemovesTheEcmaScriptWhiteSpaceSet)
{
    EXPECT_EQ(Ecma::trim(u(0xFEFF) + " x y\n" + u(0x3000) + u(0x2028)), "x y");
    EXPECT_EQ(Ecma::trim(u(0x00A0) + "x\t"), "x");
    EXPECT_EQ(Ecma::trim(u(0x0085) + "x"), u(0x0085) + "x");
    EXPECT_EQ(Ecma::trim(" \n "), "");
}

} // namespace
