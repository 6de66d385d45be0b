/*
 * Tests Quick Paste end to end on an X display. The fixture builds a ClipboardChannel and a
 * QuickSearchHost on one messenger, counts hotkey triggers, and calls pasteText over the
 * quicksearch channel. PasteTarget windows stand in for the application that receives the paste,
 * ClipboardOwner holds the clipboard to be kept, and xclip reads what another client would see.
 * The tests cover a paste with no prior hotkey, pasting into the window active at the hotkey with
 * every clipboard format put back, keys typed while the hotkey holds the keyboard, the
 * Ctrl+Shift+V choice for terminals, and the session check.
 */
#include "ClipboardChannel.h"
#include "QuickSearchHost.h"
#include "bridge/paste_keys.h"
#include "clipboard_owner.h"
#include "host_fixture.h"
#include "paste_target.h"
#include "platform/x11/PasteHelper.h"
#include "platform/x11/X11GlobalHotkey.h"
#include "test_window.h"

#include <QProcess>

namespace {

using test_window::xdotool;

// What another application reads from the clipboard in the given format. The event loop runs
// meanwhile: after a paste this process owns the clipboard and answers the request itself.
QByteArray clipboardAs(const QString &format)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-out", "-target", format});
    testing_support::waitUntil([&] { return xclip.state() == QProcess::NotRunning; });
    return xclip.readAllStandardOutput();
}

class QuickPasteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared so that a paste-shift setting from an earlier test cannot reach this one.
        testing_support::clearPreferences();
        QTest::qWait(150); // the previous test's windows and clipboard owner have gone by now
        clipboard = std::make_unique<ClipboardChannel>(&messenger);
        quickSearch = std::make_unique<QuickSearchHost>(&messenger, clipboard.get());
        // Stands in for the overlay and counts each press.
        quickSearch->onTrigger = [this] {
            ++triggers;
            quickSearch->releaseHeldKeys(); // no overlay here takes the keyboard
        };
    }
    // Releases modifiers a test may have left held with keydown, so the next test starts with none
    // down.
    void TearDown() override { xdotool({"keyup", "super+shift+ctrl"}); }

    // pasteText takes the text as its bare argument, not inside a map.
    bridge::MethodResult paste(const QString &text) { return app.call(QStringLiteral("pasteText"), text); }

    bridge::Messenger messenger;
    AppSide app{&messenger, QStringLiteral("com.snipwell/quicksearch")};
    std::unique_ptr<ClipboardChannel> clipboard;
    std::unique_ptr<QuickSearchHost> quickSearch;
    int triggers = 0;
};

TEST_F(QuickPasteTest, PasteBeforeAnyHotkeyAnswersFalseAndLeavesTheClipboardAlone)
{
    ClipboardOwner owner;
    owner.own({{"UTF8_STRING", "what was copied before"}});
    QTest::qWait(100);
    // No hotkey has fired, so there is no target window: the call succeeds but answers false.
    const auto result = paste(QStringLiteral("a clip"));
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.value, bridge::Value(false));
    // Waits out both delays a paste would use, so that a late clipboard change would still show.
    QTest::qWait(QuickSearchHost::activateDelayMs + QuickSearchHost::keystrokeDelayMs);
    EXPECT_EQ(clipboardAs("UTF8_STRING"), "what was copied before");
}

TEST_F(QuickPasteTest, HotkeyTargetGetsTheClipAndTheClipboardGetsEveryFormatBack)
{
    ASSERT_TRUE(app.call(QStringLiteral("enable")).isSuccess());
    ASSERT_TRUE(quickSearch->isHotkeyRegistered());
    ClipboardOwner owner;
    // Two formats, so the check after the paste can tell that every format came back, not only the
    // text.
    owner.own({{"UTF8_STRING", "kept text"}, {"text/html", "<b>kept</b>"}});
    PasteTarget editor("editor", "Editor");
    ASSERT_TRUE(editor.activate());

    // Pressed while the editor is active, which makes the editor the paste target.
    ASSERT_TRUE(xdotool({"key", "super+shift+v"}));
    ASSERT_TRUE(testing_support::waitUntil([&] { return triggers == 1; }));
    EXPECT_EQ(quickSearch->pasteTarget(), editor.window());

    // The user picks the clip elsewhere (the overlay has the keyboard) and still holds Super+Shift.
    ASSERT_TRUE(owner.activate());
    // Super and Shift stay held into the paste; TearDown releases them.
    ASSERT_TRUE(xdotool({"keydown", "super+shift"}));
    const auto result = paste(QStringLiteral("the chosen clip"));
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.value, bridge::Value(true));
    ASSERT_TRUE(testing_support::waitUntil([&] { return editor.pastes().size() == 1; }));
    const auto pasted = editor.pastes().first();
    EXPECT_EQ(pasted.text, "the chosen clip");
    EXPECT_FALSE(pasted.shift) << "an editor pastes with Ctrl+V";
    EXPECT_FALSE(pasted.otherModifiers) << "the held hotkey modifiers were released first";

    // The kept formats return only after the paste, so this waits up to 3 s for them.
    EXPECT_TRUE(testing_support::waitUntil([] { return clipboardAs("text/html") == "<b>kept</b>"; }, 3000));
    EXPECT_EQ(clipboardAs("UTF8_STRING"), "kept text");
}

