/*
 * Tests PanelViewModel through a PanelHost with no QML loaded. Each test opens the drawer by
 * sending panelOpened on the panel channel, drives the view model directly, and reads its list
 * back as texts, while HostEnd records what it tells the host. The tests cover tab and board
 * filtering, pinned-only search, deleting the active board, and how host messages create and drop
 * the drawer and quick-search pages.
 */
#include "core/preferences/preference_keys.h"
#include "core/preferences/preferences_store.h"
#include "features/shell/panel/panel_host.h"
#include "panel_fixture.h"

namespace {

class PanelViewModelTest : public PanelFixture
{
protected:
    // Members are built in declaration order, so prefs exists before host takes its address, and
    // hostEnd is listening before host starts. Only the drawer's services are given, with no
    // theme.
    PanelViewModelTest()
        : prefs(dir.filePath("prefs.ini")),
          host(PanelHost::Services{.panel = {.database = database.get(), .preferences = &prefs, .messenger = &messenger}},
               &messenger)
    {
    }

    // Clears the recorded calls so only calls after this opening are counted, then waits until the
    // host has made its drawer page.
    PanelViewModel &open()
    {
        hostEnd.calls.clear();
        bridge::MethodChannel(&messenger, bridge::Messenger::Side::Host, "com.snipwell/panel").invokeMethod("panelOpened");
        EXPECT_TRUE(testing_support::waitUntil([&] { return host.panel() != nullptr; }));
        return *host.panel();
    }

    // The texts of the current list, in list order.
    QStringList shown() { return texts(host.panel()->clips()->items()); }

