/*
 * Runs highlight.js grammars through HighlightJsRuntime and HighlightJob and checks the resulting
 * runs and their colours. highlighted() drives a job against one shared runtime until it finishes,
 * cutting the code into parts of partLength; runsCover then checks that the runs tile the code
 * with no gap or overlap. The tests cover registering grammars on first use, the scopes and
 * token_colours colours of each grammar, scopes inherited by embedded code, parse errors
 * collapsing to one plain run, and that parsing in parts gives the same runs as parsing whole.
 */
#include "core/highlight/highlight_job.h"
#include "core/highlight/highlight_js_runtime.h"
#include "core/highlight/token_colours.h"
#include "styled_runs.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// The runtime takes a while to load; one serves every test of this file.
HighlightJsRuntime &runtime()
{
    // A function-local static, built on the first call and destroyed at program exit.
    static HighlightJsRuntime instance;
    return instance;
}

HighlightedCode highlighted(const QString &grammar, const QString &code, int partLength = HighlightJob::defaultPartLength)
{
    HighlightJob job(grammar, code, partLength);
    // step is called until it reports completion; all the work happens inside step, so the loop
    // body is empty.
    while (!job.step(runtime())) {
    }
    return job.result();
}

QString runsCover(const HighlightedCode &code)
{
    int position = 0;
    for (const CodeRun &run : code.runs) {
        // Each run must be non-empty and start exactly where the previous one ended; for example,
        // runs starting at 0 with length 3 and at 3 with length 2 cover a 5-character code.
        if (run.start != position || run.length <= 0)
            return QStringLiteral("gap or overlap at %1").arg(position);
        position += run.length;
    }
    // An empty result means the runs tile the whole code; otherwise the text reports where
    // coverage stopped.
    return position == code.code.size() ? QString() : QStringLiteral("runs end at %1").arg(position);
}

TEST(HighlightRuntime, LoadsAndRegistersGrammarsOnFirstUse)
{
    // A fresh runtime rather than the shared one, so the set of registered grammars starts empty.
    HighlightJsRuntime fresh;
    ASSERT_EQ(fresh.loadError(), QString());
    EXPECT_TRUE(fresh.registeredGrammars().isEmpty());
    ASSERT_TRUE(fresh.highlight("json", "[1]"));
    EXPECT_EQ(fresh.registeredGrammars(), QSet<QString>{"json"});
    // HTML brings the languages it embeds, so its result never depends on what ran before.
    ASSERT_TRUE(fresh.highlight("html", "<p>x</p>"));
    EXPECT_EQ(fresh.registeredGrammars(), (QSet<QString>{"json", "html", "css", "javascript"}));
    // A language without a grammar makes highlight return a false value and registers nothing.
    EXPECT_FALSE(fresh.highlight("kotlin", "fun main() {}"));
}

struct Snippet
{
    const char *grammar;
    const char *code;
    QStringList expected; // scope:text runs that must appear, in order
    const char *colouredToken; // a run whose colours are checked
    // The expected ARGB values of colouredToken's scope in the light and dark themes.
    QRgb light;
    QRgb dark;
};

TEST(HighlightRuntime, EachGrammarColoursItsSnippet)
{
    const Snippet snippets[] = {
        {"bash", "echo \"$HOME\" # home", {"built_in:echo", "string:\"", "variable:$HOME", "string:\"", "comment:# home"},
         "built_in:echo", 0xFF953800, 0xFF4EC9B0},
        {"python", "def área(x):\n    return 'y'  # c", {"keyword:def", "title.function:área", "params:x", "keyword:return", "string:'y'", "comment:# c"},
         "title.function:área", 0xFF8250DF, 0xFFDCDCAA},
        {"javascript", "const n = 42; // answer", {"keyword:const", "number:42", "comment:// answer"},
         "keyword:const", 0xFFCF222E, 0xFFC586C0},
        {"typescript", "let s: string = `a${b}`;", {"keyword:let", "built_in:string", "string:`a", "subst:${b}", "string:`"},
         "subst:${b}", 0xFF0550AE, 0xFF9CDCFE},
        {"sql", "SELECT name FROM users WHERE id = 7;", {"keyword:SELECT", "keyword:FROM", "keyword:WHERE", "operator:=", "number:7"},
         "number:7", 0xFF0550AE, 0xFFB5CEA8},
        {"dart", "void main() {\n  print('hi');\n}", {"keyword:void", "built_in:print", "string:'hi'"},
         "string:'hi'", 0xFF0A3069, 0xFFCE9178},
        {"swift", "func add(a: Int) -> Int { return a }", {"keyword:func", "title.function:add", "type:Int", "type:Int", "keyword:return"},
         "type:Int", 0xFF953800, 0xFF4EC9B0},
        {"go", "package main\nfunc main() { fmt.Println(\"x\") }", {"keyword:package", "keyword:func", "title:main", "string:\"x\""},
         "title:main", 0xFF8250DF, 0xFFDCDCAA},
        {"rust", "fn main() { let x = 5u8; }", {"keyword:fn", "title.function:main", "keyword:let", "variable:x", "number:5u8"},
         "variable:x", 0xFF0550AE, 0xFF9CDCFE},
        {"ruby", "class Dog < Animal\n  def bark; end\nend", {"keyword:class", "title.class:Dog", "title.class.inherited:Animal", "keyword:def", "title.function:bark"},
         "title.class.inherited:Animal", 0xFF953800, 0xFF4EC9B0},
        {"css", "#main .item { color: #fff; }", {"selector-id:#main", "selector-class:.item", "attribute:color", "number:#fff"},
         "selector-class:.item", 0xFF6639BA, 0xFF4EC9B0},
        {"json", "{\"ok\": true, \"n\": [1]}", {"punctuation:{", "attr:\"ok\"", "punctuation::", "keyword:true", "punctuation:,", "attr:\"n\"", "punctuation::", "punctuation:[", "number:1", "punctuation:]}"},
         "attr:\"ok\"", 0xFF0550AE, 0xFF9CDCFE},
        {"yaml", "name: app\nport: 80 # web", {"attr:name:", "string:app", "attr:port:", "number:80", "comment:# web"},
         "comment:# web", 0xFF6E7781, 0xFF6A9955},
        {"html", "<div class=\"a\">Hi &amp; bye</div>", {"tag:<", "name:div", "attr:class", "string:\"a\"", "tag:>", "symbol:&amp;", "tag:</", "name:div", "tag:>"},
         "name:div", 0xFF116329, 0xFF4EC9B0},
    };
    for (const Snippet &s : snippets) {
        SCOPED_TRACE(s.grammar);
        const HighlightedCode code = highlighted(s.grammar, QString::fromUtf8(s.code));
        EXPECT_EQ(runsCover(code), QString());
        const QStringList runs = styledRuns(code);
        // Each expected run is searched for after the previous match, so order matters but other
        // runs may sit between; a missing run leaves the search point in place, so later runs are
        // still checked.
        qsizetype from = 0;
        for (const QString &wanted : s.expected) {
            const qsizetype at = runs.indexOf(wanted, from);
            EXPECT_GE(at, 0) << "missing " << wanted.toStdString() << " in " << runs.join(" | ").toStdString();
            from = at < 0 ? from : at + 1;
        }
        const QString token = QString::fromUtf8(s.colouredToken);
        // The scope is the text before the first colon, so "title.function:área" gives
        // "title.function" and "punctuation::" gives "punctuation".
        const QString scope = token.section(u':', 0, 0);
        EXPECT_EQ(token_colours::colourFor(scope, false).rgba(), s.light) << token.toStdString();
        EXPECT_EQ(token_colours::colourFor(scope, true).rgba(), s.dark) << token.toStdString();
    }
}

