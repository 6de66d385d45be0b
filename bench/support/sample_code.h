#pragma once

#include <QString>
#include <QtGlobal>

#include <cstring>

// Code in a grammar ("javascript", "json", else Python), repeated to about `size` characters and
// cut at a line end.
inline QString codeOfSize(const char *grammar, qsizetype size)
{
    const QString unit = QString::fromUtf8(
        std::strcmp(grammar, "javascript") == 0
            ? "function add(a, b) {\n  return a + b; // sum\n}\nconst s = `x ${add(1, 2)}`;\n/* note\n   two lines */\n"
        : std::strcmp(grammar, "json") == 0
            ? "  {\"name\": \"value\", \"list\": [1, 2.5, true, null], \"nested\": {\"k\": \"v\"}},\n"
            : "def area(r: float) -> float:\n    \"\"\"Circle.\"\"\"\n    return 3.14159 * r ** 2  # pi r squared\n\n");
    QString code;
    code.reserve(size + unit.size());
    while (code.size() < size)
        code += unit;
    code.truncate(code.lastIndexOf(u'\n', size - 1) + 1);
    return code;
}
