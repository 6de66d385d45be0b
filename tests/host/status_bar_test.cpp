/*
 * Runs the status bar controller and its panel window on a live X11 display, with AppSide objects
 * standing in for the main and panel engines on two messengers. Helpers move the pointer through
 * an external tool and read window state from the server, so the checks cover real focus,
 * geometry, masks and window-manager states. PanelHostTest builds one controller per test and
 * answers toggleMonitoring with toggleAnswer. TrayTest first starts a tray process so the icon can
 * dock. The tests cover message routing, frame geometry, the drawer, Quick Paste and its readiness
 * handshake, the tray menu, and running with no tray.
 */
#include "PanelWindowPresenter.h"
#include "StatusBarController.h"
#include "host_fixture.h"
#include "platform/x11/X11Connection.h"
#include "test_window.h"

#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMenu>
#include <QProcess>
#include <QQuickWindow>
#include <QScreen>
#include <QStyleHints>
#include <QSystemTrayIcon>

#include <cstdlib>
#include <cstring>

using bridge::Value;

namespace {

using test_window::xdotool;

// Moves the pointer to p in screen coordinates and clicks it; button 1 is the left button and 3
// the right. The helper's bool result is passed on.
bool clickAt(QPoint p, int button = 1)
{
    return xdotool({"mousemove", QString::number(p.x()), QString::number(p.y()), "click", QString::number(button)});
}

// Reads _NET_ACTIVE_WINDOW on the root window, so this is the window manager's view of focus; when
// the property is absent the result is XCB_NONE.
xcb_window_t activeWindow()
{
    return X11Connection::windowProperty(X11Connection::rootWindow(), "_NET_ACTIVE_WINDOW").value_or(XCB_NONE);
}

// The middle of another client's window, in screen coordinates.
QPoint centreOf(xcb_window_t window)
{
    xcb_connection_t *c = X11Connection::connection();
    // xcb allocates both replies and they are released with std::free below; a failed request
    // yields null, and the result is then a null QPoint.
    auto *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    auto *origin = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, X11Connection::rootWindow(), 0, 0), nullptr);
    // The origin is the window's top-left corner in root coordinates. For example, a 100x100
    // window whose origin maps to (20,30) gives a centre of (70,80).
    const QPoint centre = geometry && origin ? QPoint(origin->dst_x + geometry->width / 2, origin->dst_y + geometry->height / 2) : QPoint();
    std::free(geometry);
    std::free(origin);
    return centre;
}

