#pragma once

#include <QStringList>

// Headless classification of texts:
//   classify [TEXT]     the text, or standard input when TEXT is absent; prints one JSON object
//                       {"type": …, "detectedLanguage": …, "colorHex": …}
//   classify --batch    standard input holds one JSON string per line; prints one object per line
// args[0] is the command. Returns the exit code, or -1 when args[0] is not "classify".
int runClassifyCommand(const QStringList &args);