TEST(HighlightRuntime, UnlistedScopesAndUnstyledTextTakeTheDefaultColour)
{
    EXPECT_EQ(token_colours::colourFor(u"punctuation", false).rgba(), 0xFF1F2328u);
    EXPECT_EQ(token_colours::colourFor(u"punctuation", true).rgba(), 0xFFD4D4D4u);
    // An empty scope and a scope naming a language both fall back to the default colour.
    EXPECT_EQ(token_colours::colourFor(u"", true), token_colours::defaultColour(true));
    EXPECT_EQ(token_colours::colourFor(u"language:javascript", false), token_colours::defaultColour(false));
}

TEST(HighlightRuntime, EmbeddedCodeInheritsTheScopeOfItsLanguage)
{
    const HighlightedCode code = highlighted("html", "<script>let x = 1;</script>");
    const QStringList runs = styledRuns(code);
    EXPECT_TRUE(runs.contains("keyword:let")) << runs.join(" | ").toStdString();
    // The text between the script's tokens has no class of its own and inherits the root's.
    EXPECT_TRUE(runs.contains("language:javascript: x = ")) << runs.join(" | ").toStdString();
}

TEST(HighlightRuntime, IllegalCodeIsAParseErrorAndShowsAsOnePlainRun)
{
    // highlight on its own reports failure, and the job turns that failure into a single run.
    EXPECT_FALSE(runtime().highlight("json", "{\"a\": 1} and then some prose"));
    const QString code = "{\"a\": 1} and then some prose";
    const HighlightedCode result = highlighted("json", code);
    ASSERT_EQ(result.runs.size(), 1);
    // The whole code becomes one run from position 0 whose third field is -1.
    EXPECT_EQ(result.runs.first(), (CodeRun{0, int(code.size()), -1}));
}

TEST(HighlightRuntime, CodeParsedInPartsMatchesCodeParsedWhole)
{
    // Cuts fall inside the block comment, the template string and the HTML element: each part
    // is parsed again longer until it ends outside every mode.
    const std::pair<const char *, QString> samples[] = {
        {"javascript", "const a = 1;\n/* a comment\nover\nthree lines */\nconst t = `x\n${a}\ny`;\nfunction f(b) {\n  return b + 1;\n}\n"},
        {"python", "def f(x):\n    \"\"\"Doc\n    string\"\"\"\n    return x\n\nclass A:\n    pass\n"},
        {"html", "<ul>\n  <li class=\"a\">one</li>\n  <!-- a\n  comment -->\n  <li>two</li>\n</ul>\n"},
    };
    for (const auto &[grammar, unit] : samples) {
        SCOPED_TRACE(grammar);
        // Six copies make the code long enough for many 24-character parts, while the whole-code
        // pass uses a part longer than the code so that it parses in one go.
        const QString code = unit.repeated(6);
        const HighlightedCode whole = highlighted(grammar, code, int(code.size()) + 1);
        const HighlightedCode parts = highlighted(grammar, code, 24);
        EXPECT_EQ(runsCover(parts), QString());
        // Equal styled runs show that re-parsing longer parts until they end outside every mode
        // leaves no trace in the result.
        EXPECT_EQ(styledRuns(parts), styledRuns(whole));
    }
}

} // namespace