QList<xcb_atom_t> windowStates(QWindow *window)
{
    // Fetches _NET_WM_STATE as raw bytes. The atom count is the byte size over sizeof(xcb_atom_t),
    // so 8 bytes give 2 atoms; a missing property gives an empty list.
    const auto data = X11Connection::property(xcb_window_t(window->winId()), X11Connection::atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
    QList<xcb_atom_t> atoms(data ? data->size() / int(sizeof(xcb_atom_t)) : 0);
    if (data)
        std::memcpy(atoms.data(), data->constData(), atoms.size() * sizeof(xcb_atom_t));
    return atoms;
}

// Method names in arrival order, used for comparisons and failure messages.
QStringList methods(const QList<bridge::MethodCall> &calls)
{
    QStringList names;
    for (const auto &c : calls)
        names.append(c.method);
    return names;
}

// The host's panel window with the controller over two engines' messengers, as the main window
// sets them up; AppSide stands for each engine's end.
class PanelHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test starts from cleared preferences with a frameless, always-on-top tool window,
        // then builds the controller over that window and both messengers.
        testing_support::clearPreferences();
        window.setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
        window.setTitle(QStringLiteral("Copyloom Panel"));
        window.setColor(Qt::darkGray);
        controller = std::make_unique<StatusBarController>(&window, &mainMessenger, &panelMessenger);
        controller->onOpenMainWindow = [this] { ++mainWindowOpened; };
        controller->panelWindow().onQuickSearchKeyboardSettled = [this] { ++keyboardSettled; };
        // The main engine answers toggleMonitoring with the new paused state.
        mainEngine.channel.setMethodCallHandler([this](const bridge::MethodCall &call, bridge::MethodChannel::Responder respond) {
            // Every call from the controller is recorded before it is answered, so tests can
            // compare what the main engine received; calls other than toggleMonitoring get a null
            // success.
            mainEngine.received.append(call);
            respond(bridge::MethodResult::success(call.method == QLatin1String("toggleMonitoring") ? toggleAnswer : Value()));
        });
    }
    void TearDown() override
    {
        // The controller goes first, then the event loop runs for 50 ms so events from its
        // teardown are handled while the window and messengers still exist.
        controller.reset();
        QTest::qWait(50);
    }

    // The primary screen's available geometry, which leaves out reserved strips such as a tray's.
    QRect available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

    testing::AssertionResult openDrawer()
    {
        // Expects the drawer closed, because togglePanel on an open drawer closes it. On timeout
        // the failure message reports visibility, the closing and watching flags, the geometry and
        // what the panel engine was sent.
        controller->panelWindow().togglePanel();
        if (testing_support::waitUntil([&] {
                return window.isVisible() && window.geometry() == PanelWindowPresenter::drawerFrame(available()) &&
                       controller->panelWindow().isWatchingOutsideClicks();
            }))
            return testing::AssertionSuccess();
        const QRect g = window.geometry(), frame = PanelWindowPresenter::drawerFrame(available());
        return testing::AssertionFailure()
               << "visible " << window.isVisible() << ", closing " << controller->panelWindow().isPanelClosing()
               << ", watching " << controller->panelWindow().isWatchingOutsideClicks() << ", at " << g.x() << ","
               << g.y() << " " << g.width() << "x" << g.height() << ", frame " << frame.x() << "," << frame.y() << " "
               << frame.width() << "x" << frame.height() << ", sent "
               << methods(panelEngine.received).join(' ').toStdString();
    }

    bridge::Messenger mainMessenger;
    bridge::Messenger panelMessenger;
    // Each engine end listens on its own channel name on its own messenger.
    AppSide mainEngine{&mainMessenger, QStringLiteral("com.snipwell/statusbar")};
    AppSide panelEngine{&panelMessenger, QStringLiteral("com.snipwell/panel")};
    QQuickWindow window;
    std::unique_ptr<StatusBarController> controller;
    // The main engine's answer to toggleMonitoring; true is mirrored as paused, as the check after
    // the routing loop shows.
    Value toggleAnswer = true;
    int mainWindowOpened = 0;
    // How often the keys held since a hotkey press were let go.
    int keyboardSettled = 0;
};

