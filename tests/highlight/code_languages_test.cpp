/*
 * Checks that code_languages::grammarFor maps each display name, in any letter case, to its
 * lowercase grammar name, and maps names outside its list, the empty name included, to an empty
 * grammar.
 */
#include "core/highlight/code_languages.h"

#include <gtest/gtest.h>

TEST(CodeLanguages, NamesMapToGrammarsWhateverTheirCase)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Shell", "bash"}, {"bash", "bash"}, {"SH", "bash"},
        {"Python", "python"}, {"JavaScript", "javascript"}, {"TypeScript", "typescript"},
        {"SQL", "sql"}, {"Dart", "dart"}, {"Swift", "swift"}, {"Go", "go"}, {"Rust", "rust"},
        {"Ruby", "ruby"}, {"CSS", "css"}, {"JSON", "json"}, {"YAML", "yaml"}, {"HTML", "html"},
        // Names detection never stores, and none.
        {"Unknown", ""}, {"Kotlin", ""}, {"xml", ""}, {"", ""},
    };
    // Streaming the name tags any failure with the case that produced it.
    for (const auto &[name, grammar] : cases)
        EXPECT_EQ(code_languages::grammarFor(QString::fromUtf8(name)), QString::fromUtf8(grammar)) << name;
}
