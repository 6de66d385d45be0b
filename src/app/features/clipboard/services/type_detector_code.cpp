// Shell command lines and code languages: the last two rules of TypeDetector.

#include "features/clipboard/services/type_detector.h"

#include "features/clipboard/services/type_detector_ecma.h"

#include <QSet>

#include <array>

using Ecma::Pattern;
using Ecma::Subject;

// Helpers for the multi-line "^\s*X" rules, which are only asked whether they match at all. A line
// start followed by white space and X exists exactly when X follows the start of the text or a line
// terminator and white space other than line terminators: the last terminator of the blank run is
// the one to start from. Starting there keeps every blank run scanned once instead of once per line.
#define LINE_START "(?:^|[\\n\\r\\u2028\\u2029])[\\t\\u000B\\f \\u00A0\\u1680\\u2000-\\u200A\\u202F\\u205F\\u3000\\uFEFF]*+"

namespace {

struct CodePatterns
{
    Pattern redirect{"2?>(/dev/null|&[0-9])"};
    Pattern appendOrWriteToPath{"\\s>>\\s|\\s>\\s/"};
    Pattern substitution{"\\$\\(|\\$\\{[A-Za-z_][A-Za-z0-9_]*\\}"};
    Pattern pipeIntoWord{"\\|\\s*\\w"};
    Pattern andOrChain{"\\s(&&|\\|\\|)\\s"};

    // "(?<!^)#\s", multi-line: a hash that does not begin a line.
    Pattern hashComment{"(?<=[^\\n\\r\\u2028\\u2029])#\\s"};
    Pattern operators{"=>|->|\\?\\?|===|!==|\\|>|:="};
    Pattern typeAnnotation{":\\s*(string|number|boolean|int|double|void)\\b"};

    Pattern select{"\\bselect\\b", Pattern::CaseInsensitive};
    Pattern from{"\\bfrom\\b", Pattern::CaseInsensitive};

    Pattern pythonDef{"\\bdef\\s+\\w+\\s*\\("};
    // "\bclass\s+\w+.*:" is "class", white space, a word character and a colon later on that line;
    // the colon is looked for in code (see hasClassHeader).
    Pattern classHead{"\\bclass\\s+\\w"};
    Pattern colonAtLineEnd{":\\s*$", Pattern::MultiLine};
    Pattern elif{"\\belif\\b"};
    Pattern decorator{LINE_START "@\\w"};

    Pattern tsTypeAnnotation{":\\s*(string|number|boolean|void|any|never|unknown|object)\\b"};
    Pattern tsGeneric{"<[A-Z]\\w*>"};
    Pattern tsTypeAlias{"\\btype\\s+\\w+\\s*="};
    Pattern tsCast{"\\bas\\s+\\w"};

    Pattern dartFinal{"\\bfinal\\s+\\w+\\s+\\w+\\s*="};
    Pattern dartFuture{"\\bFuture<"};
    Pattern dartStream{"\\bStream<"};

    Pattern goPackage{LINE_START "package\\s+\\w"};
    Pattern swiftFunc{"\\bfunc\\s+\\w"};
    Pattern rustFn{"\\bfn\\s+\\w"};
    Pattern rubyEnd{"\\bend\\b"};
    Pattern rubyRequire{LINE_START "require\\s+'"};