TEST_F(PanelHostTest, EveryChannelMessageIsHandledAsTheTablesSay)
{
    // One message the controller sends to an engine, with its argument.
    struct Sent
    {
        QString method;
        Value argument;
    };
    // One message into the controller, together with the messages each engine must then receive,
    // in order.
    struct Case
    {
        bool fromPanel; // else from the main engine, on the status bar channel
        const char *method;
        Value argument;
        QList<Sent> panelGets;
        QList<Sent> mainGets;
        bool implemented;
        const char *reason;
    };
    // The cases run in order on one controller, so state carries over: the toggleMonitoring row is
    // answered with true, which leaves monitoring paused.
    const QList<Case> cases = {
        {false, "refreshPanel", {}, {{"refresh", {}}}, {}, true, "a new clip reaches the panel"},
        {false, "syncMonitoringState", true, {{"monitoringStateChanged", true}}, {}, true, "pause reaches the panel"},
        {false, "syncMonitoringState", "yes", {}, {}, true, "a non-bool changes nothing"},
        {false, "setAppearance", "dark", {{"themeModeChanged", "dark"}}, {}, true, "the theme reaches the panel"},
        {false, "setAppearance", Value(), {{"themeModeChanged", Value()}}, {}, true, "null follows the system"},
        {false, "setScreenSharingVisible", false, {}, {}, true, "kept, unsupported on X11, still answered"},
        {false, "notifyPanelDestination", "board-1", {{"setDestinationBoard", "board-1"}}, {}, true, "the active board"},
        {false, "notifyPanelDestination", 7, {{"setDestinationBoard", Value()}}, {}, true, "not a board id: none"},
        {false, "isTrayAvailable", {}, {}, {}, true, "the dashboard asks whether a tray shows the icon"},
        {false, "launchRockets", {}, {}, {}, false, "unknown on the status bar channel"},
        {true, "refreshDashboard", {}, {}, {{"refreshDashboard", {}}}, true, "a panel write reaches the dashboard"},
        {true, "setDestinationBoard", "board-2", {}, {{"setDestinationBoard", "board-2"}}, true, "the panel picked a board"},
        {true, "setDestinationBoard", Value(), {}, {{"setDestinationBoard", Value()}}, true, "back to All Clips"},
        {true, "toggleMonitoring", {}, {{"monitoringStateChanged", true}}, {{"toggleMonitoring", {}}, {"monitoringStateChanged", true}},
         true, "the main engine's answer goes to both"},
        {true, "openMainWindow", {}, {}, {}, true, "the dashboard comes to the front"},
        {true, "hidePanel", {}, {}, {}, true, "nothing shows: nothing to close"},
        {true, "dismissQuickSearch", {}, {}, {}, true, "no overlay: nothing to dismiss"},
        {true, "makeKeyWindow", {}, {}, {}, true, "the panel takes the keyboard"},
        {true, "resignKeyWindow", {}, {}, {}, true, "and gives it back"},
        {true, "syncMonitoringState", true, {}, {}, false, "a status bar message on the panel channel"},
    };
    for (const Case &c : cases) {
        panelEngine.received.clear();
        mainEngine.received.clear();
        // The result comes back from the call itself; the messages the controller forwards arrive
        // later and are waited for below.
        AppSide &caller = c.fromPanel ? panelEngine : mainEngine;
        const auto result = caller.call(QString::fromLatin1(c.method), c.argument);
        EXPECT_EQ(result.isSuccess(), c.implemented) << c.method << ": " << c.reason;
        EXPECT_EQ(result.isNotImplemented(), !c.implemented) << c.method << ": " << c.reason;
        // Waits up to 2 s for the expected counts, then 30 ms more, so a message beyond the
        // table's would also arrive and fail the size check.
        testing_support::waitUntil([&] {
            return panelEngine.received.size() >= c.panelGets.size() && mainEngine.received.size() >= c.mainGets.size();
        }, 2000);
        QTest::qWait(30);
        // The same check runs for both engines; a size mismatch is fatal, so the index loop never
        // runs past either list.
        for (auto [got, expected] : {std::pair{&panelEngine.received, &c.panelGets}, std::pair{&mainEngine.received, &c.mainGets}}) {
            ASSERT_EQ(got->size(), expected->size()) << c.method << ": " << c.reason << " got " << methods(*got).join(',').toStdString();
            for (int i = 0; i < got->size(); ++i) {
                EXPECT_EQ(got->at(i).method, expected->at(i).method) << c.reason;
                EXPECT_EQ(got->at(i).arguments, expected->at(i).argument) << c.method << ": " << c.reason;
            }
        }
    }
    EXPECT_TRUE(controller->isMonitoringPaused()) << "the last pause answer is mirrored";
    EXPECT_EQ(mainWindowOpened, 1);

    // A toggle answer that is not a bool changes nothing, and the panel is still answered.
    toggleAnswer = Value();
    panelEngine.received.clear();
    EXPECT_TRUE(panelEngine.call(QStringLiteral("toggleMonitoring")).isSuccess());
    // With a null answer, the panel engine must receive nothing within 200 ms and the paused state
    // stays true.
    EXPECT_TRUE(panelEngine.staysQuiet(200));
    EXPECT_TRUE(controller->isMonitoringPaused());
}

TEST_F(PanelHostTest, FramesAndSurfaceFollowTheScreen)
{
    struct Case
    {
        QSize available;
        QSize overlay;
    };
    // The bounds win over the available size less 80 on small screens.
    for (const Case &c : {Case{{1280, 800}, {980, 580}}, Case{{800, 480}, {720, 420}}, Case{{2560, 1400}, {980, 580}},
                          Case{{360, 300}, {320, 420}}}) {
        // The full screen is 30 taller than the available area, which starts at y=30. The three
        // widest cases all give 980x580, the largest overlay; 800 wide gives 720, which is the
        // width less 80.
        const QRect full(QPoint(0, 0), c.available + QSize(0, 30));
        const QRect avail(QPoint(0, 30), c.available);
        const QRect frame = PanelWindowPresenter::quickSearchFrame(full, avail);
        EXPECT_EQ(frame.size(), c.overlay) << c.available.width() << "x" << c.available.height();
        EXPECT_EQ(frame.top(), 50) << "20 below the top of the available area";
        EXPECT_EQ(frame.center().x(), full.center().x()) << "centred";
    }
    // The drawer is 380 wide against the right edge of the available area and runs its full
    // height: 1280 - 380 = 900.
    EXPECT_EQ(PanelWindowPresenter::drawerFrame(QRect(0, 24, 1280, 776)), QRect(900, 24, 380, 776));

    struct Surface
    {
        double width, height, top;
        QRect expected;
        const char *reason;
    };
    // For a 980x580 window, a 760-wide bar starts at (980-760)/2 = 110. A 2000-wide bar is capped
    // at 980 - 2*16 = 948, starting at 16. A 900-high bar from top 72 is cut to 580 - 72 = 508.
    // Width 0 centres at 490.
    const QSize window(980, 580);
    for (const Surface &s : {
             Surface{760, 76, 72, {110, 72, 760, 76}, "the bare search bar, centred"},
             Surface{2000, 500, 72, {16, 72, 948, 500}, "no wider than the window less 16 a side"},
             Surface{940, 900, 72, {20, 72, 940, 508}, "never past the window's bottom"},
             Surface{-5, -5, -5, {490, 0, 0, 0}, "negative values count as 0"},
             Surface{760, 76, 700, {110, 580, 760, 0}, "a top below the window leaves nothing"},
         }) {
        EXPECT_EQ(PanelWindowPresenter::surfaceRect(window, s.width, s.height, s.top), s.expected) << s.reason;
    }
}

