// Shell command lines and code languages: the last two rules of TypeDetector.

#include "features/clipboard/services/type_detector.h"

#include "features/clipboard/services/type_detector_ecma.h"

#include "features/clipboard/services/type_detector_needles.h"

#include <QSet>

#include <algorithm>
#include <bit>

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

    Pattern operators{"=>|->|\\?\\?|===|!==|\\|>|:="};
    Pattern typeAnnotation{":\\s*(string|number|boolean|int|double|void)\\b"};

    Pattern select{"\\bselect\\b", Pattern::CaseInsensitive};
    Pattern from{"\\bfrom\\b", Pattern::CaseInsensitive};

    Pattern pythonDef{"\\bdef\\s+\\w+\\s*\\("};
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

const NeedleSet &proseWords()
{
    static const NeedleSet words{"the ",  " and ",  " of ",  " to ",   " in ",    " is ", " that ",
                                 " for ", " with ", " on ",  " as ",   " are ",   " this ", " it ",
                                 " by ",  " an ",   " be ",  " from ", " which ", " or ", " not "};
    return words;
}

// Every literal the code rules look for, found in one pass. The first 19 are the code keywords.
enum CodeNeedle {
    KeywordCount = 19,
    LineComment = KeywordCount, BlockComment, IndentedLine, TabbedLine,
    Import, Def, Interface, TypeWord, Const, Let, Arrow, Function, Require, ModuleExports,
    Widget, Override, BuildContext, Void, Extends, Async, ColonEquals, Fmt,
    Guard, UIViewController, SwiftUI, UseStd, Impl, PubFn, TripleDash,
};

