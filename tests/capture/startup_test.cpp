/*
 * Starts whole engines the way the host does and checks what the main and panel entry points do at
 * startup. This covers purging by the stored retention period, restoring the destination board,
 * and wiring capture after the first frame. It also covers pausing capture when the host cannot
 * start monitoring, enabling launch at login on a first run, and the panel view waiting for its
 * window. Each test starts from an emptied data folder and preferences file, seeds clips straight
 * into the database, then polls host calls, the shell's wiring or the window's content.
 */
#include "bridge/engine.h"
#include "bridge/method_channel.h"
#include "bridge/preferences_location.h"
#include "bridge/wire_names.h"
#include "core/state/engine_state.h"
#include "data/local/app_database.h"
#include "data/local/clip_image_provider.h"
#include "data/local/clip_lists.h"
#include "data/local/clipboard_dao.h"
#include "main/dashboard_shell.h"
#include "main/engine_context.h"
#include "main/startup.h"

#include "preferences_file.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Bounds on waits for an engine's first frame: on a busy machine the software renderer under the
// sanitizers has taken over 15 s to draw it.
constexpr int firstFrameMs = 60000;

// An engine as the host makes it, with a host that answers the clipboard and status bar calls.
struct TestEngine
{
    // The QML engine and window are declared before the engine, which takes their addresses. The
    // three channels come after it, because they need its messenger.
    explicit TestEngine(const char *name)
        : engine(QString::fromLatin1(name), &qml, &window),
          clipboard(engine.messenger(), bridge::Messenger::Side::Host, bridge::Channels::clipboard),
          statusBar(engine.messenger(), bridge::Messenger::Side::Host, bridge::Channels::statusbar),
          launchAtLogin(engine.messenger(), bridge::Messenger::Side::Host, bridge::Channels::launchAtLogin)
    {
        // One handler serves all three channels. It records each method, fails those listed in
        // failingMethods, and answers "enable" with true and anything else with an empty success.
        auto record = [this](const bridge::MethodCall &call, bridge::MethodChannel::Responder respond) {
            hostCalls << call.method;
            if (failingMethods.contains(call.method))
                respond(bridge::MethodResult::error(QStringLiteral("FAILED"), QStringLiteral("no display")));
            else
                respond(bridge::MethodResult::success(call.method == QLatin1String("enable") ? bridge::Value(true) : bridge::Value()));
        };
        clipboard.setMethodCallHandler(record);
        statusBar.setMethodCallHandler(record);
        launchAtLogin.setMethodCallHandler(record);
    }
    // True once anything is placed under the window's content item, which is how these tests tell
    // that a root view was created.
    bool rootViewShown() const { return !window.contentItem()->childItems().isEmpty(); }

    QQmlEngine qml;
    QQuickWindow window;
    bridge::Engine engine;
    bridge::MethodChannel clipboard;
    bridge::MethodChannel statusBar;
    bridge::MethodChannel launchAtLogin;
    QStringList hostCalls;
    QStringList failingMethods;
};

// A fresh data folder and preferences file for each test.
class Startup : public ::testing::Test
{
protected:
    // Removes the database folder and the preferences file, then recreates the preferences folder
    // so setPreference can write before any engine starts.
    void SetUp() override
    {
        QDir(QFileInfo(AppDatabase::defaultPath()).absolutePath()).removeRecursively();
        QFile::remove(bridge::preferencesFilePath());
        QDir().mkpath(QFileInfo(bridge::preferencesFilePath()).absolutePath());
    }

    // An old plain-text clip and a clip trashed long ago, written before the app starts.
    static void seedOldClips(const QString &path)
    {
        AppDatabase database(path);
        auto old = ClipboardItem::create(ClipboardItemType::plainText, {.textContent = QStringLiteral("forty days old")});
        // Backdating capturedAt by 40 days puts this clip past a thirty-day retention period.
        old = old.copyWith({.capturedAt = QDateTime::currentDateTime().addDays(-40)});
        auto trashed = ClipboardItem::create(ClipboardItemType::plainText, {.textContent = QStringLiteral("trashed")});
        ASSERT_TRUE(database.clipboardDao().insertItem(old));
        ASSERT_TRUE(database.clipboardDao().insertItem(trashed));
        database.clipboardDao().deleteItem(trashed.id);
        // deleteItem moves the clip to the trash; this UPDATE then backdates its deleted_at to 31
        // days ago, past the thirty-day period.
        database.connection().execute(QStringLiteral("UPDATE clipboard_items_table SET deleted_at = ? WHERE id = ?"),
                                      {QDateTime::currentDateTime().addDays(-31), trashed.id});
    }

