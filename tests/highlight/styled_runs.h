#pragma once

#include "core/highlight/highlighted_code.h"

#include <QStringList>

// "scope:text" for every run that has a scope, in order: what a test compares.
inline QStringList styledRuns(const HighlightedCode &code)
{
    QStringList out;
    for (const CodeRun &run : code.runs) {
        if (run.scope >= 0)
            out << code.scopeOf(run) + u':' + code.textOf(run).toString();
    }
    return out;
}
