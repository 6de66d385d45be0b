/*
 * Runs the command line entry point against the store with no app running, capturing what it
 * prints, and checks exit codes and output for pin, unpin, delete, boards create, copy and search.
 * Exit code 0 means success, 1 an unknown clip or a missing app, and 2 a usage error such as a
 * missing or extra argument, a blank name, an unknown subcommand or a bad limit. Each test seeds
 * clips through the fixture's store, runs a command, then reads the changed rows back.
 */
#include "storage_fixture.h"

#include "main/command_line.h"
#include "stream_capture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Exit code and captured standard output and standard error of one command run.
struct Outcome
{
    int code;
    QString out;
    QString err;
};

} // namespace

// The clip commands without a running app: they change the data directly.
class ClipCommandsTest : public StorageTest
{
protected:
    ClipCommandsTest()
    {
        // The fixture's database is replaced with one at the default path, so the rows the
        // commands change are the ones stored() reads back, and it is given the fixture's clock.
        database = std::make_unique<AppDatabase>(AppDatabase::defaultPath());
        database->setClock([this] { return now; });
    }
    Outcome run(const QStringList &args)
    {
        // Both streams are captured only while runCommand runs.
        StreamCapture out(stdout);
        StreamCapture err(stderr);
        const int code = runCommand(args);
        return {code, out.text(), err.text()};
    }
    QString addClip(const QString &text)
    {
        ClipboardItem item = textClip(text);
        clips().insertItem(item);
        return item.id;
    }
};

TEST_F(ClipCommandsTest, PinUnpinAndDeleteChangeTheClipAndNameAnUnknownId)
{
    const QString id = addClip(QStringLiteral("keep this one"));
    EXPECT_EQ(run({"pin", id}).code, 0);
    EXPECT_TRUE(stored(id).isPinned);
    EXPECT_EQ(run({"pin", id}).code, 0) << "pinning a pinned clip leaves it pinned";
    EXPECT_TRUE(stored(id).isPinned);
    EXPECT_EQ(run({"unpin", id}).code, 0);
    EXPECT_FALSE(stored(id).isPinned);

    EXPECT_EQ(run({"delete", id}).code, 0);
    EXPECT_TRUE(stored(id).deletedAt.has_value()) << "delete moves to the trash";
    EXPECT_EQ(rowCount(), 1);
    // --forever removes the row instead of trashing it, here taking it out of the trash.
    EXPECT_EQ(run({"delete", "--forever", id}).code, 0);
    EXPECT_EQ(rowCount(), 0);

    for (const char *command : {"pin", "unpin", "delete"}) {
        const Outcome unknown = run({command, "no-such-id"});
        EXPECT_EQ(unknown.code, 1) << command;
        // A failing command names the unknown id in quotes on stderr.
        EXPECT_TRUE(unknown.err.contains("\"no-such-id\"")) << unknown.err.toStdString();
    }
    // A missing id and two ids are both usage errors with code 2.
    EXPECT_EQ(run({"pin"}).code, 2);
    EXPECT_EQ(run({"delete", "a", "b"}).code, 2);
}

TEST_F(ClipCommandsTest, BoardsCreatePrintsTheNewBoardAndRefusesABlankName)
{
    const Outcome made = run({"boards", "create", "Recipes"});
    ASSERT_EQ(made.code, 0) << made.err.toStdString();
    // Creating a board with a taken name still succeeds under a numbered name; --json prints the
    // board as an object with name and id.
    const Outcome again = run({"boards", "create", "--json", "Recipes"});
    ASSERT_EQ(again.code, 0);
    const QJsonObject second = QJsonDocument::fromJson(again.out.toUtf8()).object();
    EXPECT_EQ(second["name"].toString(), "Recipes (2)");

    const auto all = boards().watchAllBoards();
    ASSERT_EQ(all->value().size(), 2);
    QStringList ids;
    for (const auto &board : all->value())
        ids << board.id;
    // Without --json the command prints only the new board's id.
    EXPECT_TRUE(ids.contains(made.out.trimmed())) << made.out.toStdString();
    EXPECT_TRUE(ids.contains(second["id"].toString()));

    EXPECT_EQ(run({"boards", "create", "  "}).code, 2);
    // An unknown boards subcommand is a usage error as well, and neither failed call adds a board.
    EXPECT_EQ(run({"boards", "remove", "x"}).code, 2);
    EXPECT_EQ(boards().watchAllBoards()->value().size(), 2);
}

TEST_F(ClipCommandsTest, CopyNeedsTheRunningApp)
{
    const Outcome copy = run({"copy", addClip(QStringLiteral("to the clipboard"))});
    EXPECT_EQ(copy.code, 1);
    // copy fails with code 1 and a "not running" message, since it needs the app to reach the
    // clipboard.
    EXPECT_TRUE(copy.err.contains("not running")) << copy.err.toStdString();
}

TEST_F(ClipCommandsTest, SearchLimitCutsTheResultsAndSaysSo)
{
    for (int i = 0; i < 5; ++i)
        clips().insertItem(textClip(QStringLiteral("match number %1").arg(i), std::nullopt, i));
    const Outcome cut = run({"search", "--limit", "3", "--json", "match"});
    ASSERT_EQ(cut.code, 0);
    EXPECT_EQ(QJsonDocument::fromJson(cut.out.toUtf8()).array().size(), 3);
    // When the limit cuts the results, a note goes to stderr while stdout still holds valid JSON.
    EXPECT_TRUE(cut.err.contains("there are more")) << cut.err.toStdString();

    const Outcome whole = run({"search", "--limit=5", "match"});
    // The --limit=5 form is accepted and plain output is one line per clip; with exactly five
    // matches nothing is cut, so stderr stays empty.
    EXPECT_EQ(whole.out.count('\n'), 5);
    EXPECT_TRUE(whole.err.isEmpty()) << whole.err.toStdString();

    const Outcome bad = run({"search", "--limit", "0", "match"});
    EXPECT_EQ(bad.code, 2);
    // A limit of 0 is refused as a usage error that quotes the bad value.
    EXPECT_TRUE(bad.err.contains("\"0\"")) << bad.err.toStdString();
}