    PreferencesStore prefs;
    HostEnd hostEnd{&messenger, "com.snipwell/panel"};
    PanelHost host;
};

TEST_F(PanelViewModelTest, WithABoardViewedTheKindTabsChangeNothing)
{
    const QString board = database->boardDao().createBoardWithAvailableName("Work").id;
    add("https://example.org", ClipboardItemType::link, board);
    add("notes", ClipboardItemType::plainText, board, false, 10);
    add("https://elsewhere.org", ClipboardItemType::link, std::nullopt, false, 20);
    PanelViewModel &panel = open();

    // The "Link" tab narrows the list to the two links. With the board viewed, its two clips show
    // whatever the tab. Back on All Clips, the "Text" tab chosen while the board was viewed now
    // applies.
    EXPECT_EQ(shown().size(), 3);
    panel.selectTab("Link");
    EXPECT_EQ(shown(), QStringList({"https://example.org", "https://elsewhere.org"}));
    panel.viewBoard(board);
    EXPECT_EQ(panel.viewedBoardName(), "Work");
    EXPECT_EQ(shown(), QStringList({"https://example.org", "notes"}));
    panel.selectTab("Text");
    EXPECT_EQ(shown(), QStringList({"https://example.org", "notes"}));
    // An empty id goes back to All Clips.
    panel.viewBoard("");
    EXPECT_EQ(panel.viewedBoardName(), "All Clips");
    EXPECT_EQ(shown(), QStringList({"notes"}));
}

TEST_F(PanelViewModelTest, PinnedOnlyWithAQueryShowsTheNoticeAndOnlyPinnedMatches)
{
    add("apple pie", ClipboardItemType::plainText, std::nullopt, true);
    add("apple tart", ClipboardItemType::plainText, std::nullopt, false, 5);
    add("banana bread", ClipboardItemType::plainText, std::nullopt, true, 10);
    PanelViewModel &panel = open();

    panel.setPinnedOnly(true);
    EXPECT_EQ(shown(), QStringList({"apple pie", "banana bread"}));
    EXPECT_FALSE(panel.pinnedNoticeShown());
    panel.setQuery("apple");
    EXPECT_TRUE(panel.pinnedNoticeShown());
    EXPECT_EQ(shown(), QStringList({"apple pie"}));

    // The search follows writes: unpinning the match empties the list.
    panel.pin(host.panel()->clips()->items().first().id);
    EXPECT_TRUE(testing_support::waitUntil([&] { return shown().isEmpty(); }));
    // An emptied list reports the state "empty", and the write is passed on to the host as
    // refreshDashboard.
    EXPECT_EQ(panel.listState(), "empty");
    EXPECT_TRUE(testing_support::waitUntil([&] { return hostEnd.methods().contains("refreshDashboard"); }));
}

TEST_F(PanelViewModelTest, DeletingTheActiveBoardMakesAllClipsTheDestinationAndTellsTheHost)
{
    const QString board = database->boardDao().createBoardWithAvailableName("Receipts").id;
    PanelViewModel &panel = open();
    // Making a board active saves it as the destination, tells the host and views that board, and
    // its status dot reads "active".
    panel.makeActive(board);
    EXPECT_EQ(prefs.getString(PrefKeys::destinationBoardId), board);
    EXPECT_EQ(host.activeBoard(), board);
    EXPECT_EQ(panel.viewedBoardId(), board);
    EXPECT_EQ(panel.statusDot(), "active");

    panel.deleteBoard(board);
    EXPECT_FALSE(host.activeBoard());
    EXPECT_FALSE(prefs.contains(PrefKeys::destinationBoardId));
    EXPECT_EQ(panel.viewedBoardId(), "");
    // Two destination messages are expected: the board when it was made active, then an empty
    // value once it was deleted.
    ASSERT_TRUE(testing_support::waitUntil([&] { return hostEnd.methods().count("setDestinationBoard") == 2; }));
    QList<bridge::Value> destinations;
    for (const auto &call : hostEnd.calls) {
        if (call.method == "setDestinationBoard")
            destinations.append(call.arguments);
    }
    EXPECT_EQ(destinations, QList<bridge::Value>({bridge::Value(board), bridge::Value()}));
    EXPECT_TRUE(testing_support::waitUntil([&] { return hostEnd.methods().contains("refreshDashboard"); }));
}

TEST_F(PanelViewModelTest, HostMessagesDriveWhatThePanelShowsAndClosingDropsIt)
{
    bridge::MethodChannel hostSide(&messenger, bridge::Messenger::Side::Host, "com.snipwell/panel");
    // Waits for the reply and returns it, or notImplemented if none arrived in time.
    auto send = [&](const QString &method, const bridge::Value &argument = {}) {
        std::optional<bridge::MethodResult> result;
        hostSide.invokeMethod(method, argument, [&](bridge::MethodResult r) { result = std::move(r); });
        EXPECT_TRUE(testing_support::waitUntil([&] { return result.has_value(); }));
        return result.value_or(bridge::MethodResult::notImplemented());
    };
    EXPECT_FALSE(host.active());
    send("showQuickSearch");
    EXPECT_TRUE(host.active() && host.quickSearchVisible());
    EXPECT_TRUE(host.quickSearch());
    EXPECT_FALSE(host.panel()) << "Quick Paste needs no drawer page";
    send("hideQuickSearch");
    send("panelClosed");
    // Closing drops both the active state and the quick-search page.
    EXPECT_FALSE(host.active() || host.quickSearch());

    send("monitoringStateChanged", true);
    EXPECT_TRUE(host.capturePaused());
    // Sent with no argument, the flag reads as false.
    send("monitoringStateChanged");
    EXPECT_FALSE(host.capturePaused()) << "absent counts as false";
    send("setDestinationBoard", "b9");
    EXPECT_EQ(host.activeBoard(), "b9");
    send("compositingChanged", false);
    EXPECT_FALSE(host.compositing());

    add("the newest");
    send("showQuickShare");
    EXPECT_TRUE(host.quickShareVisible());
    EXPECT_EQ(host.latestClip().value("text"), "the newest");
    // QPointer goes null when the page object is destroyed, which is how the wait below sees the
    // page go after panelClosed.
    QPointer<PanelViewModel> page = host.panel();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->statusDot(), "idle");
    send("panelClosed");
    EXPECT_FALSE(host.quickShareVisible());
    EXPECT_TRUE(testing_support::waitUntil([&] { return page.isNull(); })) << "the page goes with the panel";
    // The host answers a method it does not handle with notImplemented.
    EXPECT_TRUE(send("launch").isNotImplemented());
}

} // namespace
