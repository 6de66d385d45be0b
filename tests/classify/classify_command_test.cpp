/*
 * Runs the command-line entry point, runCommand, inside the test process. Standard input is fed
 * from a temporary file and standard output is captured, and the tests check the JSON lines and
 * exit codes of the classify command. A single text comes from one argument or from standard
 * input. With --batch, each input line must hold one JSON string and yields either a result object
 * or an error object, in input order.
 */
#include "main/command_line.h"
#include "stream_capture.h"

#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

struct CommandRun
{
    int exitCode = 0;
    QByteArray out;
};

// Runs the command in this process with standard input read from `input` and standard output
// captured.
CommandRun run(const QStringList &args, const QByteArray &input = {})
{
    // The input goes to a real file, whose descriptor then replaces standard input for the
    // duration of the command.
    QTemporaryFile in;
    EXPECT_TRUE(in.open());
    in.write(input);
    in.flush();
    // The original standard input is kept so it can be put back after the run.
    const int savedIn = dup(STDIN_FILENO);
    dup2(in.handle(), STDIN_FILENO);
    // Writing left the shared file offset at the end, so it is rewound, or the command would read
    // nothing.
    lseek(STDIN_FILENO, 0, SEEK_SET);
    // Clears any end-of-file flag that an earlier run left on stdin.
    clearerr(stdin);

    CommandRun result;
    {
        // Capture is scoped so standard output is restored before standard input is put back.
        StreamCapture out(stdout);
        result.exitCode = runCommand(args);
        result.out = out.bytes();
    }

    dup2(savedIn, STDIN_FILENO);
    close(savedIn);
    clearerr(stdin);
    return result;
}

TEST(ClassifyCommand, OneTextFromArgumentOrStandardInput)
{
    const CommandRun color = run({"classify", "#ABCDEF"});
    EXPECT_EQ(color.exitCode, 0);
    EXPECT_EQ(color.out, "{\"type\":\"colorCode\",\"detectedLanguage\":null,\"colorHex\":\"#ABCDEF\"}\n");

    const CommandRun code = run({"classify"}, "ls -la\n");
    EXPECT_EQ(code.exitCode, 0);
    EXPECT_EQ(code.out, "{\"type\":\"codeSnippet\",\"detectedLanguage\":\"Shell\",\"colorHex\":null}\n");

    // "--" ends the options, so "--not-an-option" is the text to classify.
    const CommandRun dashed = run({"classify", "--", "--not-an-option"});
    EXPECT_EQ(dashed.exitCode, 0);
    EXPECT_EQ(dashed.out, "{\"type\":\"plainText\",\"detectedLanguage\":null,\"colorHex\":null}\n");
}

TEST(ClassifyCommand, BatchKeepsLinesInOrderAndReportsBadOnes)
{
    const CommandRun batch = run({"classify", "--batch"},
                                 "\"someone@example.com\"\n"
                                 "not json\n"
                                 "\"line one\\nSTRIPE_KEY=abc\"\r\n"
                                 "42\n"
                                 "\"https://example.com\"\n");
    // One bad line sets the exit code to 1, while every line, including the CRLF-terminated one,
    // still gets its own output line.
    EXPECT_EQ(batch.exitCode, 1);
    EXPECT_EQ(batch.out, "{\"type\":\"email\",\"detectedLanguage\":null,\"colorHex\":null}\n"
                         "{\"error\":\"line 2: expected one JSON string\"}\n"
                         "{\"type\":\"sensitiveData\",\"detectedLanguage\":null,\"colorHex\":null}\n"
                         "{\"error\":\"line 4: expected one JSON string\"}\n"
                         "{\"type\":\"link\",\"detectedLanguage\":null,\"colorHex\":null}\n");

    const CommandRun clean = run({"classify", "--batch"}, "\"#fff\"\n");
    EXPECT_EQ(clean.exitCode, 0);
    EXPECT_EQ(clean.out, "{\"type\":\"colorCode\",\"detectedLanguage\":null,\"colorHex\":\"#fff\"}\n");
}

TEST(ClassifyCommand, UsageErrorsAndOtherCommands)
{
    // An unknown or missing command gives -1; usage errors inside classify give 2 and print
    // nothing to standard output.
    EXPECT_EQ(run({"no-such-command"}).exitCode, -1);
    EXPECT_EQ(run({}).exitCode, -1);
    const CommandRun unknown = run({"classify", "--fast", "x"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.out.isEmpty());
    EXPECT_EQ(run({"classify", "a", "b"}).exitCode, 2);
    EXPECT_EQ(run({"classify", "--batch", "a"}).exitCode, 2);
}

} // namespace
