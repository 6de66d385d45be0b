#include "app_process.h"
#include "paste_target.h"
#include "test_support.h"
#include "test_window.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using testing_support::waitUntil;

namespace {

using test_window::xdotool;

QByteArray clipboardText()
{
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard", "-out"});
    xclip.waitForFinished(5000);
    return xclip.readAllStandardOutput();
}

QJsonObject clipWithText(const AppProcess &app, const QString &text)
{
    for (const QJsonValue &clip : QJsonDocument::fromJson(app.run({"list", "--json"}).out).array()) {
        if (clip["textContent"].toString() == text)
            return clip.toObject();
    }
    return {};
}

// Puts text on the clipboard as another application would, and waits until the app has stored it.
void copyFromAnotherApp(const AppProcess &app, const QString &text)
{
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard", "-in"});
    xclip.write(text.toUtf8());
    xclip.closeWriteChannel();
    xclip.waitForFinished(5000);
    ASSERT_TRUE(waitUntil([&] { return !clipWithText(app, text).isEmpty(); }, 5000));
}

} // namespace

TEST(QuickPaste, TheHotkeyOpensQuickPasteAndEnterPastesTheTypedClipIntoTheFocusedField)
{
    AppProcess app;
    ASSERT_EQ(app.run({"config", "set", "pref_quick_search_enabled", "true"}).exitCode, 0);
    ASSERT_EQ(app.run({"add", "alpha release notes"}).exitCode, 0);
    // Newer, and found by any end of "alpha" whose first letters went missing.
    ASSERT_EQ(app.run({"add", "beta lpha pha"}).exitCode, 0);
    app.start();
    ASSERT_TRUE(waitUntil([&] { return app.log().contains("Monitoring started"); }, 20000));
    ASSERT_TRUE(waitUntil([&] { return app.log().contains("QuickSearch: registered hotkey"); }, 5000)) << app.log().toStdString();
    ASSERT_TRUE(app.waitForDashboardFocus()) << app.log().toStdString();

    // What the user copied last, from another application.
    ASSERT_NO_FATAL_FAILURE(copyFromAnotherApp(app, "copied before"));

    PasteTarget editor("editor", "Editor");
    ASSERT_TRUE(editor.activate());
    // The user types at once, before Quick Paste has shown: no letter may get lost or reach the editor.
    ASSERT_TRUE(xdotool({"key", "super+shift+v", "type", "alpha"}));
    const qint64 pid = app.process().processId();
    ASSERT_TRUE(waitUntil([&] { return bool(visibleWindowNamed("Copyloom Panel", pid)); }, 5000))
        << "the active window \"" << activeWindowName().toStdString() << "\"\n"
        << app.log().toStdString();
    ASSERT_TRUE(waitUntil([&] { return activeWindowName().startsWith("Copyloom Panel"); }, 5000)) << "Quick Paste takes the keyboard";
    ASSERT_TRUE(xdotool({"key", "Return"}));

    ASSERT_TRUE(waitUntil([&] { return editor.pastes().size() == 1; }, 5000)) << app.log().toStdString();
    EXPECT_EQ(editor.pastes().first().text, "alpha release notes");
    EXPECT_EQ(editor.typed(), "") << app.log().toStdString();
    EXPECT_FALSE(editor.pastes().first().shift);
    EXPECT_FALSE(visibleWindowNamed("Copyloom Panel", pid)) << "Quick Paste closed before pasting";
    EXPECT_TRUE(waitUntil([&] { return clipboardText() == "copied before"; }, 5000)) << "the clipboard is given back";
    // Whether the clip's pasted mark reaches the database file is checked by the test below.
}

// The previous copy given back after the paste is captured again while the panel engine writes the
// mark: both engines' writes must reach the file. The target is a terminal, which pastes on
// Ctrl+Shift+V.
TEST(QuickPaste, AClipPastedIntoATerminalGoesWithCtrlShiftVAndIsMarkedAsPasted)
{
    AppProcess app;
    ASSERT_EQ(app.run({"config", "set", "pref_quick_search_enabled", "true"}).exitCode, 0);
    ASSERT_EQ(app.run({"add", "alpha release notes"}).exitCode, 0);
    app.start();
    ASSERT_TRUE(waitUntil([&] { return app.log().contains("Monitoring started"); }, 20000));
    ASSERT_TRUE(waitUntil([&] { return app.log().contains("QuickSearch: registered hotkey"); }, 5000));
    ASSERT_TRUE(app.waitForDashboardFocus()) << app.log().toStdString();
    ASSERT_NO_FATAL_FAILURE(copyFromAnotherApp(app, "copied before"));
    PasteTarget terminal("xterm", "XTerm");
    ASSERT_TRUE(terminal.activate());
    ASSERT_TRUE(xdotool({"key", "super+shift+v"}));
    ASSERT_TRUE(waitUntil([&] { return activeWindowName().startsWith("Copyloom Panel"); }, 5000)) << "Quick Paste takes the keyboard";
    ASSERT_TRUE(xdotool({"type", "--delay", "30", "alpha"}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(waitUntil([&] { return terminal.pastes().size() == 1; }, 5000))
        << "the terminal got the keys \"" << terminal.typed().data() << "\"; Quick Paste is "
        << (visibleWindowNamed("Copyloom Panel", app.process().processId()) ? "open" : "closed") << ", the active window \""
        << activeWindowName().toStdString() << "\"\n"
        << app.log().toStdString();
    EXPECT_EQ(terminal.pastes().first().text, "alpha release notes");
    EXPECT_TRUE(terminal.pastes().first().shift) << "a terminal pastes on Ctrl+Shift+V";
    EXPECT_FALSE(terminal.pastes().first().otherModifiers);
    EXPECT_TRUE(waitUntil([&] { return clipWithText(app, "alpha release notes")["lastPastedAt"].isDouble(); }, 5000)) << app.log().toStdString();
}
