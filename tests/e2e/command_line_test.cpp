/*
 * Exercises copyloom's command line end to end: the help of every listed command, the limits of
 * add, clip commands handled through a running instance, and window commands that need one. Each
 * test has its own AppProcess home, so stores start empty. One-shot runs share that home, so they
 * see each other's clips and the running app. Window and clipboard state is checked with xdotool
 * and xclip on the X display.
 */
#include "app_process.h"
#include "test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

using testing_support::waitUntil;

namespace {

QJsonArray jsonArray(const AppProcess::Result &result)
{
    // Output that is not a JSON array gives an empty array, so a size of 0 also covers a failed
    // command.
    return QJsonDocument::fromJson(result.out).array();
}

QString clipboardText()
{
    return toolOutput("xclip", {"-selection", "clipboard", "-out"});
}

} // namespace

TEST(CommandLine, EveryCommandExplainsItselfAndStoresNothing)
{
    AppProcess app;
    const auto help = app.run({"--help"});
    ASSERT_EQ(help.exitCode, 0);
    QStringList commands;
    const QString text = QString::fromUtf8(help.out);
    // Keeps the text from "Commands:" up to the first blank line. The pattern then takes lines
    // indented by exactly two spaces, so "  add  Store a clip" yields "add".
    const auto listed = text.mid(text.indexOf("Commands:")).section("\n\n", 0, 0);
    for (const auto &match : QRegularExpression(R"(^  ([a-z-]+) )", QRegularExpression::MultilineOption).globalMatch(listed))
        commands << match.captured(1);
    // A floor of 10 catches a help layout the pattern no longer parses, which would otherwise
    // check no command at all.
    EXPECT_GE(commands.size(), 10) << listed.toStdString();
    for (const auto &command : commands) {
        const auto own = app.run({command, "--help"});
        EXPECT_EQ(own.exitCode, 0) << command.toStdString();
        EXPECT_TRUE(own.out.startsWith("Usage: copyloom " + command.toUtf8())) << own.out.toStdString();
        EXPECT_TRUE(own.out.contains("Exit status: 0")) << command.toStdString();
    }
    // add --help is the case that could have been taken as text to store, hence the message.
    EXPECT_EQ(jsonArray(app.run({"list", "--json"})).size(), 0) << "add --help stored a clip";

    // "--" ends option parsing, so "--help me" is stored as the clip's text.
    const auto dashed = app.run({"add", "--json", "--", "--help me"});
    ASSERT_EQ(dashed.exitCode, 0) << dashed.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(dashed.out).object()["textContent"].toString(), "--help me");
}

TEST(CommandLine, AddRefusesMoreThanTenMebibytesAndUnknownBoards)
{
    AppProcess app;
    // 11 MiB of 'a' on standard input, one MiB over the limit.
    const auto big = app.run({"add"}, QByteArray(11 * 1024 * 1024, 'a'));
    EXPECT_EQ(big.exitCode, 1);
    EXPECT_TRUE(big.err.contains("10 MiB")) << big.err.toStdString();
    const auto board = app.run({"add", "--board", "no-such-board", "a text for a board"});
    EXPECT_EQ(board.exitCode, 1);
    EXPECT_TRUE(board.err.contains("no-such-board"));
    EXPECT_EQ(jsonArray(app.run({"list", "--json"})).size(), 0);

    const auto added = app.run({"add", "just under the limit"});
    ASSERT_EQ(added.exitCode, 0);
    const auto listed = jsonArray(app.run({"list", "--json"}));
    ASSERT_EQ(listed.size(), 1);
    // Without --json, add prints only the new id, which must match the listed clip.
    EXPECT_EQ(added.out.trimmed(), listed[0].toObject()["id"].toString().toUtf8()) << "add prints the new clip's id";
}