    // Opens its own connection and returns the active count (empty filter) first and the trashed
    // count second.
    static std::pair<int, int> activeAndTrashed(const QString &path)
    {
        AppDatabase database(path);
        BulkSelectionFilter trashed;
        trashed.trashed = true;
        return {int(database.clipboardDao().getItemsForBulkSelection({}).size()),
                int(database.clipboardDao().getItemsForBulkSelection(trashed).size())};
    }
};

} // namespace

TEST_F(Startup, MainEntryPurgesByTheStoredRetentionPeriodThenWiresCaptureAfterTheFirstFrame)
{
    const QString path = AppDatabase::defaultPath();
    seedOldClips(path);
    testing_support::setPreference(bridge::PrefKeys::retentionPeriod, QStringLiteral("thirtyDays"));
    testing_support::setPreference(bridge::PrefKeys::destinationBoardId, QStringLiteral("board-7"));

    TestEngine main("main");
    startMainEngine(main.engine);
    // The startMonitoring call is taken as the sign that capture was wired after the first frame,
    // which can take up to firstFrameMs.
    ASSERT_TRUE(testing_support::waitUntil([&] { return main.hostCalls.contains(bridge::Methods::Clipboard::startMonitoring); }, firstFrameMs));
    EngineContext *context = EngineContext::of(main.engine);
    ASSERT_TRUE(context);
    auto *shell = context->findChild<DashboardShell *>();
    ASSERT_TRUE(shell);
    ASSERT_TRUE(testing_support::waitUntil([&] { return shell->isWired(); }));

    // The old clip went to the trash; the clip trashed 31 days ago is gone for good.
    EXPECT_EQ(activeAndTrashed(path), std::make_pair(0, 1));
    // The board comes from the destinationBoardId preference written before start.
    EXPECT_EQ(context->state().currentBoard(), QStringLiteral("board-7"));

    // A later board change is stored and told to the panel.
    context->state().setCurrentBoard(std::nullopt);
    // Clearing the board removes the preference key, rather than writing an empty value, and sends
    // the new destination to the panel.
    ASSERT_TRUE(testing_support::waitUntil([&] { return main.hostCalls.contains(bridge::Methods::StatusBar::notifyPanelDestination); }));
    EXPECT_FALSE(QSettings(bridge::preferencesFilePath(), QSettings::IniFormat)
                     .contains(bridge::preferencesKey(bridge::PrefKeys::destinationBoardId)));

    // A clip stored by another program shows once the host asks for a refresh.
    ClipListModel *recent = context->lists().allItems();
    // Baseline taken before another connection inserts a row, so exactly one more row is expected
    // after the refresh.
    const int shown = recent->rowCount();
    {
        // This scope closes the second connection before the host asks for the refresh.
        AppDatabase other(path);
        ASSERT_TRUE(other.clipboardDao().insertItem(
            ClipboardItem::create(ClipboardItemType::plainText, {.textContent = QStringLiteral("from the command line")})));
    }
    // Sent from the Host side of the status bar channel, as the host would send it.
    main.statusBar.invokeMethod(bridge::Methods::StatusBar::refreshDashboard);
    EXPECT_TRUE(testing_support::waitUntil([&] { return recent->rowCount() == shown + 1; }));
}