// Quick Paste needs a moment to take the keyboard; what the user types meanwhile waits for it, and
// reaches the window below when nothing takes the keyboard in time.
TEST_F(QuickPasteTest, KeysTypedRightAfterTheHotkeyWaitForTheWindowThatTakesTheKeyboard)
{
    struct Case
    {
        bool overlayTakesKeyboard;
        int holdLimitMs;
    };
    // With a 20 s limit only releaseKeyboard ends the hold. With 300 ms the limit passes and the
    // held keys go to the active window.
    for (const Case c : {Case{true, 20000}, Case{false, 300}}) {
        SCOPED_TRACE(c.overlayTakesKeyboard ? "the overlay takes the keyboard" : "nothing takes the keyboard");
        X11GlobalHotkey hotkey(X11GlobalHotkey::KeysAfterPress::Hold);
        hotkey.setHoldLimitMs(c.holdLimitMs);
        ASSERT_TRUE(hotkey.grab('v', {.shift = true, .super = true}));
        int pressed = 0;
        QObject::connect(&hotkey, &X11GlobalHotkey::triggered, [&] { ++pressed; });
        PasteTarget editor("editor", "Editor");
        PasteTarget overlay("overlay", "Overlay");
        ASSERT_TRUE(editor.activate());

        // The letters follow the hotkey in the same xdotool run, before any window has taken the
        // keyboard.
        ASSERT_TRUE(xdotool({"key", "super+shift+v", "type", "alpha"}));
        ASSERT_TRUE(testing_support::waitUntil([&] { return pressed == 1; }));
        if (c.overlayTakesKeyboard) {
            QTest::qWait(100);
            EXPECT_EQ(editor.typed(), "") << "the keys wait";
            // The overlay becomes active before the keyboard is released, so the held keys reach
            // it.
            ASSERT_TRUE(overlay.activate());
            hotkey.releaseKeyboard();
            EXPECT_TRUE(testing_support::waitUntil([&] { return overlay.typed() == "alpha"; }, 3000)) << overlay.typed().data();
            EXPECT_EQ(editor.typed(), "");
        } else {
            EXPECT_TRUE(testing_support::waitUntil([&] { return editor.typed() == "alpha"; }, 3000))
                << "no key is lost: " << editor.typed().data();
        }
    }
}

TEST_F(QuickPasteTest, TerminalsPasteWithCtrlShiftV)
{
    struct Case
    {
        const char *instance, *className;
        QStringList setting; // empty: the default list
        bool shift;
        const char *reason;
    };
    const Case cases[] = {
        {"xterm", "XTerm", {}, true, "a terminal of the default list"},
        {"gnome-terminal-server", "Gnome-terminal", {}, true, "listed by instance name"},
        {"editor", "Editor", {}, false, "anything else gets Ctrl+V"},
        {"editor", "Editor", {"myterm", "EDITOR"}, true, "the setting replaces the list; case does not count"},
        {"xterm", "XTerm", {"myterm"}, false, "a terminal left out of the setting"},
    };
    for (const auto &c : cases) {
        // An empty setting falls back to the built-in list, parsed by classList.
        const QStringList shiftClasses =
            c.setting.isEmpty() ? QuickSearchHost::classList(bridge::defaultPasteShiftClasses) : c.setting;
        // Both WM_CLASS parts, instance then class, are passed; a match on either gives
        // Ctrl+Shift+V.
        const QStringList classes{QString::fromLatin1(c.instance), QString::fromLatin1(c.className)};
        EXPECT_EQ(PasteHelper::wantsShiftPaste(classes, shiftClasses), c.shift) << c.reason;
    }

    // The setting, read from the preferences file (blanks around names do not count), reaches a real paste.
    testing_support::setPreference(bridge::pasteShiftClassesKey, " myterm , Other,");
    EXPECT_EQ(QuickSearchHost::pasteShiftClasses(), QStringList({"myterm", "Other"}));
    PasteTarget terminal("myterm", "MyTerm");
    ASSERT_TRUE(terminal.activate());
    // Triggered directly, with no key press, to take the active terminal as the paste target.
    quickSearch->trigger();
    ASSERT_EQ(quickSearch->pasteTarget(), terminal.window());
    ASSERT_EQ(paste(QStringLiteral("ls -l")).value, bridge::Value(true));
    ASSERT_TRUE(testing_support::waitUntil([&] { return terminal.pastes().size() == 1; }));
    EXPECT_TRUE(terminal.pastes().first().shift);
    EXPECT_EQ(terminal.pastes().first().text, "ls -l");
}

} // namespace

TEST_F(QuickPasteTest, PastingIsGrantedInAnX11SessionOnly)
{
    struct Case
    {
        const char *sessionType, *waylandDisplay;
        bool granted;
    };
    // Granted only for session type x11. A wayland session type, or an empty type with
    // WAYLAND_DISPLAY set, is refused.
    for (const Case &c : {Case{"x11", "", true}, Case{"wayland", "", false}, Case{"", "wayland-0", false}}) {
        qputenv("XDG_SESSION_TYPE", c.sessionType);
        qputenv("WAYLAND_DISPLAY", c.waylandDisplay);
        EXPECT_EQ(app.call(QStringLiteral("checkAccessibility")).value, bridge::Value(c.granted))
            << c.sessionType << " " << c.waylandDisplay;
    }
    // Unset after the loop so that later tests see no forced session.
    qunsetenv("XDG_SESSION_TYPE");
    qunsetenv("WAYLAND_DISPLAY");
}
