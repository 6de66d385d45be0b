#pragma once

#include "core/highlight/highlighted_code.h"

#include <QJSValue>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class QJSEngine;

// highlight.js in a JavaScript engine of its own. The engine belongs to the thread that makes
// the runtime; use the runtime on that thread only. Grammars are registered on first use.
class HighlightJsRuntime
{
public:
    HighlightJsRuntime();
    ~HighlightJsRuntime();

    // Empty when highlight.js loaded, else what went wrong (every highlight then fails).
    QString loadError() const { return loadError_; }

    // One parsed piece of code: runs with offsets from the piece's start, scopes by name.
    struct Piece
    {
        QStringList scopes;
        QList<CodeRun> runs;
        bool topLevel = true; // the parse ended outside every mode of the grammar
    };

    // Parses `code` with the grammar `grammarId` (an id of code_languages). Nothing on a parse
    // error (highlight.js found the code illegal or failed) or an unknown grammar.
    std::optional<Piece> highlight(const QString &grammarId, const QString &code);

    QSet<QString> registeredGrammars() const { return registered_; }

private:
    bool ensureGrammar(const QString &id);
    QJSValue loadCommonJs(const QString &path);

    std::unique_ptr<QJSEngine> engine_;
    QJSValue hljs_;
    QJSValue highlightRuns_;
    QSet<QString> registered_;
    QString loadError_;
};
