#pragma once

#include <QString>
#include <QStringList>

// The grammars of the code view: which language names they serve and which highlight.js file
// holds each. Names match case-insensitively; any other name is shown unhighlighted.
namespace code_languages {

struct Grammar
{
    QString id;              // the name the grammar is registered under
    QString file;            // the highlight.js grammar file (without .js)
    QStringList aliases;     // further names it is registered under
    QStringList needs;       // grammars it embeds (script in HTML, HTML in JavaScript)
};

// The grammar id for a language name ("Shell", "sh", "HTML", ...), or an empty text.
QString grammarFor(const QString &languageName);

// The grammar with this id, or nullptr.
const Grammar *grammar(const QString &id);

const QList<Grammar> &grammars();

} // namespace code_languages
