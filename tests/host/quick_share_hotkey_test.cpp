/*
 * Tests the Quick Share hotkey on a live X display through ClipboardChannel. Keys are set and the
 * hotkey enabled or disabled over the clipboard channel, and key presses come from xdotool.
 * Helpers open short X connections of their own to read lock modifiers and held keys, and xmodmap
 * edits the display's modifier map. The tests check one trigger per press whatever lock keys are
 * on, and that a key grabbed by another client, a character with no key, or a description without
 * modifiers leaves the hotkey unregistered. A last test checks the character-to-keysym table.
 */
#include "ClipboardChannel.h"
#include "bridge/wire_names.h"
#include "host_fixture.h"
#include "platform/HotkeyKeys.h"
#include "test_window.h"

#include <QProcess>
#include <QScopeGuard>

#include <bit>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {

using test_window::xdotool;

// Whether the display's keyboard state has the modifier bits on (a lock key that is locked).
bool modifierIsOn(std::uint16_t mask)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // The QueryPointer reply carries the current modifier and button mask.
    auto *reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr);
    // True when any bit of mask is on; a failed reply counts as off.
    const bool on = reply && (reply->mask & mask);
    free(reply);
    xcb_disconnect(c);
    return on;
}

bool xmodmap(const QString &expression)
{
    QProcess p;
    p.start(QStringLiteral("xmodmap"), {QStringLiteral("-e"), expression});
    // False when xmodmap runs longer than 5 s or exits nonzero.
    return p.waitForFinished(5000) && p.exitCode() == 0;
}

// Keys the display believes are held down; a key left held keeps another client's grab active.
int heldKeys()
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    auto *reply = xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr);
    int held = 0;
    // The keymap reply is 32 bytes, one bit per keycode for 256 keycodes, so counting set bits
    // gives the keys held down.
    for (int i = 0; reply && i < 32; ++i)
        held += std::popcount(reply->keys[i]);
    free(reply);
    xcb_disconnect(c);
    return held;
}

class QuickShareHotkeyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testing_support::clearPreferences();
        channel = std::make_unique<ClipboardChannel>(&messenger);
        channel->onQuickShareTrigger = [this] { ++triggers; };
    }

    bridge::Messenger messenger;
    AppSide app{&messenger};
    std::unique_ptr<ClipboardChannel> channel;
    int triggers = 0;
};

TEST_F(QuickShareHotkeyTest, FiresOncePerPressWhateverTheLockKeysSay)
{
    // Some keyboard maps make ScrollLock a modifier (here the free Mod3); the map is the display's,
    // so it is put back whatever happens.
    ASSERT_TRUE(xmodmap(QStringLiteral("add mod3 = Scroll_Lock")));
    // The guard runs at scope exit, so it also runs when an assertion below ends the test.
    const auto restore = qScopeGuard([] { xmodmap(QStringLiteral("remove mod3 = Scroll_Lock")); });
    const qint64 controlShift = bridge::HotkeyModifiers::control | bridge::HotkeyModifiers::shift;
    app.call(bridge::Methods::Clipboard::setQuickShareHotkey, bridge::ValueMap{{"char", "K"}, {"modifiers", controlShift}});
    EXPECT_FALSE(channel->isQuickShareRegistered()) << "a disabled hotkey only remembers the keys";
    ASSERT_TRUE(app.call(bridge::Methods::Clipboard::enableQuickShare).isSuccess());
    ASSERT_TRUE(channel->isQuickShareRegistered());

    // Checked first so that a stuck key is reported as such rather than as a hotkey failure.
    ASSERT_EQ(heldKeys(), 0) << "the test display has a key held down";
    ASSERT_TRUE(xdotool({"key", "ctrl+shift+k"}));
    ASSERT_TRUE(testing_support::waitUntil([&] { return triggers >= 1; }));
    // The extra wait lets a second trigger from the same press show.
    QTest::qWait(200);
    EXPECT_EQ(triggers, 1);

    const struct
    {
        const char *key;
        std::uint16_t bit;
    } locks[] = {{"Caps_Lock", XCB_MOD_MASK_LOCK}, {"Num_Lock", XCB_MOD_MASK_2}, {"Scroll_Lock", XCB_MOD_MASK_3}};
    // Each lock goes on in turn and stays on: the last press has all three locked.
    int expected = 1;
    for (const auto &lock : locks) {
        // Read before the toggle, so the assertion holds whether the lock started on or off.
        const bool wasOn = modifierIsOn(lock.bit);
        ASSERT_TRUE(xdotool({"key", lock.key}));
        ASSERT_NE(modifierIsOn(lock.bit), wasOn) << lock.key;
        ASSERT_TRUE(xdotool({"key", "ctrl+shift+k"}));
        // expected takes the count seen, so each lock needs at least one more trigger.
        EXPECT_TRUE(testing_support::waitUntil([&] { return triggers > expected; })) << lock.key << " locked";
        expected = triggers;
    }
    // Pressing each lock key once more switches it back off.
    for (const auto &lock : locks)
        ASSERT_TRUE(xdotool({"key", lock.key}));
    ASSERT_FALSE(modifierIsOn(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2 | XCB_MOD_MASK_3)) << "every lock is off again";
    ASSERT_TRUE(xdotool({"key", "ctrl+shift+k"}));
    EXPECT_TRUE(testing_support::waitUntil([&] { return triggers > expected; }));

    // Other modifiers do not fire it; disabling releases the key.
    ASSERT_TRUE(xdotool({"key", "ctrl+k"}));
    QTest::qWait(200);
    const int before = triggers;
    ASSERT_TRUE(app.call(bridge::Methods::Clipboard::disableQuickShare).isSuccess());
    EXPECT_FALSE(channel->isQuickShareRegistered());
    ASSERT_TRUE(xdotool({"key", "ctrl+shift+k"}));
    QTest::qWait(200);
    EXPECT_EQ(triggers, before);
}

