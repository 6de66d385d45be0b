/*
 * Checks the code-detection rules of TypeDetector: when text counts as a shell command, when a
 * code score makes text code at all, which language cue wins when several match, and which line
 * terminators the multi-line cues recognise. languageOf runs the full detect and returns a
 * language only for a code snippet, so nullopt means the text was typed as something else, while
 * "Unknown" means it is code with no language cue.
 */
#include "features/clipboard/services/type_detector.h"

#include <gtest/gtest.h>

namespace {

std::optional<QString> languageOf(const QString &text)
{
    const TypeDetection found = TypeDetector::detect(text);
    // Text typed as anything but a code snippet yields nullopt, even if a language was detected.
    if (found.type != ClipboardItemType::codeSnippet)
        return std::nullopt;
    return found.detectedLanguage;
}

TEST(ShellCommand, Rules)
{
    // Each case pairs a text with whether isShellCommand should accept it; the comments mark cases
    // where one rule decides.
    const struct
    {
        QString text;
        bool shell;
    } cases[] = {
        {"ls -la", true},
        {"cat notes.txt | grep todo && echo done", true},
        {"#!/bin/bash\nrun", true},
        {"make_tool 2>/dev/null", true},
        {"build 2>&1", true},
        {"report >> log.txt", true},
        {"report > /tmp/out", true},
        {"report > out", false},
        {"value $(date)", true},
        {"path ${HOME}/bin", true},
        {"path ${1}", false},
        {"sudo", true},
        {"(cd build)", false},               // the first piece is empty
        {"git\tstatus", true},
        {"gitk --all", false},
        {"tool | wc -l && echo ok", true},   // pipe into a word and a chain
        {"tool | wc -l", false},
        {"tool | wc { && x", false},         // a brace stops the pipe rule
        {"x || y", true},                    // "||" is a pipe into a word as well
    };
    // The text is streamed into the failure message, so a failing case can be identified.
    for (const auto &c : cases)
        EXPECT_EQ(TypeDetector::isShellCommand(c.text), c.shell) << qPrintable(c.text);
}

TEST(CodeDetection, ScoreDecidesWhetherTextIsCode)
{
    // eight prose words and no braces: never code, whatever the punctuation
    EXPECT_EQ(TypeDetector::detectCodeLanguage(
                  "This is the plan: we go to the park with friends; it is not far from here, and that "
                  "is fine => or so they say; /* really */ := which is true.\n\tOne\n\tTwo\n\tThree"),
              std::nullopt);
    EXPECT_EQ(TypeDetector::detectCodeLanguage("first;\nsecond"), std::nullopt);
    EXPECT_EQ(TypeDetector::detectCodeLanguage("SELECT id FROM users"), std::nullopt);
    // Indented lines with braces score as code, but no cue names a language.
    EXPECT_EQ(TypeDetector::detectCodeLanguage("    if (x) {\n    return y\n    }\n    done"), "Unknown");
    // a hash comment counts only where it does not begin a line
    EXPECT_EQ(TypeDetector::detectCodeLanguage("# a\n# b"), std::nullopt);
    // Here the hash follows other text on its line, so it counts toward the score, unlike the two
    // line-leading hashes above.
    EXPECT_EQ(TypeDetector::detectCodeLanguage("x = 1 # a;\n{}"), "Unknown");
}

TEST(CodeDetection, LanguageCuesInOrder)
{
    // When several cues match, the earlier language in the detector's order wins. For example, an
    // SQL query inside Python is reported as SQL, and "let " picks JavaScript over Rust's fn.
    const struct
    {
        QString text;
        const char *language;
    } cases[] = {
        {"SELECT id\n    FROM users\n    WHERE x = 1\n    ORDER BY id;", "SQL"},
        {"def load(db):\n    rows = db.run(\"SELECT id FROM users\")\n    return rows\n", "SQL"},
        {"def greet(name):\n    print(name)\n    return name\n", "Python"},
        {"class Greeter(Base):\n    pass\n    x = 1;", "Python"},
        {"import os\nif x:\n    y = 1;\n", "Python"},
        {"x = 1;\nif a:\n    b\nelif c:\n    d", "Python"},
        {"interface User {\n  name: string;\n}", "TypeScript"},
        {"function f<T>(x) {\n  return x;\n}\nf<User>(u);", "TypeScript"},
        {"const add = (a, b) => {\n  return a + b;\n};", "JavaScript"},
        {"let x = 5;\nfn main() {\n    x\n}", "JavaScript"}, // "let " wins even in Rust
        {"class Foo extends StatelessWidget {\n  @override\n  Widget build(BuildContext c) {}\n}", "Dart"},
        {"final String name = 'x';\nvoid main() {\n  print(name);\n}", "Dart"},
        {"package main\n\nimport \"fmt\"\n\nfunc main() {\n\tfmt.Println(1)\n}", "Go"},
        {"func add(a int, b int) int {\n    return a + b\n}", "Swift"}, // Go without its cues
        {"func greet(name: String) -> String {\n    return name\n}", "Swift"},
        {"fn main() {\n    println!(\"hi\");\n}", "Rust"},
        {"def greet\n    puts 'hi'\n    x = 1;\nend", "Ruby"},
        {".btn {\n  color: red;\n  margin: 0 auto;\n}", "CSS"},
        {"{\n    \"name\": \"x\",\n    \"age\": 3\n}", "JSON"},
        {"name: app\nservices:\n    web:\n        image: nginx # pinned\n", "YAML"},
        {"<html>\n<body>\n    <script>var x = 1;</script>\n</body>\n</html>", "HTML"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(languageOf(c.text), QString::fromLatin1(c.language)) << qPrintable(c.text);
}

TEST(CodeDetection, MultiLineCuesSeeEveryLineTerminator)
{
    // "^\s*package" after U+2028 counts; after U+0085 (no line terminator here) it does not
    const QString tail = QStringLiteral(" main {\n\tx;\n}\n");
    // The two texts differ only in the separator before "package". U+2028 starts a new line for
    // the anchor, so Go is found; U+0085 does not, so the code stays "Unknown".
    EXPECT_EQ(languageOf(QStringLiteral("x") + QChar(0x2028) + "  package" + tail), "Go");
    EXPECT_EQ(languageOf(QStringLiteral("x") + QChar(0x0085) + "  package" + tail), "Unknown");
    // the code score sees the text as copied, trailing line feed included
    EXPECT_EQ(languageOf("a = 1;\nb = 2;\nc === 3\n"), "Unknown");
    EXPECT_EQ(languageOf("a = 1;\nb = 2;\nc === 3"), std::nullopt);
}

} // namespace