TEST_F(PanelHostTest, DrawerSlidesInAtTheRightEdgeWithoutTakingTheKeyboardAndClosesOnAnOutsideClick)
{
    // The editor belongs to a separate X connection, so the window manager sees it as another
    // client.
    const xcb_window_t editor = test_window::create(xcb_connect(nullptr, nullptr), "editor", "Editor",
                                                    XCB_EVENT_MASK_EXPOSURE, 100, 100);
    ASSERT_TRUE(test_window::activate(editor));

    ASSERT_TRUE(openDrawer());
    // Opening sends, in order, the compositing state, the open notice and the current monitoring
    // state.
    EXPECT_EQ(methods(panelEngine.received), QStringList({"compositingChanged", "panelOpened", "monitoringStateChanged"}));
    EXPECT_EQ(panelEngine.received.first().arguments, Value(false)) << "openbox alone composites nothing";
    EXPECT_EQ(activeWindow(), editor) << "the drawer leaves the keyboard where it was";
    // The skip-taskbar and skip-pager states keep the drawer out of task lists and pagers.
    const auto states = windowStates(&window);
    EXPECT_TRUE(states.contains(X11Connection::atom("_NET_WM_STATE_SKIP_TASKBAR")));
    EXPECT_TRUE(states.contains(X11Connection::atom("_NET_WM_STATE_SKIP_PAGER")));

    // The Quick Paste hotkey does nothing while the drawer shows.
    controller->panelWindow().showQuickSearchOverlay();
    EXPECT_FALSE(controller->panelWindow().isQuickSearchMode());
    EXPECT_EQ(keyboardSettled, 1) << "keys typed after the hotkey go on at once";

    // A click inside the drawer keeps it; one elsewhere closes it.
    ASSERT_TRUE(clickAt(window.geometry().center()));
    // A click inside the drawer must send the panel engine nothing for 400 ms.
    EXPECT_TRUE(panelEngine.staysQuiet(400));
    EXPECT_TRUE(window.isVisible());
    // A right click on another application's window (one on the bare desktop opens the window
    // manager's menu, which keeps the keyboard from every later test).
    ASSERT_TRUE(clickAt(centreOf(editor), 3));
    EXPECT_TRUE(testing_support::waitUntil([&] { return !window.isVisible(); }));
    EXPECT_TRUE(testing_support::waitUntil([&] { return methods(panelEngine.received).endsWith("panelClosed"); }));

    // A toggle while the drawer slides out neither reopens it nor restarts the close.
    ASSERT_TRUE(openDrawer());
    panelEngine.received.clear();
    controller->panelWindow().closePanel();
    ASSERT_TRUE(controller->panelWindow().isPanelClosing());
    // closePanel has started the slide-out. While it runs, both the toggle and a second close must
    // do nothing, so exactly one panelClosed follows and both flags clear once the window hides.
    controller->panelWindow().togglePanel();
    controller->panelWindow().closePanel();
    ASSERT_TRUE(testing_support::waitUntil([&] { return !window.isVisible(); }));
    EXPECT_FALSE(controller->panelWindow().isPanelClosing());
    EXPECT_FALSE(controller->panelWindow().isWatchingOutsideClicks());
    // panelClosed arrives through the messenger only after the window has hidden.
    testing_support::waitUntil([&] { return !panelEngine.received.isEmpty(); });
    EXPECT_EQ(methods(panelEngine.received), QStringList({"panelClosed"})) << "closed once";

    // Around a PIN dialog the panel takes the keyboard, then gives it back to the editor.
    ASSERT_TRUE(openDrawer());
    // makeKeyWindow stops outside-click watching at once, before the panel becomes active, so the
    // focus change it causes cannot close the drawer.
    ASSERT_TRUE(panelEngine.call(QStringLiteral("makeKeyWindow")).isSuccess());
    EXPECT_FALSE(controller->panelWindow().isWatchingOutsideClicks()) << "typing a PIN is no outside click";
    ASSERT_TRUE(testing_support::waitUntil([&] { return window.isActive(); }));
    // resignKeyWindow returns focus to the editor that had it and resumes outside-click watching,
    // while the drawer stays open.
    ASSERT_TRUE(panelEngine.call(QStringLiteral("resignKeyWindow")).isSuccess());
    EXPECT_TRUE(testing_support::waitUntil([&] { return activeWindow() == editor; }));
    EXPECT_TRUE(controller->panelWindow().isWatchingOutsideClicks());
    EXPECT_TRUE(window.isVisible()) << "losing the keyboard leaves the drawer open";
    ASSERT_TRUE(panelEngine.call(QStringLiteral("hidePanel")).isSuccess());
    EXPECT_TRUE(testing_support::waitUntil([&] { return !window.isVisible(); }));
}

