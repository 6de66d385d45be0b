/*
 * Builds the inside of regular-expression character classes for Unicode letters and identifier
 * characters from Qt's category tables, then hands them to a JavaScript engine along with a
 * bundled shim script. classOf walks the basic plane once for each class and folds each run of
 * member code points into a range. unicodePropertyClass keeps the three results in function
 * statics, so each walk happens once per process. installEngineShims evaluates the shim script,
 * which must yield a function. It calls that function with the global object as receiver and an
 * object that maps each property name to its class text.
 */
#include "core/highlight/engine_shims.h"

#include <QChar>
#include <QFile>
#include <QJSEngine>
#include <QJSValue>

#include <functional>

namespace {

QString classMember(char32_t codePoint)
{
    return QStringLiteral("\\u%1").arg(uint(codePoint), 4, 16, QLatin1Char('0'));
}

QString classOf(const std::function<bool(QChar::Category)> &inClass)
{
    QString members;
    char32_t first = 0;
    bool open = false;
    // The basic multilingual plane: regular expressions without the u flag see UTF-16 units.
    for (char32_t c = 0; c <= 0x10000; ++c) {
        // The loop runs one step past the plane, so c == 0x10000 counts as a non-member and closes
        // any range still open at 0xFFFF.
        const bool member = c < 0x10000 && inClass(QChar::category(c));
        if (member && !open) {
            first = c;
            open = true;
        } else if (!member && open) {
            members += classMember(first);
            if (c - 1 != first)
                members += u'-' + classMember(c - 1);
            open = false;
        }
    }
    return members;
}

bool isLetter(QChar::Category c)
{
    // Relies on the five letter categories being consecutive values of QChar::Category.
    return c >= QChar::Letter_Uppercase && c <= QChar::Letter_Other;
}

bool isIdentifierStart(QChar::Category c)
{
    return isLetter(c) || c == QChar::Number_Letter;
}

bool isIdentifierPart(QChar::Category c)
{
    return isIdentifierStart(c) || c == QChar::Mark_NonSpacing || c == QChar::Mark_SpacingCombining
           || c == QChar::Number_DecimalDigit || c == QChar::Punctuation_Connector;
}

} // namespace

QString unicodePropertyClass(const QString &property)
{
    // Built once: each walks every code point.
    static const QString letters = classOf(isLetter);
    static const QString identifierStart = classOf(isIdentifierStart);
    static const QString identifierPart = classOf(isIdentifierPart);
    if (property == u"L")
        return letters;
    if (property == u"XID_Start")
        return identifierStart;
    if (property == u"XID_Continue")
        return identifierPart;
    return {};
}

QString bundledScript(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString installEngineShims(QJSEngine &engine)
{
    const QString path = QStringLiteral(":/highlight/engine_shims.js");
    QJSValue install = engine.evaluate(bundledScript(path), path);
    if (!install.isCallable())
        return QStringLiteral("%1 did not load: %2").arg(path, install.toString());
    QJSValue classes = engine.newObject();
    // These are the same three names unicodePropertyClass recognises; any other name would map to
    // an empty class text.
    for (const char *property : {"L", "XID_Start", "XID_Continue"})
        classes.setProperty(QString::fromLatin1(property), unicodePropertyClass(QString::fromLatin1(property)));
    const QJSValue result = install.call({engine.globalObject(), classes});
    // Only an error result becomes error text; any other value the shim function returns is
    // ignored.
    return result.isError() ? result.toString() : QString();
}
