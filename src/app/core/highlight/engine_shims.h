#pragma once

#include <QString>

class QJSEngine;

// Makes a Qt JavaScript engine run highlight.js: evaluates engine_shims.js (see there for each
// gap it fills) with the Unicode character classes the grammars use. Returns an error text, or an
// empty one on success.
QString installEngineShims(QJSEngine &engine);

// The members of a Unicode property ("L", "XID_Start", "XID_Continue") in the basic multilingual
// plane, as the inside of a character class ("\u0041-\u005a\u0061-\u007a..."), from Qt's Unicode
// tables; empty for any other property.
QString unicodePropertyClass(const QString &property);

// Reads a bundled script from the resources; empty when it is missing.
QString bundledScript(const QString &path);
