/*
 * Tests installEngineShims, which patches a QJSEngine so that highlight.js runs there. The
 * behaviours covered are Object.freeze taking a literal's __proto__ entry as its prototype, sort
 * after shift or unshift, escaping in RegExp source, and u-flag expressions that search past their
 * start and accept \p property escapes. Each test evaluates scripts in a freshly shimmed engine
 * and compares the string results; the last test checks that ordinary expressions keep working as
 * before.
 */
#include "core/highlight/engine_shims.h"

#include <QJSEngine>

#include <gtest/gtest.h>

namespace {

class EngineShimsTest : public ::testing::Test
{
protected:
    // installEngineShims returns an error text, and every test requires that it report none.
    void SetUp() override { ASSERT_EQ(installEngineShims(engine), QString()); }

    // toString turns booleans, numbers and joined arrays into text, so every check compares
    // strings.
    QString run(const char *script) { return engine.evaluate(QString::fromUtf8(script)).toString(); }

    QJSEngine engine;
};

TEST_F(EngineShimsTest, FreezingAnObjectLiteralGivesItsProtoEntryBackAsThePrototype)
{
    // The module namespace objects of highlight.js's core are written this way and then frozen.
    EXPECT_EQ(run("var o = Object.freeze({__proto__: null, a: 1});"
                  "[Object.keys(o).join(), Object.getPrototypeOf(o) === null, Object.isFrozen(o)].join()"),
              "a,true,true");
    // Object.keys lists only the own entry while o.inherited still reads 2, so __proto__ became a
    // real prototype rather than a key.
    EXPECT_EQ(run("var base = {inherited: 2}; var o = Object.freeze({__proto__: base, own: 1});"
                  "[Object.keys(o).join(), o.inherited].join()"),
              "own,2");
    // Values that are not objects pass through freeze unchanged.
    EXPECT_EQ(run("Object.freeze(null) === null && Object.freeze(3) === 3"), "true");
}

TEST_F(EngineShimsTest, SortingAfterShiftOrUnshiftSortsTheArrayAsItIs)
{
    // All three elements, including the one unshifted, are sorted into descending order.
    EXPECT_EQ(run("var a = [1, 2]; a.unshift(0); a.sort((x, y) => y - x).join()"), "2,1,0");
    // After shift the array holds three elements, and sort must see exactly those, leaving a
    // length of 3.
    EXPECT_EQ(run("var a = [0, 1, 2, 3]; a.shift(); a.sort((x, y) => y - x); a.join() + ' ' + a.length"), "3,2,1 3");
    // sort returns the same array, sorted in place.
    EXPECT_EQ(run("var a = ['b', 'c', 'a']; a.sort() === a && a.join()"), "a,b,c");
}

TEST_F(EngineShimsTest, SourceEscapesEachUnescapedSlashOnce)
{
    // Scripts are written with C++ escapes, so each doubled backslash here is a single backslash
    // in the JavaScript.
    const std::pair<const char *, const char *> cases[] = {
        {"/\\/?>/.source", "\\/?>"},              // an escaped slash stays escaped once
        {"new RegExp('a/b').source", "a\\/b"},       // a bare slash gets escaped
        {"/\\\\\\//.source", "\\\\\\/"},          // an escaped backslash, then an escaped slash
        {"new RegExp(/\\/?>/.source).test('>')", "true"}, // an expression rebuilt from its source
    };
    for (const auto &[script, expected] : cases)
        EXPECT_EQ(run(script), QString::fromUtf8(expected)) << script;
}

TEST_F(EngineShimsTest, UnicodeFlagExpressionsFindMatchesPastTheStart)
{
    // The engine's own u-flag expressions only ever match where the search begins.
    EXPECT_EQ(run("new RegExp('d', 'u').exec('xd').index"), "1");
    // Searching from lastIndex 1, the letter run "ab" is found at index 4, past the digits and
    // spaces.
    EXPECT_EQ(run("var r = new RegExp('\\\\p{L}+', 'gu'); r.lastIndex = 1; var m = r.exec('1 2 ab'); m.index + m[0]"), "4ab");
    // A code point escape needs the u flag; both trailing é characters match, giving a length of
    // 2.
    EXPECT_EQ(run("new RegExp('\\\\u{e9}+', 'u').exec('caf\u00e9\u00e9')[0].length"), "2");
}

TEST_F(EngineShimsTest, UnicodePropertyEscapesMatchWithTheUFlag)
{
    struct Case
    {
        const char *pattern;
        const char *text;
        bool matches;
        const char *why;
    };
    // Backslashes are doubled twice, once for C++ and once for the single-quoted JavaScript
    // literal built below, so each \\\\p reaches RegExp as \p.
    const Case cases[] = {
        {"^\\\\p{L}+$", "Größe", true, "letters beyond ASCII"},
        {"^\\\\p{L}+$", "a1", false, "a digit is no letter"},
        {"^[\\\\p{XID_Start}_][\\\\p{XID_Continue}]*$", "_naïve9", true, "inside character classes"},
        {"^[\\\\p{XID_Start}_]\\\\p{XID_Continue}*$", "9lives", false, "an identifier cannot start with a digit"},
        {"^\\\\p{XID_Continue}+$", "a\\u0301b", true, "combining marks continue identifiers"},
        {"^\\\\P{L}+$", "12 3", true, "the negated escape outside a class"},
        {"^\\\\\\\\p\\\\{L\\\\}$", "\\\\p{L}", true, "an escaped backslash before p is left alone"},
    };
    for (const Case &c : cases) {
        // Pattern and text are spliced into single-quoted literals, so neither may contain an
        // unescaped quote.
        const QString script = QStringLiteral("new RegExp('%1', 'u').test('%2')").arg(QString::fromUtf8(c.pattern), QString::fromUtf8(c.text));
        EXPECT_EQ(engine.evaluate(script).toString(), c.matches ? "true" : "false") << c.why << ": " << script.toStdString();
    }
}

TEST_F(EngineShimsTest, RegularExpressionsOtherwiseBehaveAsBefore)
{
    EXPECT_EQ(run("/ab+/.test('abb') && new RegExp('ab+', 'g').global && new RegExp(/x/i).ignoreCase"), "true");
    EXPECT_EQ(run("(/x/ instanceof RegExp) && (new RegExp('x') instanceof RegExp)"), "true");
    // Without the u flag, p{L} is literal text and matches itself.
    EXPECT_EQ(run("new RegExp('p{L}').test('p{L}')"), "true");
    // A Script= property escape is rejected with a SyntaxError instead of being accepted.
    EXPECT_TRUE(run("try { new RegExp('\\\\p{Script=Greek}', 'u'); 'accepted' } catch (e) { e.name }") == "SyntaxError");
}

} // namespace