TEST_F(Startup, CaptureThatCannotStartShowsAsPausedAndLaunchAtLoginIsEnabledOnTheFirstRun)
{
    TestEngine main("main");
    // With startMonitoring failing, the shell is still wired, but the state reports capture as
    // paused and the monitoring state is synced to the host.
    main.failingMethods << bridge::Methods::Clipboard::startMonitoring;
    startMainEngine(main.engine);
    // Re-reads the context on every poll, because it does not exist until the engine has started.
    auto shell = [&] {
        EngineContext *context = EngineContext::of(main.engine);
        return context ? context->findChild<DashboardShell *>() : nullptr;
    };
    ASSERT_TRUE(testing_support::waitUntil([&] { return shell() && shell()->isWired(); }, firstFrameMs));
    EXPECT_TRUE(EngineContext::of(main.engine)->state().capturePaused());
    EXPECT_TRUE(testing_support::waitUntil([&] { return main.hostCalls.contains(bridge::Methods::StatusBar::syncMonitoringState); }));
    // The first run turns launch at login on without the settings screen being opened.
    EXPECT_TRUE(testing_support::waitUntil([&] { return main.hostCalls.contains(bridge::Methods::LaunchAtLogin::enable); }));
    // The first-run flag is read from the preferences file itself, so it shows what is stored, not
    // only what is held in memory.
    EXPECT_TRUE(testing_support::waitUntil([] {
        return QSettings(bridge::preferencesFilePath(), QSettings::IniFormat)
            .value(bridge::preferencesKey(bridge::PrefKeys::launchAtLoginInitialized))
            .toBool();
    }));
}

TEST_F(Startup, PanelEntryOpensTheDatabaseButPurgesAndCapturesNothing)
{
    const QString path = AppDatabase::defaultPath();
    seedOldClips(path);
    testing_support::setPreference(bridge::PrefKeys::retentionPeriod, QStringLiteral("thirtyDays"));

    TestEngine panel("panel");
    startPanelEngine(panel.engine);
    // The panel entry is judged by its root view, since it never calls startMonitoring.
    ASSERT_TRUE(testing_support::waitUntil([&] { return panel.rootViewShown(); }, firstFrameMs));
    // Gives any purge or host call time to happen before the counts are read. They must stay at
    // one active and one trashed clip.
    QTest::qWait(100);
    EXPECT_EQ(activeAndTrashed(path), std::make_pair(1, 1));
    EXPECT_TRUE(panel.hostCalls.isEmpty());
}

TEST_F(Startup, ThePanelsViewWaitsForItsWindowAndHiddenWindowsLetTheirImagesGo)
{
    // The host makes the panel's window only when the panel is first shown.
    QQmlEngine qml;
    // No window is given at construction, as when the host has not yet shown the panel.
    bridge::Engine engine(QStringLiteral("panel"), &qml, nullptr);
    startPanelEngine(engine);
    ASSERT_TRUE(testing_support::waitUntil([&] { return EngineContext::of(engine) != nullptr; }, firstFrameMs));
    QQuickWindow window;
    QTest::qWait(100);
    // After the context exists and some time has passed, still nothing is placed until a window is
    // set.
    EXPECT_TRUE(window.contentItem()->childItems().isEmpty());
    engine.setWindow(&window);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !window.contentItem()->childItems().isEmpty(); }, firstFrameMs));

    // Decoded images are dropped when the window hides.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The provider is found on the QML engine under its id; the cast checks that it is a
    // ClipImageProvider.
    auto *images = dynamic_cast<ClipImageProvider *>(qml.imageProvider(ClipImageProvider::id));
    ASSERT_TRUE(images);
    // The cache is filled by hand, so the check does not depend on a decode having happened.
    images->cache().insert(QStringLiteral("some-clip"), QImage(8, 8, QImage::Format_ARGB32));
    ASSERT_EQ(images->cache().size(), 1);
    window.hide();
    EXPECT_EQ(images->cache().size(), 0);
}

TEST_F(Startup, AnUnknownRetentionNameKeepsEverything)
{
    const QString path = AppDatabase::defaultPath();
    seedOldClips(path);
    // A retention name the app does not know means nothing is purged; the forty-day-old clip stays
    // active.
    testing_support::setPreference(bridge::PrefKeys::retentionPeriod, QStringLiteral("fortnight"));

    TestEngine main("main");
    startMainEngine(main.engine);
    ASSERT_TRUE(testing_support::waitUntil([&] { return main.rootViewShown(); }, firstFrameMs));
    EXPECT_EQ(activeAndTrashed(path).first, 1);
}