TEST_F(PanelHostTest, QuickPasteTakesTheKeyboardAndClosesWhenItLosesIt)
{
    const xcb_window_t editor = test_window::create(xcb_connect(nullptr, nullptr), "editor", "Editor",
                                                    XCB_EVENT_MASK_EXPOSURE, 100, 100);
    ASSERT_TRUE(test_window::activate(editor));
    const QScreen *screen = QGuiApplication::primaryScreen();

    // Runs twice: first closing the overlay with a click near the bottom-left corner, outside the
    // centred frame, then by giving the editor focus.
    for (const bool byFocus : {false, true}) {
        panelEngine.received.clear();
        controller->panelWindow().showQuickSearchOverlay();
        ASSERT_TRUE(controller->panelWindow().isQuickSearchMode());
        // The overlay takes the quick search frame computed from the full and the available screen
        // geometry.
        EXPECT_EQ(window.geometry(), PanelWindowPresenter::quickSearchFrame(screen->geometry(), screen->availableGeometry()));
        ASSERT_TRUE(testing_support::waitUntil([&] { return window.isActive() && controller->panelWindow().isWatchingOutsideClicks(); }));
        // The panel engine hears of it through its messenger, a turn of the event loop later.
        const QStringList shown{"compositingChanged", "showQuickSearch"};
        testing_support::waitUntil([&] { return methods(panelEngine.received) == shown; });
        EXPECT_EQ(methods(panelEngine.received), shown);
        // The window takes the shape of the search bar the overlay reports.
        controller->panelWindow().updateQuickSearchOverlaySurface(760, 76, 72);
        // The window mask is cut to this rect with rounded corners, so only the bar itself shows.
        const QRect surface = PanelWindowPresenter::surfaceRect(window.size(), 760, 76, 72);
        EXPECT_EQ(controller->panelWindow().quickSearchSurface(), surface);
        EXPECT_TRUE(window.mask().contains(surface.center()));
        EXPECT_FALSE(window.mask().contains(surface.topLeft())) << "the corners are rounded off";
        EXPECT_FALSE(window.mask().contains(surface.topLeft() - QPoint(0, 10))) << "nothing above the bar";

        controller->panelWindow().showQuickSearchOverlay(); // a second press while it shows changes nothing
        // (40, height-40) lies outside the overlay frame, so this click counts as an outside
        // click.
        if (byFocus)
            ASSERT_TRUE(test_window::activate(editor));
        else
            ASSERT_TRUE(clickAt({40, screen->geometry().height() - 40}));
        ASSERT_TRUE(testing_support::waitUntil([&] { return !window.isVisible(); })) << (byFocus ? "focus" : "click");
        EXPECT_FALSE(controller->panelWindow().isQuickSearchMode());
        // Closing adds hideQuickSearch and then panelClosed after the two opening messages.
        const QStringList closed = shown + QStringList{"hideQuickSearch", "panelClosed"};
        testing_support::waitUntil([&] { return methods(panelEngine.received) == closed; });
        EXPECT_EQ(methods(panelEngine.received), closed);
    }
}

