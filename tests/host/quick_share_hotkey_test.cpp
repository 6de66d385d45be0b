#include "ClipboardChannel.h"
#include "bridge/wire_names.h"
#include "host_fixture.h"
#include "platform/HotkeyKeys.h"

#include <QProcess>

#include <bit>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {

bool xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(5000) && p.exitCode() == 0;
}

bool numLockIsOn()
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    auto *reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr);
    const bool on = reply && (reply->mask & XCB_MOD_MASK_2);
    free(reply);
    xcb_disconnect(c);
    return on;
}

// Keys the display believes are held down; a key left held keeps another client's grab active.
int heldKeys()
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    auto *reply = xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr);
    int held = 0;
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

TEST_F(QuickShareHotkeyTest, FiresOncePerPressWithNumLockOnAndOff)
{
    const qint64 controlShift = bridge::HotkeyModifiers::control | bridge::HotkeyModifiers::shift;
    app.call(bridge::Methods::Clipboard::setQuickShareHotkey, bridge::ValueMap{{"char", "K"}, {"modifiers", controlShift}});
    EXPECT_FALSE(channel->isQuickShareRegistered()) << "a disabled hotkey only remembers the keys";
    ASSERT_TRUE(app.call(bridge::Methods::Clipboard::enableQuickShare).isSuccess());
    ASSERT_TRUE(channel->isQuickShareRegistered());

    ASSERT_EQ(heldKeys(), 0) << "the test display has a key held down";
    ASSERT_TRUE(xdotool({"key", "ctrl+shift+k"}));
    ASSERT_TRUE(testing_support::waitUntil([&] { return triggers >= 1; }));
    QTest::qWait(200);
    EXPECT_EQ(triggers, 1);

    const bool wasOn = numLockIsOn();
    ASSERT_TRUE(xdotool({"key", "Num_Lock"}));
    ASSERT_NE(numLockIsOn(), wasOn);
    ASSERT_TRUE(xdotool({"key", "ctrl+shift+k"}));
    ASSERT_TRUE(testing_support::waitUntil([&] { return triggers >= 2; }));
    ASSERT_TRUE(xdotool({"key", "Num_Lock"}));

    // Other modifiers do not fire it; disabling releases the key.
    ASSERT_TRUE(xdotool({"key", "ctrl+k"}));
    QTest::qWait(200);
    EXPECT_EQ(triggers, 2);
    ASSERT_TRUE(app.call(bridge::Methods::Clipboard::disableQuickShare).isSuccess());
    EXPECT_FALSE(channel->isQuickShareRegistered());
    ASSERT_TRUE(xdotool({"key", "ctrl+shift+k"}));
    QTest::qWait(200);
    EXPECT_EQ(triggers, 2);
}

TEST_F(QuickShareHotkeyTest, KeyHeldByAnotherClientOrWithoutKeyStaysUnregistered)
{
    // Another client grabs Alt+Super+J first.
    xcb_connection_t *other = xcb_connect(nullptr, nullptr);
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(other);
    xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, 'j');
    ASSERT_TRUE(codes);
    xcb_grab_key(other, 1, screen->root, XCB_MOD_MASK_ANY, codes[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    free(codes);
    xcb_key_symbols_free(symbols);

    const qint64 optionCommand = bridge::HotkeyModifiers::option | bridge::HotkeyModifiers::command;
    app.call(bridge::Methods::Clipboard::setQuickShareHotkey, bridge::ValueMap{{"char", "j"}, {"modifiers", optionCommand}});
    app.call(bridge::Methods::Clipboard::enableQuickShare);
    EXPECT_FALSE(channel->isQuickShareRegistered());
    xcb_disconnect(other);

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
    for (const char *c : {"a", "Z", "0", "9", "=", "-", "]", "[", "'", ";", "\\", ",", "/", "."})
        EXPECT_TRUE(HotkeyKeys::keysymForCharacter(QString::fromUtf8(c))) << c;
    for (const char *c : {"`", " ", "é", "ab", ""})
        EXPECT_FALSE(HotkeyKeys::keysymForCharacter(QString::fromUtf8(c))) << c;
    EXPECT_EQ(*HotkeyKeys::keysymForCharacter("S"), uint32_t('s'));
    EXPECT_EQ(HotkeyKeys::fromFlags(1179648), (HotkeyKeys::Modifiers{.shift = true, .super = true}));
}

} // namespace
