/*
 * Adapts PCRE2, through QRegularExpression, to ECMAScript regex semantics. translate rewrites a
 * pattern source token by token, and Subject prepares the text it is matched against. A Subject
 * replaces lone surrogates so the per-match UTF-16 check can be skipped, and builds an
 * ASCII-folded copy on first request. A case-insensitive Pattern lowers its own ASCII letters and
 * matches that folded copy case-sensitively. Pattern compiles once in its constructor, so test and
 * match only run the compiled expression.
 */
#include "features/clipboard/services/type_detector_ecma.h"

#include <QtGlobal>

#include <algorithm>

namespace Ecma {
namespace {

// Members of the ECMAScript \s class, written for the inside of a PCRE character class.
constexpr const char *whiteSpaceClass = "\\t\\n\\x{0B}\\f\\r\\x{20}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}"
                                        "\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}";
constexpr const char *notLineTerminator = "[^\\n\\r\\x{2028}\\x{2029}]";

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

QString trim(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isWhiteSpace(text[begin]))
        ++begin;
    while (end > begin && isWhiteSpace(text[end - 1]))
        --end;
    return begin == 0 && end == text.size() ? text : text.mid(begin, end - begin);
}

// Only A-Z change, so U+212A and other non-ASCII letters stay as they are and lengths and offsets
// match the input; a text with no upper-case ASCII letter is returned without a copy.
QString foldAscii(const QString &text)
{
    const auto isUpper = [](QChar c) { return c.unicode() >= 'A' && c.unicode() <= 'Z'; };
    if (std::none_of(text.cbegin(), text.cend(), isUpper))
        return text;
    QString folded = text;
    QChar *data = folded.data();
    for (qsizetype i = 0; i < folded.size(); ++i) {
        const char16_t u = data[i].unicode();
        if (u >= 'A' && u <= 'Z')
            data[i] = QChar(char16_t(u + ('a' - 'A')));
    }
    return folded;
}

Subject::Subject(const QString &text)
    : m_original(text)
    , m_text(text)
{
    // Valid text leaves m_text sharing its data with m_original.
    if (QStringView(m_text).isValidUtf16())
        return;
    const qsizetype size = m_text.size();
    const QChar *chars = m_text.constData();
    QChar *data = nullptr;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = chars[i];
        if (!c.isSurrogate())
            continue;
        // A high surrogate followed by a low one is a valid pair and both are skipped; a low one
        // first, or a high one at the end, is replaced. For example D800 0041 becomes FFFD 0041,
        // while D800 DC00 stays.
        if (c.isHighSurrogate() && i + 1 < size && chars[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (!data) {
            data = m_text.data(); // detaches once
            chars = data;
        }
        data[i] = QChar::ReplacementCharacter;
    }
}

const QString &Subject::folded() const
{
    if (!m_hasFolded) {
        m_folded = foldAscii(m_text);
        m_hasFolded = true;
    }
    return m_folded;
}

QString Pattern::translate(const char *ecmaSource, int flags)
{
    const bool multiLine = flags & MultiLine;
    const bool caseInsensitive = flags & CaseInsensitive;
    QString out;
    bool inClass = false;
    for (const char *p = ecmaSource; *p; ++p) {
        const char c = *p;
        if (c == '\\') {
            // A backslash consumes the next character too, so an escaped [ or ] never changes
            // inClass.
            const char next = p[1];
            Q_ASSERT(next);
            ++p;
            if (next == 's') {
                out += inClass ? QString::fromLatin1(whiteSpaceClass)
                               : QStringLiteral("[%1]").arg(QLatin1String(whiteSpaceClass));
            } else if (next == 'S') {
                Q_ASSERT(!inClass);
                out += QStringLiteral("[^%1]").arg(QLatin1String(whiteSpaceClass));
            } else if (next == 'u' && isHexDigit(p[1]) && isHexDigit(p[2]) && isHexDigit(p[3]) && isHexDigit(p[4])) {
                out += QStringLiteral("\\x{%1}").arg(QLatin1String(p + 1, 4));
                p += 4;
            } else {
                out += QLatin1Char('\\');
                out += QLatin1Char(next);
            }
            continue;
        }
        if (inClass) {
            if (c == ']')
                inClass = false;
        } else if (c == '[') {
            inClass = true;
            out += QLatin1Char(c);
            // A leading ^ is copied at once so it is not taken for the anchor: [^a] stays [^a].
            if (p[1] == '^') {
                out += QLatin1Char('^');
                ++p;
            }
            continue;
        } else if (c == '.') {
            out += QLatin1String(notLineTerminator);
            continue;
        } else if (c == '$') {
            // Multi-line $ is a lookahead for a line terminator or the end; otherwise \z, which
            // unlike PCRE's $ does not match before a final newline.
            out += multiLine ? QStringLiteral("(?!%1)").arg(QLatin1String(notLineTerminator)) : QStringLiteral("\\z");
            continue;
        } else if (c == '^') {
            out += multiLine ? QStringLiteral("(?<!%1)").arg(QLatin1String(notLineTerminator)) : QStringLiteral("\\A");
            continue;
        }
        // With CaseInsensitive, letters A-Z in and out of classes are lowered to meet the folded
        // subject, so [A-Z] becomes [a-z].
        out += QLatin1Char(caseInsensitive && c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c);
    }
    return out;
}

// A source PCRE rejects ends the process through qFatal; optimize() compiles now rather than at
// the first match.
Pattern::Pattern(const char *ecmaSource, int flags)
    : m_regex(translate(ecmaSource, flags))
    , m_caseInsensitive(flags & CaseInsensitive)
{
    if (!m_regex.isValid())
        qFatal("Invalid pattern %s: %s", ecmaSource, qPrintable(m_regex.errorString()));
    m_regex.optimize();
}

const QString &Pattern::subjectText(const Subject &subject) const
{
    return m_caseInsensitive ? subject.folded() : subject.text();
}

// PCRE checks the UTF-16 of the subject from the offset to its end on every call, which makes repeated
// searches in one long text quadratic. A Subject holds valid UTF-16 (lone surrogates replaced), so
// the check is skipped.
constexpr auto validSubject = QRegularExpression::DontCheckSubjectStringMatchOption;

bool Pattern::test(const Subject &subject) const
{
    return match(subject).hasMatch();
}

QRegularExpressionMatch Pattern::match(const Subject &subject) const
{
    return m_regex.match(subjectText(subject), 0, QRegularExpression::NormalMatch, validSubject);
}

} // namespace Ecma
