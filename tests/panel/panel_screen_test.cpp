/*
 * Drives the panel's QML root against a real PanelHost, database and preferences store. Host
 * messages are sent over the panel channel, and two HostEnd recorders catch what the drawer and
 * quick search send back. Each test seeds clips, loads Panel/PanelApp.qml with the host as a
 * property, and opens a page with a message such as panelOpened, showQuickSearch or
 * showQuickShare. It then finds items by accessible name, clicks and types, and checks the host,
 * the preferences, the database and the recorded calls. PIN state comes from one Security object
 * for the whole process, so keyring work still running when a test ends has something to finish
 * against.
 */
#include "core/preferences/preference_keys.h"
#include "core/preferences/preferences_store.h"
#include "core/qml/engine_singletons.h"
#include "features/security/auth_notifier.h"
#include "features/security/pin_service.h"
#include "features/security/revealed_sensitive_item_ids_notifier.h"
#include "features/security/security_context.h"
#include "features/shell/panel/panel_host.h"
#include "recording_analytics.h"
#include "panel_fixture.h"
#include "qml_fixture.h"

namespace {

// The panel's root view over a real host, database and messenger, driven as the host drives it.
class PanelScreenTest : public QmlFixture
{
protected:
    // Same set-up as PanelFixture, plus preferences and a host. The host's drawer and quick-search
    // services share one database, theme and messenger.
    PanelScreenTest()
    {
        qputenv("XDG_DATA_HOME", dir.path().toUtf8());
        database = std::make_unique<AppDatabase>(dir.filePath("panel.sqlite"));
        prefs = std::make_unique<PreferencesStore>(dir.filePath("prefs.ini"));
        host = std::make_unique<PanelHost>(
            PanelHost::Services{
                .panel = {.database = database.get(), .preferences = prefs.get(), .theme = theme(), .messenger = &messenger},
                .quickSearch = {.database = database.get(), .theme = theme(), .messenger = &messenger},
            },
            &messenger);
        // Quick search asks the host these two methods. Answering true lets it go on to paste
        // instead of stopping.
        quickSearch.answers["checkAccessibility"] = true;
        quickSearch.answers["pasteText"] = true;
        window.resize(380, 800);
        // Every test shares the process-wide security context, which the views reach through the
        // engine singletons.
        EngineSingletons::provide(&engine, security().context.get());
    }
    // root is deleted before host is reset, so the QML tree that refers to the host goes first.
    ~PanelScreenTest() override
    {
        delete root;
        root = nullptr;
        host.reset();
    }

    void add(const QString &text, ClipboardItemType type = ClipboardItemType::plainText, int ageSeconds = 0)
    {
        ClipboardItem item = ClipboardItem::create(type, {.textContent = text});
        item.capturedAt = QDateTime::currentDateTime().addSecs(-ageSeconds);
        ASSERT_TRUE(database->clipboardDao().insertItem(item));
    }
    // Each message goes out on a fresh host-side channel. The 50 ms wait gives the reply and the
    // view time to catch up before the next step.
    void send(const QString &method)
    {
        bridge::MethodChannel(&messenger, bridge::Messenger::Side::Host, "com.snipwell/panel").invokeMethod(method);
        QTest::qWait(50);
    }
    QQuickItem *waitFor(const QString &accessibleName)
    {
        QQuickItem *found = nullptr;
        // The assignment inside the predicate keeps the last lookup, so the item comes back
        // without a second search; nullptr after 3 seconds without a match.
        testing_support::waitUntil([&] { return (found = byAccessibleName(accessibleName)) != nullptr; }, 3000);
        return found;
    }

    // Text items are read by their text.
    QQuickItem *byText(const QString &text)
    {
        // Matches on the first item whose text property equals text exactly, so a label that
        // differs in spacing or line breaks is not found.
        return findItem([&](QQuickItem *item) { return item->property("text").toString() == text; });
    }

    // The PIN state of the test process, kept in the test keyring under a service of its own. It
    // lives as long as the process: keyring reads may still be under way when a test ends.
    struct Security
    {
        std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
        std::shared_ptr<AuthNotifier> auth =
            std::make_shared<AuthNotifier>(std::make_shared<PinService>(SecretStore(QStringLiteral("copyloom-panel-test")), nullptr, analytics));
        std::unique_ptr<SecurityContext> context =
            std::make_unique<SecurityContext>(auth, std::make_shared<RevealedSensitiveItemIdsNotifier>(), *analytics);
    };
    // Made with new and never deleted, so it outlives every test and is not torn down at exit
    // while keyring calls are still pending.
    static Security &security()
    {
        static auto *instance = new Security;
        return *instance;
    }