// Counts the focus-in events the server sends to each window of this process.
class FocusInCounter : public QAbstractNativeEventFilter
{
public:
    // Installed on the application for the counter's whole lifetime, so it sees native events
    // before Qt handles them.
    FocusInCounter() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~FocusInCounter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    int count(xcb_window_t window) const { return counts_.value(window); }
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The high bit of response_type marks events sent by another client, so it is masked off.
        // Focus-ins with pointer detail are skipped, since they do not give the window the
        // keyboard.
        if (type == "xcb_generic_event_t" && (event->response_type & ~0x80) == XCB_FOCUS_IN) {
            const auto *focusIn = reinterpret_cast<const xcb_focus_in_event_t *>(event);
            if (focusIn->detail != XCB_NOTIFY_DETAIL_POINTER)
                ++counts_[focusIn->event];
        }
        // Returning false lets Qt handle every event as usual.
        return false;
    }

private:
    // Focus-in counts keyed by the window the event was reported on.
    QHash<xcb_window_t, int> counts_;
};

TEST_F(PanelHostTest, QuickPasteKeepsTheKeyboardWhenOnlyTheToolkitThinksItLostIt)
{
    // Another window of this app, as the dashboard is when the hotkey fires over it.
    QWindow dashboard;
    dashboard.resize(300, 200);
    dashboard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dashboard));
    // The toolkit may call Quick Paste active before the server's focus-in arrives; that focus-in
    // would end the wait this test needs to run out, so the test waits for it first.
    FocusInCounter focusIns;
    controller->panelWindow().showQuickSearchOverlay();
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return window.isActive() && focusIns.count(xcb_window_t(window.winId())) > 0;
    }));
    int deactivations = 0;
    // Counts each switch of the Quick Paste window to inactive.
    QObject::connect(&window, &QWindow::activeChanged, &window, [&] { deactivations += window.isActive() ? 0 : 1; });

    // The focus-out the hotkey's grab gives the dashboard, handled once Quick Paste is active:
    // when no focus-in follows within its wait, the toolkit calls no window of the app active,
    // though the server still gives the keyboard to Quick Paste.
    xcb_connection_t *c = X11Connection::connection();
    // A synthetic focus-out with grab mode and ancestor detail is sent to the dashboard's own
    // window. With no event mask, it goes only to the client that created that window, which is
    // this process.
    xcb_focus_out_event_t focusOut{};
    focusOut.response_type = XCB_FOCUS_OUT;
    focusOut.detail = XCB_NOTIFY_DETAIL_ANCESTOR;
    focusOut.event = xcb_window_t(dashboard.winId());
    focusOut.mode = XCB_NOTIFY_MODE_GRAB;
    xcb_send_event(c, 0, focusOut.event, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&focusOut));
    xcb_flush(c);
    // The toolkit must first drop the active state, showing that the fake focus-out took effect.
    ASSERT_TRUE(testing_support::waitUntil([&] { return deactivations > 0; })) << "the toolkit never dropped the keyboard";

    EXPECT_TRUE(testing_support::waitUntil([&] { return window.isActive(); })) << "the toolkit is brought back in line";
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(controller->panelWindow().isQuickSearchMode());
    controller->panelWindow().dismissQuickSearch();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(PanelHostTest, QuickPasteShowsOnlyOnceThePanelHasItsSearchFieldReady)
{
    // The panel answers showQuickSearch when its overlay is built with the focus in the field.
    QList<bridge::MethodChannel::Responder> unanswered;
    // The panel handler keeps each showQuickSearch responder instead of answering it, so the test
    // decides when the panel reports its field ready; other calls succeed at once.
    panelEngine.channel.setMethodCallHandler([&](const bridge::MethodCall &call, bridge::MethodChannel::Responder respond) {
        if (call.method == QLatin1String("showQuickSearch"))
            unanswered.append(std::move(respond));
        else
            respond(bridge::MethodResult::success());
    });

    controller->panelWindow().showQuickSearchOverlay();
    ASSERT_TRUE(testing_support::waitUntil([&] { return unanswered.size() == 1; }));
    controller->panelWindow().showQuickSearchOverlay(); // a second press while the panel builds it asks nothing more
    QTest::qWait(200);
    // While the answer is held, the window stays hidden and no second request goes out, even after
    // 200 ms.
    EXPECT_FALSE(window.isVisible()) << "typing would reach a window whose field is not there yet";
    EXPECT_EQ(unanswered.size(), 1);
    EXPECT_EQ(keyboardSettled, 0) << "the keys typed meanwhile wait for Quick Paste";
    // Answering the held request is what lets the overlay show and take the keyboard.
    unanswered.takeFirst()(bridge::MethodResult::success());
    ASSERT_TRUE(testing_support::waitUntil([&] { return window.isVisible() && window.isActive(); }));
    EXPECT_EQ(keyboardSettled, 1) << "and go on once it has the keyboard";
    controller->panelWindow().showQuickSearchOverlay();
    EXPECT_EQ(keyboardSettled, 2) << "a press while it has the keyboard holds nothing";
    EXPECT_TRUE(testing_support::waitUntil([&] { return window.opacity() == 1.0; })) << "it fades in";

    // Closed before the panel answered: the late answer shows nothing.
    controller->panelWindow().dismissQuickSearch();
    ASSERT_TRUE(testing_support::waitUntil([&] { return !window.isVisible(); }));
    controller->panelWindow().showQuickSearchOverlay();
    ASSERT_TRUE(testing_support::waitUntil([&] { return unanswered.size() == 1; }));
    // Dismissing while a request is pending and then answering it must leave the window hidden.
    controller->panelWindow().dismissQuickSearch();
    unanswered.takeFirst()(bridge::MethodResult::success());
    QTest::qWait(200);
    EXPECT_FALSE(window.isVisible());
}

