#pragma once

#include "cli/command_syntax.h"

// Headless classification of texts:
//   classify [TEXT]     the text, or standard input when TEXT is absent; prints one JSON object
//                       {"type": …, "detectedLanguage": …, "colorHex": …}
//   classify --batch    standard input holds one JSON string per line; prints one object per line
int classifyCommand(const ParsedCommand &command);