TEST(CommandLine, ClipCommandsWorkThroughTheRunningApp)
{
    AppProcess app;
    app.start();
    ASSERT_TRUE(waitUntil([&] { return app.log().contains("Monitoring started"); }, 20000));

    // The one-shot run shares the home of the started app, which is already monitoring.
    const QByteArray id = app.run({"add", "paste me back later"}).out.trimmed();
    ASSERT_FALSE(id.isEmpty());
    const auto copied = app.run({"copy", id});
    ASSERT_EQ(copied.exitCode, 0) << copied.err.toStdString();
    // Polled for up to 5 s; the message shows what the clipboard held at the end.
    EXPECT_TRUE(waitUntil([] { return clipboardText() == "paste me back later"; }, 5000)) << clipboardText().toStdString();
    const auto unknown = app.run({"copy", "no-such-id"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.err.contains("no-such-id")) << unknown.err.toStdString();

    ASSERT_EQ(app.run({"pin", id}).exitCode, 0);
    EXPECT_EQ(jsonArray(app.run({"list", "--pinned", "--json"})).size(), 1);
    ASSERT_EQ(app.run({"unpin", id}).exitCode, 0);
    EXPECT_EQ(jsonArray(app.run({"list", "--pinned", "--json"})).size(), 0);

    const auto board = app.run({"boards", "create", "Snippets"});
    ASSERT_EQ(board.exitCode, 0);
    const auto boards = jsonArray(app.run({"boards", "--json"}));
    ASSERT_EQ(boards.size(), 1);
    EXPECT_EQ(boards[0].toObject()["id"].toString().toUtf8(), board.out.trimmed());

    ASSERT_EQ(app.run({"delete", id}).exitCode, 0);
    EXPECT_EQ(jsonArray(app.run({"list", "--trash", "--json"})).size(), 1);
    EXPECT_EQ(jsonArray(app.run({"list", "--json"})).size(), 0);
    // None of the commands above may stop the running app.
    EXPECT_EQ(app.process().state(), QProcess::Running);
}

TEST(CommandLine, WindowCommandsReachTheRunningAppAndNeedOne)
{
    AppProcess app;
    // With nothing started, each window command exits 1 and says the app is not running.
    for (const char *command : {"panel", "quick-paste", "quick-share"}) {
        const auto alone = app.run({command});
        EXPECT_EQ(alone.exitCode, 1) << command;
        EXPECT_TRUE(alone.err.contains("not running")) << alone.err.toStdString();
    }

    app.start();
    ASSERT_TRUE(waitUntil([&] { return app.log().contains("Monitoring started"); }, 20000));
    // Waited for before any panel is opened, so the dashboard's late focus does not interfere.
    ASSERT_TRUE(app.waitForDashboardFocus()) << app.log().toStdString();
    const qint64 pid = app.process().processId();
    ASSERT_FALSE(visibleWindowNamed("Copyloom Panel", pid));

    ASSERT_EQ(app.run({"panel"}).exitCode, 0);
    std::optional<QString> drawer;
    // The assignment keeps the window id for the geometry query below.
    ASSERT_TRUE(waitUntil([&] { return bool(drawer = visibleWindowNamed("Copyloom Panel", pid)); }, 5000));
    // The drawer slides in to the screen's right edge (1920 × 1080 under the harness, no panels).
    QString geometry;
    EXPECT_TRUE(waitUntil([&] {
        geometry = toolOutput("xdotool", {"getwindowgeometry", "--shell", *drawer});
        // Polled while the drawer slides: 1920 - 380 = 1540 is its final left edge.
        return geometry.contains("X=1540");
    }, 5000)) << geometry.toStdString();
    EXPECT_TRUE(geometry.contains("WIDTH=380")) << geometry.toStdString();
    EXPECT_TRUE(geometry.contains("HEIGHT=1080")) << geometry.toStdString();

    // A second "panel" toggles the drawer closed.
    ASSERT_EQ(app.run({"panel"}).exitCode, 0);
    EXPECT_TRUE(waitUntil([&] { return !visibleWindowNamed("Copyloom Panel", pid); }, 5000)) << "a second panel closes it";

    ASSERT_EQ(app.run({"quick-paste"}).exitCode, 0);
    EXPECT_TRUE(waitUntil([&] { return bool(visibleWindowNamed("Copyloom Panel", pid)); }, 5000));
    // It has the keyboard, and Escape closes it.
    ASSERT_TRUE(waitUntil([&] { return activeWindowName().startsWith("Copyloom Panel"); }, 5000));
    // Sent without --window, so Escape goes to whichever window has the keyboard, the Quick Paste
    // panel checked just above.
    toolOutput("xdotool", {"key", "Escape"});
    EXPECT_TRUE(waitUntil([&] { return !visibleWindowNamed("Copyloom Panel", pid); }, 5000)) << "Escape closes Quick Paste";
}