    QTemporaryDir dir;
    // A copy of the shared notifier, so tests can set and clear the PIN without going through
    // security().
    std::shared_ptr<AuthNotifier> auth = security().auth;
    bridge::Messenger messenger;
    std::unique_ptr<AppDatabase> database;
    std::unique_ptr<PreferencesStore> prefs;
    std::unique_ptr<PanelHost> host;
    // Members are destroyed in reverse order, so both recorders go before the host, the messenger
    // and the database.
    HostEnd panel{&messenger, "com.snipwell/panel"};
    HostEnd quickSearch{&messenger, "com.snipwell/quicksearch"};
};

// Nothing exists before panelOpened, and panelClosed removes the tree again. In between, every
// listed control is found by name, no button lacks a name, the sensitive clip's text appears in no
// accessible name, and the code card gets highlighted.
TEST_F(PanelScreenTest, TheDrawerNamesEveryControlAndItsButtonsWork)
{
    add("Meeting notes");
    add("#3B82F6", ClipboardItemType::colorCode, 5);
    add("sk_live_51HxYzABCDEFGHIJ", ClipboardItemType::sensitiveData, 10);
    ClipboardItem code = ClipboardItem::create(ClipboardItemType::codeSnippet,
                                               {.textContent = "def total(items):\n    return sum(items)\n"});
    code.detectedLanguage = "python";
    code.capturedAt = QDateTime::currentDateTime().addSecs(-20);
    ASSERT_TRUE(database->clipboardDao().insertItem(code));
    ASSERT_TRUE(load("Panel/PanelApp.qml", {{"host", QVariant::fromValue(host.get())}}));
    EXPECT_FALSE(byAccessibleName("Copyloom panel")) << "nothing is built before the panel opens";
    send("panelOpened");
    ASSERT_TRUE(waitFor("Copyloom panel"));

    // "Text: Meeting notes" is the plain clip's card, named by its kind label and its text.
    for (const char *name : {"Boards: All Clips", "Open dashboard", "Pause Copyloom", "Show pinned only", "Close tray",
                             "Search clips", "Filter", "All", "Text", "Clips", "Text: Meeting notes"})
        EXPECT_TRUE(byAccessibleName(name)) << name;
    // The API key stays masked: its name holds no part of the key.
    EXPECT_FALSE(findItem([](QQuickItem *item) { return accessibleName(item).contains("sk_live"); }));
    // Every button has a name.
    const QQuickItem *unnamed = findItem([](QQuickItem *item) {
        const auto *face = QAccessible::queryAccessibleInterface(item);
        return face && face->role() == QAccessible::Button && face->text(QAccessible::Name).isEmpty();
    });
    EXPECT_FALSE(unnamed) << (unnamed ? unnamed->metaObject()->className() : "");
    // The code card shows its code in its language's colours.
    QQuickItem *codeView = waitFor("python code");
    ASSERT_TRUE(codeView);
    // Highlighting can finish some time after the card appears, so it is polled for up to 10
    // seconds.
    EXPECT_TRUE(testing_support::waitUntil([&] { return codeView->property("highlighted").toBool(); }, 10000));

    click(byAccessibleName("Show pinned only"));
    // The click reaches the view model, and the button's accessible name then switches to "Show
    // all items".
    EXPECT_TRUE(host->panel()->pinnedOnly());
    EXPECT_TRUE(waitFor("Show all items"));
    click(byAccessibleName("Close tray"));
    // Closing is requested from the host with hidePanel; the test sees it only as a recorded call.
    EXPECT_TRUE(testing_support::waitUntil([&] { return panel.methods().contains("hidePanel"); }));

    // The board selector opens as a sheet.
    click(byAccessibleName("Boards: All Clips"));
    EXPECT_TRUE(waitFor("Boards"));
    EXPECT_TRUE(byAccessibleName("New Board"));

    send("panelClosed");
    EXPECT_TRUE(testing_support::waitUntil([&] { return !byAccessibleName("Copyloom panel"); })) << "closing drops the tree";
}

TEST_F(PanelScreenTest, TheBoardSelectorMakesABoardActiveDeletesItAfterAskingAndMakesANewOne)
{
    // createBoardWithAvailableName returns the new board, and its id is what the host, the
    // preferences and the message are checked against.
    const QString work = database->boardDao().createBoardWithAvailableName("Work").id;
    ASSERT_TRUE(load("Panel/PanelApp.qml", {{"host", QVariant::fromValue(host.get())}}));
    send("panelOpened");
    ASSERT_TRUE(waitFor("Copyloom panel"));
    click(byAccessibleName("Boards: All Clips"));
    ASSERT_TRUE(waitFor("Make Work active")) << "reachable without hovering";

    click(byAccessibleName("Make Work active"));
    EXPECT_TRUE(waitFor("Work, active"));
    EXPECT_EQ(host->panel()->activeBoardId(), work);
    EXPECT_EQ(prefs->getString(PrefKeys::destinationBoardId), work);
    // Returns the argument of the first setDestinationBoard call, or a marker string when none was
    // sent, so the wait fails instead of matching an empty value.
    auto sentDestination = [&] {
        for (const auto &call : panel.calls)
            if (call.method == "setDestinationBoard")
                return call.arguments;
        return bridge::Value(QStringLiteral("nothing sent"));
    };
    EXPECT_TRUE(testing_support::waitUntil([&] { return sentDestination() == bridge::Value(work); }));
    EXPECT_TRUE(byAccessibleName("Boards")) << "making a board active leaves the sheet open";

    click(byAccessibleName("Delete Work"));
    ASSERT_TRUE(waitFor("Delete"));
    // The question names the board in quotes and says its items move to All Clips.
    EXPECT_TRUE(byText("Delete \"Work\"? Items in this board will be moved to All Clips."));
    click(byAccessibleName("Delete"));
    // Deletion lands in the database later, so the board list is polled until it is empty.
    EXPECT_TRUE(testing_support::waitUntil([&] { return database->boardDao().watchAllBoards()->value().isEmpty(); }));
    EXPECT_TRUE(testing_support::waitUntil([&] { return host->panel()->activeBoardId().isEmpty(); }))
        << "the deleted board no longer takes new clips";
    // Deleting the active board also removes the stored destination, not just the host's copy of
    // it.
    EXPECT_FALSE(prefs->getString(PrefKeys::destinationBoardId).has_value());
    EXPECT_TRUE(testing_support::waitUntil([&] { return panel.methods().contains("refreshDashboard"); }));

    click(byAccessibleName("New Board"));
    QQuickItem *name = waitFor("Board name");
    ASSERT_TRUE(name);
    EXPECT_TRUE(testing_support::waitUntil([&] { return name->hasActiveFocus(); })) << "the field takes the focus";
    // The spaces around the typed name are trimmed, so the board is saved as "Ideas" and becomes
    // the viewed board.
    type("  Ideas ");
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_TRUE(testing_support::waitUntil([&] { return host->panel()->viewedBoardName() == "Ideas"; }));
    ASSERT_EQ(database->boardDao().watchAllBoards()->value().size(), 1);
    EXPECT_EQ(database->boardDao().watchAllBoards()->value().first().name, "Ideas");
}

TEST_F(PanelScreenTest, QuickPasteTypesFiltersAndPastesWithEnter)
{
    add("apple pie recipe");
    add("banana bread", ClipboardItemType::plainText, 5);
    // Quick paste runs in a wider, shorter window than the drawer.
    window.resize(980, 580);
    ASSERT_TRUE(load("Panel/PanelApp.qml", {{"host", QVariant::fromValue(host.get())}}));
    send("showQuickSearch");
    ASSERT_TRUE(waitFor("Search clips to paste"));
    EXPECT_TRUE(byAccessibleName("Quick Paste"));

    click(byAccessibleName("Filter by type"));
    ASSERT_TRUE(waitFor("All Types"));
    // Every listed kind appears in the type filter, but "Password" does not.
    for (const char *kind : {"Text", "Image", "Screenshot", "Color", "Code", "Link", "Email", "Phone", "Address"})
        EXPECT_TRUE(byAccessibleName(kind)) << kind;
    EXPECT_FALSE(byAccessibleName("Password"));
    click(byAccessibleName("All Types"));

    click(byAccessibleName("Search clips to paste"));
    type("apple");
    // With "apple" typed only the first clip matches, so Return pastes it, and quick search then
    // asks the host to dismiss it.
    QTest::keyClick(&window, Qt::Key_Return);
    ASSERT_TRUE(testing_support::waitUntil([&] { return quickSearch.methods().contains("pasteText"); }));
    for (const auto &call : quickSearch.calls) {
        if (call.method == "pasteText") {
            EXPECT_EQ(call.arguments, bridge::Value("apple pie recipe"));
        }
    }
    EXPECT_TRUE(quickSearch.methods().contains("dismissQuickSearch"));
}

TEST_F(PanelScreenTest, QuickPasteTakesTypingTheMomentItsWindowHasTheKeyboard)
{
    add("apple pie recipe");
    window.resize(980, 580);
    ASSERT_TRUE(load("Panel/PanelApp.qml", {{"host", QVariant::fromValue(host.get())}}));
    // The window starts hidden, and the reply callback shows and activates it, the way the host
    // does.
    window.hide();
    // As the host does: the window shows when the panel has answered, and typing starts as soon
    // as it is active, with no click into the field and no frame drawn in between.
    bool answered = false;
    bridge::MethodChannel(&messenger, bridge::Messenger::Side::Host, "com.snipwell/panel")
        .invokeMethod("showQuickSearch", {}, [&](const bridge::MethodResult &) {
            answered = true;
            window.show();
            window.requestActivate();
        });
    // Typing starts the moment the window is active, with no click into the field first.
    ASSERT_TRUE(testing_support::waitUntil([&] { return answered && window.isActive(); }));
    type("apple");
    QTest::keyClick(&window, Qt::Key_Return);
    QQuickItem *field = byObjectName("quickSearchField");
    ASSERT_TRUE(field);
    // Every letter typed straight after activation reaches the field.
    EXPECT_EQ(field->property("text").toString(), "apple") << "no letter lost";
    ASSERT_TRUE(testing_support::waitUntil([&] { return quickSearch.methods().contains("pasteText"); }));
    for (const auto &call : quickSearch.calls) {
        if (call.method == "pasteText") {
            EXPECT_EQ(call.arguments, bridge::Value("apple pie recipe"));
        }
    }
}

TEST_F(PanelScreenTest, QuickShareShowsTheNewestClipAndClosesWithEscape)
{
    window.resize(420, 380);
    ASSERT_TRUE(load("Panel/PanelApp.qml", {{"host", QVariant::fromValue(host.get())}}));
    send("showQuickShare");
    ASSERT_TRUE(waitFor("Quick Share"));
    EXPECT_TRUE(byText("No clipboard items yet.\nCopy something to use Quick Share."));
    // panelClosed is sent between opens, so each showQuickShare starts fresh and reads the newest
    // clip again.
    send("panelClosed");

    add("the newest clip");
    send("showQuickShare");
    ASSERT_TRUE(waitFor("Quick Share"));
    EXPECT_TRUE(byText("the newest clip"));
    EXPECT_TRUE(byText("Sharing is not available yet."));
    // Quick share is shown on its own, with no drawer built under it.
    EXPECT_FALSE(byAccessibleName("Copyloom panel")) << "the drawer does not show through quick share's corners";
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(testing_support::waitUntil([&] { return panel.methods().contains("hidePanel"); }));
    EXPECT_FALSE(host->quickShareVisible());
    send("panelClosed");

    // The card number is now the newest clip, so quick share shows it, masked group by group.
    add("4111 1111 1111 1111", ClipboardItemType::creditCard);
    send("showQuickShare");
    ASSERT_TRUE(waitFor("Quick Share"));
    QQuickItem *shown = byObjectName("quickShareClip");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->property("text").toString(), "•••• •••• •••• ••••");
    EXPECT_FALSE(byText("4111 1111 1111 1111")) << "a card number is not shown in the clear";
}