// Whether the tray has taken the icon in and shows it: its window is viewable inside the tray's
// and has been drawn.
bool iconIsDocked()
{
    // Uses the first top-level widget of Qt's tray icon class that has a native window. The
    // server's viewable state means that window and all its ancestors are mapped.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->inherits("QSystemTrayIconSys") || !w->windowHandle() || !w->windowHandle()->handle())
            continue;
        xcb_connection_t *c = X11Connection::connection();
        auto *reply = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, xcb_window_t(w->winId())), nullptr);
        const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
        return viewable && w->windowHandle()->isExposed();
    }
    return false;
}

// A tray on the display: trayer docks XEmbed icons along the top edge and reserves that strip.
class TrayTest : public PanelHostTest
{
protected:
    void SetUp() override
    {
        // Top edge, height 24 and a partial strut, so the tray reserves a 24-pixel strip that the
        // available geometry leaves out.
        tray.start(QStringLiteral("trayer"), {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24",
                                              "--SetDockType", "true", "--SetPartialStrut", "true", "--transparent", "false"});
        ASSERT_TRUE(tray.waitForStarted());
        // The tray must be seen before the base SetUp builds the controller, so its icon has a
        // tray to dock in.
        ASSERT_TRUE(testing_support::waitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));
        PanelHostTest::SetUp();
    }
    void TearDown() override
    {
        // The controller goes before the tray process is stopped, and the process then gets up to
        // 3 s to exit.
        PanelHostTest::TearDown();
        tray.terminate();
        tray.waitForFinished(3000);
    }

    QPoint iconCentre() const { return controller->trayIcon()->geometry().center(); }

    QProcess tray;
};