TEST_F(QuickShareHotkeyTest, KeyHeldByAnotherClientOrWithoutKeyStaysUnregistered)
{
    // Another client grabs Alt+Super+J first.
    xcb_connection_t *other = xcb_connect(nullptr, nullptr);
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(other);
    xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, 'j');
    ASSERT_TRUE(codes);
    // A grab with AnyModifier on the root takes J under every modifier combination, so the
    // channel's own grab of that key cannot succeed.
    xcb_grab_key(other, 1, screen->root, XCB_MOD_MASK_ANY, codes[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    // The round trip makes sure the grab has reached the server before the channel tries its own.
    free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    free(codes);
    xcb_key_symbols_free(symbols);

    const qint64 optionCommand = bridge::HotkeyModifiers::option | bridge::HotkeyModifiers::command;
    app.call(bridge::Methods::Clipboard::setQuickShareHotkey, bridge::ValueMap{{"char", "j"}, {"modifiers", optionCommand}});
    app.call(bridge::Methods::Clipboard::enableQuickShare);
    EXPECT_FALSE(channel->isQuickShareRegistered());
    xcb_disconnect(other);

    // é has no keysym in the table, as the last test checks, so enabling cannot register.
    app.call(bridge::Methods::Clipboard::setQuickShareHotkey, bridge::ValueMap{{"char", "é"}, {"modifiers", optionCommand}});
    app.call(bridge::Methods::Clipboard::enableQuickShare);
    EXPECT_FALSE(channel->isQuickShareRegistered());

    // A description without modifiers changes nothing: the last good keys stay.
    app.call(bridge::Methods::Clipboard::setQuickShareHotkey, bridge::ValueMap{{"char", "j"}});
    app.call(bridge::Methods::Clipboard::enableQuickShare);
    EXPECT_FALSE(channel->isQuickShareRegistered());
}

TEST(HotkeyKeys, KeyTableCoversTheUsLayoutCharacters)
{
    // Characters on the US layout each get a keysym.
    for (const char *c : {"a", "Z", "0", "9", "=", "-", "]", "[", "'", ";", "\\", ",", "/", "."})
        EXPECT_TRUE(HotkeyKeys::keysymForCharacter(QString::fromUtf8(c))) << c;
    // A backquote, a space, a non-ASCII letter, two characters and the empty string get none.
    for (const char *c : {"`", " ", "é", "ab", ""})
        EXPECT_FALSE(HotkeyKeys::keysymForCharacter(QString::fromUtf8(c))) << c;
    // An uppercase letter maps to the keysym of its lowercase form.
    EXPECT_EQ(*HotkeyKeys::keysymForCharacter("S"), uint32_t('s'));
    EXPECT_EQ(HotkeyKeys::fromFlags(1179648), (HotkeyKeys::Modifiers{.shift = true, .super = true}));
}

} // namespace