TEST_F(PanelScreenTest, ASensitiveCardAsksForThePinWithTheKeyboardTakenAndGivesItBack)
{
    std::optional<bool> stored;
    // A coroutine lambda, called at once, stores the PIN. The flag tells the wait when the store
    // has finished, which can take a while with the keyring, hence 20 seconds.
    [](std::shared_ptr<AuthNotifier> auth, std::optional<bool> &done) -> QCoro::Task<> {
        co_await auth->setPin(QStringLiteral("2580"));
        done = true;
    }(auth, stored);
    ASSERT_TRUE(testing_support::waitUntil([&] { return stored.has_value(); }, 20000));
    add("sk_live_51HxYzABCDEFGHIJ", ClipboardItemType::sensitiveData);
    ASSERT_TRUE(load("Panel/PanelApp.qml", {{"host", QVariant::fromValue(host.get())}}));
    send("panelOpened");
    ASSERT_TRUE(waitFor("Copy"));
    click(byAccessibleName("Copy"));
    ASSERT_TRUE(waitFor("Authentication Required"));
    // While the PIN dialog is up, the panel asks the host to make it the key window so typing
    // reaches it; Escape closes the dialog and hands the keyboard back with resignKeyWindow.
    EXPECT_TRUE(testing_support::waitUntil([&] { return panel.methods().contains("makeKeyWindow"); }));
    EXPECT_FALSE(panel.methods().contains("resignKeyWindow"));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(testing_support::waitUntil([&] { return panel.methods().contains("resignKeyWindow"); }));
    EXPECT_FALSE(byAccessibleName("Authentication Required"));
    // Clearing the PIN is started but not awaited; the shared Security object outlives the test,
    // so it can finish later.
    [](std::shared_ptr<AuthNotifier> auth) -> QCoro::Task<> { co_await auth->clearPin(); }(auth);
}

} // namespace