TEST_F(TrayTest, LeftClickTogglesTheDrawerAndTheMenuPausesCapture)
{
    QSystemTrayIcon *icon = controller->trayIcon();
    EXPECT_EQ(icon->toolTip(), "Copyloom");
    ASSERT_TRUE(testing_support::waitUntil([] { return iconIsDocked(); }));
    // The tray sizes and places its strip after it took the icon in: wait until the icon stays put.
    QRect last;
    QElapsedTimer still;
    ASSERT_TRUE(testing_support::waitUntil([&] {
        // Restarts the timer whenever the icon geometry changes, and succeeds once it has held
        // still for more than 300 ms.
        if (const QRect now = icon->geometry(); now != last) {
            last = now;
            still.start();
        }
        return still.elapsed() > 300;
    }));
    EXPECT_TRUE(mainEngine.call(QStringLiteral("isTrayAvailable")).value == Value(true));

    // The drawer runs the available height: the tray's strip at the top is left out.
    ASSERT_TRUE(testing_support::waitUntil([&] { return available().top() == 24; }));
    // Two quick clicks, which the toolkit reports as a click and a double click: open, then close.
    const QPoint centre = iconCentre();
    panelEngine.received.clear();
    // The repeat option with a 150 ms delay produces the two quick clicks on the icon centre.
    ASSERT_TRUE(xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y()), "click", "--repeat", "2",
                         "--delay", "150", "1"}));
    ASSERT_TRUE(testing_support::waitUntil([&] {
        const QStringList sent = methods(panelEngine.received);
        return sent.contains("panelOpened") && sent.endsWith("panelClosed") && !window.isVisible();
    })) << "a double click leaves the drawer open: " << methods(panelEngine.received).join(' ').toStdString();
    // Past the double-click interval, the next click is a click of its own.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);

    ASSERT_TRUE(clickAt(iconCentre()));
    ASSERT_TRUE(testing_support::waitUntil([&] { return window.geometry() == PanelWindowPresenter::drawerFrame(available()); }))
        << window.isVisible() << " " << window.x() << "," << window.y() << " " << window.width() << "x" << window.height()
        << " icon at " << iconCentre().x() << "," << iconCentre().y() << " available " << available().height();
    // 24 is the tray height passed above, so the drawer is the screen height less that strip.
    EXPECT_EQ(window.geometry().height(), QGuiApplication::primaryScreen()->geometry().height() - 24);
    ASSERT_TRUE(testing_support::waitUntil([&] { return controller->panelWindow().isWatchingOutsideClicks(); }));
    ASSERT_TRUE(clickAt(iconCentre()));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !window.isVisible(); })) << "a second click closes it";

    // Right click: the open drawer goes at once and the menu shows.
    ASSERT_TRUE(openDrawer());
    // The icon's cache key while running, used to tell the paused icon apart.
    const qint64 runningIcon = icon->icon().cacheKey();
    ASSERT_TRUE(clickAt(iconCentre(), 3));
    QMenu *menu = controller->trayMenu();
    ASSERT_TRUE(testing_support::waitUntil([&] { return menu->isVisible(); }));
    EXPECT_FALSE(window.isVisible());
    QStringList texts;
    for (QAction *a : menu->actions()) {
        if (!a->isSeparator())
            texts.append(a->text());
    }
    EXPECT_EQ(texts, QStringList({"Open Copyloom", "Pause Copyloom", "Quit Copyloom"}));
    EXPECT_EQ(menu->actions().last()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));

    panelEngine.received.clear();
    // The index counts separators, which the texts list left out; this action's text turns to
    // Resume below, so it is the pause action.
    menu->actions().at(2)->trigger();
    menu->hide();
    // The toggle goes to the main engine, and its answer of true sets paused, swaps the icon,
    // relabels the action and is passed on to the panel.
    ASSERT_TRUE(testing_support::waitUntil([&] { return controller->isMonitoringPaused(); }));
    EXPECT_NE(icon->icon().cacheKey(), runningIcon) << "the paused icon shows";
    EXPECT_EQ(menu->actions().at(2)->text(), "Resume Copyloom");
    ASSERT_TRUE(testing_support::waitUntil([&] { return !panelEngine.received.isEmpty(); }));
    EXPECT_EQ(panelEngine.received.last().method, "monitoringStateChanged");
    EXPECT_EQ(panelEngine.received.last().arguments, Value(true));

    // After the menu a left click opens the drawer again.
    ASSERT_TRUE(clickAt(iconCentre()));
    EXPECT_TRUE(testing_support::waitUntil([&] { return window.isVisible() && controller->panelWindow().isWatchingOutsideClicks(); }));
}

TEST_F(PanelHostTest, WithoutATrayTheDashboardIsToldAndTheCommandsStillWork)
{
    // The no-tray path can only be checked when the display has no tray.
    ASSERT_TRUE(testing_support::waitUntil([] { return !QSystemTrayIcon::isSystemTrayAvailable(); }))
        << "the test display has a tray of its own";
    EXPECT_EQ(mainEngine.call(QStringLiteral("isTrayAvailable")).value, Value(false));
    // What `copyloom panel` and the hotkeys run.
    ASSERT_TRUE(openDrawer());
    // A second toggle of the open drawer closes it.
    controller->panelWindow().togglePanel();
    ASSERT_TRUE(testing_support::waitUntil([&] { return !window.isVisible(); }));
    // Quick share shows at once, as the visibility check right after confirms, and its mask is cut
    // to a card with rounded corners.
    controller->panelWindow().showQuickSharePanel();
    EXPECT_TRUE(window.isVisible());
    const QRect card(QPoint(), window.size());
    EXPECT_TRUE(window.mask().contains(card.center()));
    EXPECT_FALSE(window.mask().contains(card.topLeft()) || window.mask().contains(card.bottomRight()))
        << "quick share is a card with rounded corners";
    EXPECT_TRUE(testing_support::waitUntil([&] { return methods(panelEngine.received).endsWith("showQuickShare"); }));
    ASSERT_TRUE(panelEngine.call(QStringLiteral("hidePanel")).isSuccess());
    EXPECT_TRUE(testing_support::waitUntil([&] { return !window.isVisible(); }));
}

} // namespace
