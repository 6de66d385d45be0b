#pragma once

#include <QRegularExpression>
#include <QString>

// The classification rules are written as ECMAScript regular expressions; QRegularExpression is PCRE2.
// EcmaPattern rewrites the few constructs whose meaning differs so that a pattern matches exactly what
// it matches in ECMAScript:
//   \s \S        the ECMAScript white-space set (adds U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029,
//                U+202F, U+205F, U+3000, U+FEFF; never U+0085)
//   .            anything but LF, CR, U+2028, U+2029
//   $            end of input (PCRE's $ also matches before a final line feed)
//   ^ $ (multi-line) at LF, CR, U+2028, U+2029, independent of PCRE's newline convention
//   \uXXXX       \x{XXXX}
//   case-insensitive: ASCII letters only. PCRE in UTF mode also folds U+212A with k and U+017F with s;
//                the subject is folded A-Z to a-z instead and the pattern matched case-sensitively.
// \b \w \d stay ASCII in both. PCRE-only syntax (possessive quantifiers, atomic groups) passes through.

namespace Ecma {

// Inline: the rules call these for every character of texts of many megabytes.

// \s, and what trim() removes
inline bool isWhiteSpace(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0xA0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200A)
        || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F || u == 0x3000 || u == 0xFEFF;
}

// what ^ and $ see in multi-line mode
inline bool isLineTerminator(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029;
}

// \w: ASCII letters, digits and the underscore.
inline bool isWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_';
}

// String.prototype.trim().
QString trim(const QString &text);
// A-Z to a-z, nothing else: the subject of case-insensitive patterns.
QString foldAscii(const QString &text);

// The text a pattern is matched against. PCRE refuses invalid UTF-16, so lone surrogates are replaced
// with U+FFFD: no pattern here treats the two differently and lengths stay the same.
class Subject
{
public:
    explicit Subject(const QString &text);
    const QString &text() const { return m_text; }
    const QString &original() const { return m_original; }
    const QString &folded() const; // computed on first use

private:
    QString m_original;
    QString m_text;
    mutable QString m_folded;
    mutable bool m_hasFolded = false;
};

class Pattern
{
public:
    enum Flag { NoFlags = 0, CaseInsensitive = 1, MultiLine = 2 };

    Pattern(const char *ecmaSource, int flags = NoFlags);

    // Searches anywhere in the subject.
    bool test(const Subject &subject) const;
    QRegularExpressionMatch match(const Subject &subject) const;

    // The PCRE2 source for an ECMAScript source; exposed for tests.
    static QString translate(const char *ecmaSource, int flags);

private:
    const QString &subjectText(const Subject &subject) const;

    QRegularExpression m_regex;
    bool m_caseInsensitive;
};

} // namespace Ecma