    // "[\w-]+\s*:\s*[\w#%(),\s]+;": the value class holds white space, so "\s*" before it adds
    // nothing. A match inside a run of [\w-] implies one at its start.
    Pattern cssDeclaration{"(?<![\\w-])[\\w-]++\\s*+:[\\w#%(),\\s]++;"};
    Pattern jsonStart{"^\\s*+[\\{\\[]"};
    Pattern jsonKey{"\"[\\w\\s]+\"\\s*:"};
    Pattern yamlKey{LINE_START "[\\w-]++:\\s+\\S"};
    Pattern htmlTag{"<(html|head|body|div|span|p|a|script|style)\\b", Pattern::CaseInsensitive};
};

const CodePatterns &patterns()
{
    static const CodePatterns instance;
    return instance;
}

const QSet<QString> &shellCommands()
{
    static const QSet<QString> names = {
        "rm",      "mkdir",    "cd",     "ls",      "cp",       "mv",       "chmod",     "chown",   "find",
        "grep",    "sed",      "awk",    "curl",    "wget",     "git",      "npm",       "yarn",    "pip",
        "pip3",    "brew",     "apt",    "apt-get", "sudo",     "docker",   "ssh",       "scp",     "tar",
        "xattr",   "codesign", "security", "open",  "kill",     "killall",  "ps",        "export",  "source",
        "flutter", "dart",     "swift",  "xcodebuild", "make",  "cargo",    "python",    "python3", "ruby",
        "node",    "npx",      "deno",   "ffmpeg",  "rsync",    "ln",       "touch",     "cat",     "echo",
        "printf",  "which",    "env",    "printenv", "unset",   "alias",    "bg",        "fg",      "jobs",
        "pbcopy",  "pbpaste",  "osascript", "defaults", "launchctl", "diskutil", "ditto", "plutil", "sw_vers",
    };
    return names;
}

constexpr std::array proseWords = {"the ",   " and ", " of ", " to ",   " in ",  " is ",    " that ",
                                   " for ",  " with ", " on ", " as ",  " are ", " this ",  " it ",
                                   " by ",   " an ",  " be ", " from ", " which ", " or ", " not "};

constexpr std::array codeKeywords = {"def ",    "function ", "class ",  "const ",   "var ",   "let ",   "import ",
                                     "#include", " fn ",     "pub fn ", "SELECT ",  "FROM ",  "interface ",
                                     "struct ", "enum ",     "async ",  "await ",   "return ", "package "};

bool contains(const QString &text, const char *needle)
{
    return text.contains(QLatin1String(needle));
}

bool containsAny(const QString &text, std::initializer_list<const char *> needles)
{
    for (const char *needle : needles) {
        if (contains(text, needle))
            return true;
    }
    return false;
}

bool isShellSeparator(QChar c)
{
    switch (c.unicode()) {
    case u'|': case u';': case u'&': case u'<': case u'>': case u'(': case u')':
    case u'[': case u']': case u'{': case u'}':
        return true;
    default:
        return Ecma::isWhiteSpace(c);
    }
}

// "\bclass\s+\w+.*:": a class head followed by a colon on the line of its word character. When a
// head finds no colon up to its line end, every later head whose word character lies on that stretch
// fails too, so each stretch is read once.
bool hasClassHeader(const Subject &subject)
{
    const QString &text = subject.text();
    qsizetype searchFrom = 0;
    qsizetype colonlessFrom = -1;
    qsizetype colonlessTo = -1;
    while (true) {
        const auto m = patterns().classHead.match(subject, searchFrom);
        if (!m.hasMatch())
            return false;
        const qsizetype afterWord = m.capturedEnd();
        if (afterWord < colonlessFrom || afterWord > colonlessTo) {
            qsizetype i = afterWord;
            while (i < text.size() && !Ecma::isLineTerminator(text[i])) {
                if (text[i] == u':')
                    return true;
                ++i;
            }
            colonlessFrom = afterWord;
            colonlessTo = i;
        }
        searchFrom = m.capturedStart() + 1;
    }
}

int lineCount(const QString &text)
{
    return int(text.count(u'\n')) + 1;
}

bool isCode(const Subject &subject)
{
    const auto &p = patterns();
    const QString &text = subject.original();
    const bool hasBraces = text.contains(u'{') && text.contains(u'}');

    const QString &lower = subject.folded(); // only ASCII letters can make these words
    int prose = 0;
    for (const char *word : proseWords)
        prose += contains(lower, word) ? 1 : 0;
    if (prose >= 8 && !hasBraces)
        return false;

    int score = hasBraces ? 1 : 0;
    for (const char *keyword : codeKeywords) {
        if (contains(text, keyword)) {
            ++score;
            break;
        }
    }
    if (lineCount(text) > 3)
        ++score;
    if (text.startsWith(QLatin1String("    ")) || text.startsWith(u'\t') || contains(text, "\n    ")
        || contains(text, "\n\t"))
        ++score;
    if (contains(text, "//") || contains(text, "/*") || p.hashComment.test(subject))
        ++score;
    if (text.contains(u';'))
        ++score;
    if (p.operators.test(subject))
        ++score;
    if (p.typeAnnotation.test(subject))
        ++score;
    return score >= 3;
}

QString language(const Subject &subject)
{
    const auto &p = patterns();
    const QString &text = subject.original();
    const auto has = [&](const char *needle) { return contains(text, needle); };

    if (p.select.test(subject) && p.from.test(subject))
        return QStringLiteral("SQL");
    if (p.pythonDef.test(subject) || hasClassHeader(subject) || (has("import ") && p.colonAtLineEnd.test(subject))
        || p.elif.test(subject) || (p.decorator.test(subject) && has("def ")))
        return QStringLiteral("Python");
    if (has("interface ") || p.tsTypeAnnotation.test(subject) || p.tsGeneric.test(subject)
        || p.tsTypeAlias.test(subject) || (p.tsCast.test(subject) && has("type ")))
        return QStringLiteral("TypeScript");
    if (containsAny(text, {"const ", "let ", "=>", "function ", "require(", "module.exports"}))
        return QStringLiteral("JavaScript");
    if (containsAny(text, {"Widget", "@override", "BuildContext"}) || (has("void ") && has("extends "))
        || p.dartFinal.test(subject) || (p.dartFuture.test(subject) && has("async")) || p.dartStream.test(subject))
        return QStringLiteral("Dart");
    if (p.goPackage.test(subject) || has(":=") || has("fmt."))
        return QStringLiteral("Go");
    if (p.swiftFunc.test(subject) || containsAny(text, {"guard ", "UIViewController", "SwiftUI"}))
        return QStringLiteral("Swift");
    if (p.rustFn.test(subject) || has("use std::") || (has("impl ") && has("{")) || has("pub fn "))
        return QStringLiteral("Rust");
    if ((has("def ") && p.rubyEnd.test(subject)) || p.rubyRequire.test(subject))
        return QStringLiteral("Ruby");
    if (has("{") && has("}") && p.cssDeclaration.test(subject))
        return QStringLiteral("CSS");
    if (p.jsonStart.test(subject) && p.jsonKey.test(subject))
        return QStringLiteral("JSON");
    if (has("---") || (!has("{") && lineCount(text) > 2 && p.yamlKey.test(subject)))
        return QStringLiteral("YAML");
    if (p.htmlTag.test(subject))
        return QStringLiteral("HTML");
    return QStringLiteral("Unknown");
}

} // namespace

bool TypeDetector::isShellCommand(const Subject &trimmed)
{
    const auto &p = patterns();
    const QString &text = trimmed.original();
    if (text.startsWith(QLatin1String("#!")))
        return true;
    if (p.redirect.test(trimmed) || p.appendOrWriteToPath.test(trimmed) || p.substitution.test(trimmed))
        return true;
    qsizetype firstWordEnd = 0;
    while (firstWordEnd < text.size() && !isShellSeparator(text[firstWordEnd]))
        ++firstWordEnd;
    if (shellCommands().contains(text.left(firstWordEnd)))
        return true;
    if (text.contains(u'{'))
        return false;
    return p.pipeIntoWord.test(trimmed) && p.andOrChain.test(trimmed);
}

std::optional<QString> TypeDetector::detectCodeLanguage(const Subject &text)
{
    if (!isCode(text))
        return std::nullopt;
    return language(text);
}
