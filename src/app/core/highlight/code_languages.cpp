/*
 * Holds the fixed grammar table and resolves language names against it. grammarFor() trims and
 * lower-cases the name, maps the shell aliases to bash, and accepts the result only if it is an id
 * in the table.
 */
#include "core/highlight/code_languages.h"

namespace code_languages {

const QList<Grammar> &grammars()
{
    static const QList<Grammar> table = {
        {"bash", "bash", {"sh", "shell"}, {}},
        {"python", "python", {}, {}},
        {"javascript", "javascript", {}, {"html", "css"}},
        {"typescript", "typescript", {}, {"html", "css"}},
        {"sql", "sql", {}, {}},
        {"dart", "dart", {}, {}},
        {"swift", "swift", {}, {}},
        {"go", "go", {}, {}},
        {"rust", "rust", {}, {}},
        {"ruby", "ruby", {}, {}},
        {"css", "css", {}, {}},
        {"json", "json", {}, {}},
        {"yaml", "yaml", {}, {"ruby"}},
        // JavaScript embeds HTML under the name "xml".
        {"html", "xml", {"xml"}, {"css", "javascript"}},
    };
    return table;
}

const Grammar *grammar(const QString &id)
{
    // A linear search by id only; aliases are not matched here.
    for (const Grammar &g : grammars()) {
        if (g.id == id)
            return &g;
    }
    return nullptr;
}

QString grammarFor(const QString &languageName)
{
    const QString name = languageName.trimmed().toLower();
    // Only these two aliases are mapped, so "xml" gives an empty text even though the html row
    // lists it.
    if (name == u"shell" || name == u"sh")
        return QStringLiteral("bash");
    return grammar(name) ? name : QString();
}

} // namespace code_languages
