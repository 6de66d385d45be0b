#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// One stretch of code drawn in one style: `scope` indexes HighlightedCode::scopes, -1 for none.
struct CodeRun
{
    int start = 0;
    int length = 0;
    int scope = -1;

    bool operator==(const CodeRun &) const = default;
};

// Code split into runs that cover it from start to end, in order. Code that could not be
// parsed, or in no known language, is one run without a scope.
struct HighlightedCode
{
    QString code;
    QStringList scopes;
    QList<CodeRun> runs;

    static HighlightedCode plain(const QString &code)
    {
        HighlightedCode result{code, {}, {}};
        if (!code.isEmpty())
            result.runs.append({0, int(code.size()), -1});
        return result;
    }

    QString scopeOf(const CodeRun &run) const { return run.scope < 0 ? QString() : scopes.value(run.scope); }
    QStringView textOf(const CodeRun &run) const { return QStringView(code).mid(run.start, run.length); }
    // The index of the run holding the character at `position`, or -1.
    qsizetype runAt(int position) const;
    // Memory held, for the cache's budget.
    qsizetype weight() const { return code.size() * 2 + runs.size() * qsizetype(sizeof(CodeRun)); }
};

Q_DECLARE_METATYPE(HighlightedCode)