const NeedleSet &codeNeedles()
{
    static const NeedleSet needles{
        "def ", "function ", "class ", "const ", "var ", "let ", "import ", "#include", " fn ", "pub fn ",
        "SELECT ", "FROM ", "interface ", "struct ", "enum ", "async ", "await ", "return ", "package ",
        "//", "/*", "\n    ", "\n\t",
        "import ", "def ", "interface ", "type ", "const ", "let ", "=>", "function ", "require(",
        "module.exports", "Widget", "@override", "BuildContext", "void ", "extends ", "async", ":=", "fmt.",
        "guard ", "UIViewController", "SwiftUI", "use std::", "impl ", "pub fn ", "---",
    };
    return needles;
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


// "\bclass\s+\w+.*:" is "class" at a word start, white space, a word character and a colon later on
// the line of that word character (".*" stops at line terminators). Checked in code: when a head finds
// no colon up to its line end, every later head whose word character lies on that stretch fails too,
// so each stretch is read once.
bool hasClassHeader(const QString &text)
{
    static const QString keyword = QStringLiteral("class");
    const qsizetype size = text.size();
    qsizetype colonlessTo = -1;
    for (qsizetype at = text.indexOf(keyword); at >= 0; at = text.indexOf(keyword, at + 1)) {
        if (at > 0 && Ecma::isWordChar(text[at - 1]))
            continue;
        qsizetype word = at + keyword.size();
        while (word < size && Ecma::isWhiteSpace(text[word]))
            ++word;
        if (word == at + keyword.size() || word == size || !Ecma::isWordChar(text[word]) || word < colonlessTo)
            continue;
        qsizetype i = word + 1;
        while (i < size && !Ecma::isLineTerminator(text[i])) {
            if (text[i] == u':')
                return true;
            ++i;
        }
        colonlessTo = i;
    }
    return false;
}

// "(?<!^)#\s", multi-line: a hash that does not begin a line, then white space. Checked in code: on a
// text of hashes the pattern is tried at every one of them.
bool hasHashComment(const QString &text)
{
    for (qsizetype at = 1; at + 1 < text.size(); ++at) {
        if (text[at] == u'#' && Ecma::isWhiteSpace(text[at + 1]) && !Ecma::isLineTerminator(text[at - 1]))
            return true;
    }
    return false;
}

int lineCount(const QString &text)
{
    return int(text.count(u'\n')) + 1;
}

bool isCode(const Subject &subject, std::uint64_t found)
{
    const auto &p = patterns();
    const QString &text = subject.original();
    const bool hasBraces = text.contains(u'{') && text.contains(u'}');
    int score = hasBraces ? 1 : 0;
    if (found & ((std::uint64_t(1) << KeywordCount) - 1))
        ++score;
    if (lineCount(text) > 3)
        ++score;
    if (text.startsWith(QLatin1String("    ")) || text.startsWith(u'\t') || NeedleSet::has(found, IndentedLine)
        || NeedleSet::has(found, TabbedLine))
        ++score;
    if (NeedleSet::has(found, LineComment) || NeedleSet::has(found, BlockComment) || hasHashComment(text))
        ++score;
    if (text.contains(u';'))
        ++score;
    // the last two points are only looked for while they can still decide
    if (score < 3 && p.operators.test(subject))
        ++score;
    if (score < 3 && p.typeAnnotation.test(subject))
        ++score;
    // prose without braces is never code; asked last, as only a text that scores needs it
    return score >= 3 && (hasBraces || std::popcount(proseWords().find(text, NeedleSet::Case::Lowered)) < 8);
}

QString language(const Subject &subject, std::uint64_t found)
{
    const auto &p = patterns();
    const QString &text = subject.original();
    const auto has = [&](int needle) { return NeedleSet::has(found, needle); };
    const auto hasAny = [&](std::initializer_list<int> needles) {
        return std::any_of(needles.begin(), needles.end(), has);
    };

    if (p.select.test(subject) && p.from.test(subject))
        return QStringLiteral("SQL");
    if (p.pythonDef.test(subject) || hasClassHeader(text) || (has(Import) && p.colonAtLineEnd.test(subject))
        || p.elif.test(subject) || (has(Def) && p.decorator.test(subject)))
        return QStringLiteral("Python");
    if (has(Interface) || p.tsTypeAnnotation.test(subject) || p.tsGeneric.test(subject)
        || p.tsTypeAlias.test(subject) || (has(TypeWord) && p.tsCast.test(subject)))
        return QStringLiteral("TypeScript");
    if (hasAny({Const, Let, Arrow, Function, Require, ModuleExports}))
        return QStringLiteral("JavaScript");
    if (hasAny({Widget, Override, BuildContext}) || (has(Void) && has(Extends)) || p.dartFinal.test(subject)
        || (has(Async) && p.dartFuture.test(subject)) || p.dartStream.test(subject))
        return QStringLiteral("Dart");
    if (hasAny({ColonEquals, Fmt}) || p.goPackage.test(subject))
        return QStringLiteral("Go");
    if (hasAny({Guard, UIViewController, SwiftUI}) || p.swiftFunc.test(subject))
        return QStringLiteral("Swift");
    if (hasAny({UseStd, PubFn}) || (has(Impl) && text.contains(u'{')) || p.rustFn.test(subject))
        return QStringLiteral("Rust");
    if ((has(Def) && p.rubyEnd.test(subject)) || p.rubyRequire.test(subject))
        return QStringLiteral("Ruby");
    if (text.contains(u'{') && text.contains(u'}') && p.cssDeclaration.test(subject))
        return QStringLiteral("CSS");
    if (p.jsonStart.test(subject) && p.jsonKey.test(subject))
        return QStringLiteral("JSON");
    if (has(TripleDash) || (!text.contains(u'{') && lineCount(text) > 2 && p.yamlKey.test(subject)))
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
    constexpr qsizetype longestCommand = 10; // xcodebuild
    qsizetype firstWordEnd = 0; // read no further than a command name can reach
    while (firstWordEnd < text.size() && firstWordEnd <= longestCommand && !isShellSeparator(text[firstWordEnd]))
        ++firstWordEnd;
    if (firstWordEnd <= longestCommand && shellCommands().contains(text.left(firstWordEnd)))
        return true;
    if (text.contains(u'{'))
        return false;
    return p.pipeIntoWord.test(trimmed) && p.andOrChain.test(trimmed);
}

std::optional<QString> TypeDetector::detectCodeLanguage(const Subject &text)
{
    const std::uint64_t found = codeNeedles().find(text.original());
    if (!isCode(text, found))
        return std::nullopt;
    return language(text, found);
}
