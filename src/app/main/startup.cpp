/*
 * Runs the start-up of the main and panel engines as coroutines. Each one caps the pixmap cache,
 * installs an EngineContext over the user's files and initialises analytics before anything
 * tracks. The main path prunes and syncs the database and builds the command channel, UI,
 * visibility tracking, dashboard view and shell before showing the window. The panel path builds a
 * PanelHost and loads its view once the engine has a window. Errors thrown by either coroutine
 * reach the handlers attached in startMainEngine and startPanelEngine.
 */
#include "main/startup.h"

#include "bridge/engine.h"
#include "core/preferences/preference_keys.h"
#include "core/preferences/preferences_store.h"
#include "core/utils/logger.h"
#include "data/local/app_database.h"
#include "data/local/board_dao.h"
#include "data/local/clip_image_provider.h"
#include "data/local/clip_lists.h"
#include "data/local/clipboard_dao.h"
#include "features/analytics/analytics_service.h"
#include "features/clipboard/services/clipboard_copy_service.h"
#include "features/clipboard/services/og_service.h"
#include "features/security/security_context.h"
#include "features/settings/preferences.h"
#include "features/shell/app_visibility.h"
#include "features/shell/panel/panel_host.h"
#include "features/shell/services/command_channel.h"
#include "features/sync/sync_providers.h"
#include "main/dashboard_shell.h"
#include "main/engine_context.h"
#include "main/engine_ui.h"
#include "main/root_view.h"
#include "main/startup_failure_view.h"
#include "main/window_manager.h"

#include <QCoroTask>
#include <QPixmapCache>

namespace {

// The decoded-image cache: at most 50 MiB.
void applyImageCacheCaps()
{
    // The limit is in kilobytes: 51200 KiB is 50 MiB.
    QPixmapCache::setCacheLimit(51200);
}

// The engine's context over the user's files, and its usage-event service.
EngineContext &installContext(bridge::Engine &engine, AnalyticsService *&analytics)
{
    EngineContext::Services services = EngineContext::userServices();
    // The pointer is taken before the services are moved into the context, which then keeps the
    // sink it points at.
    analytics = static_cast<AnalyticsService *>(services.analytics.get());
    return EngineContext::install(engine, std::move(services));
}

// The main window hidden or minimised is the application hidden: its decoded images go and the
// hide is recorded; shown again, clips stored elsewhere are pulled in.
void followAppVisibility(bridge::Engine &engine, EngineContext &context)
{
    QPointer<QQmlEngine> qml(engine.qmlEngine());
    QPointer<EngineContext> contextRef(&context);
    bridge::Messenger *messenger = engine.messenger();
    new AppVisibility(engine.window(),
                      {.dropImageCaches =
                           [qml] {
                               QPixmapCache::clear();
                               // The QML engine is guarded and the provider is cast dynamically,
                               // so a missing engine or provider just skips that cache.
                               if (auto *clips = qml ? dynamic_cast<ClipImageProvider *>(qml->imageProvider(ClipImageProvider::id)) : nullptr)
                                   clips->clearCache();
                           },
                       .analytics = &context.analytics(),
                       .todayCount = [contextRef] { return contextRef ? contextRef->lists().todayCount()->value() : 0; },
                       .pullRemote =
                           [messenger, contextRef] {
                               // Pulling runs only while the context lives, because the database
                               // it reads from belongs to the context.
                               if (contextRef)
                                   startDownloadAndMerge(messenger, contextRef->database().clipboardDao());
                           }},
                      &context); // it goes with the context whose services it calls
}

QCoro::Task<> mainStartup(bridge::Engine &engine)
{
    applyImageCacheCaps();
    WindowManager windowManager(engine.window());
    // Nothing below runs until the window manager reports the main window ready to show.
    co_await windowManager.waitUntilReadyToShow(WindowManager::mainWindowOptions());

    AnalyticsService *analytics = nullptr;
    EngineContext &context = installContext(engine, analytics);
    // Analytics is initialised before the first event is tracked.
    co_await analytics->init();
    analytics->track(QStringLiteral("app_launch"));
    analytics->pingDailyActive();

    AppDatabase &database = context.database();
    routeStoreNoticesToSync(database, engine.messenger());
    // Expired trash, expired boards and clips past the stored retention period are removed before
    // the first download and before any view reads the lists.
    database.clipboardDao().purgeExpiredTrash();
    database.boardDao().purgeExpiredBoards();
    database.clipboardDao().purgeByRetention(Preferences::storedRetentionPeriod(context.store()));
    startDownloadAndMerge(engine.messenger(), database.clipboardDao());

    // Owned by the context through its parent; no pointer is kept here.
    new CommandChannel(engine.messenger(), database.clipboardDao(), &context);
    // The main window animates its theme changes; the panel passes false.
    prepareEngineUi(engine, context, true);
    context.security().clearWhenHidden(engine.window());
    followAppVisibility(engine, context);
    // The view loads after the UI is prepared, so its QML finds the import path, providers and
    // singletons.
    loadRootView(engine, context, RootView::dashboard);
    new DashboardShell(context, engine.window(), &context);
    // The window is shown only at the end, so an earlier failure leaves the window to the failure
    // view.
    windowManager.showAndFocus();
}

// The panel engine's end of the panel channel, with what its screens work with.
PanelHost *makePanelHost(bridge::Engine &engine, EngineContext &context)
{
    // The panel and quick search pages share one track function and one copy service captured by
    // value.
    auto track = [analytics = &context.analytics()](const QString &event, const QVariantMap &parameters) {
        analytics->track(event, parameters);
    };
    auto copyService = std::make_shared<ClipboardCopyService>(engine.messenger());
    auto copyItem = [copyService](ClipboardItem item) { return copyService->copyItem(std::move(item)); };
    PanelHost::Services services{
        .panel = {.database = &context.database(),
                  .preferences = &context.store(),
                  .theme = &context.theme(),
                  .messenger = engine.messenger(),
                  .copyItem = copyItem,
                  .track = track},
        .quickSearch = {.database = &context.database(),
                        .theme = &context.theme(),
                        .messenger = engine.messenger(),
                        .track = track,
                        .copyItem = copyItem},
        .applyTheme = [&context](const QString &mode) { context.preferences().applyThemeModeFromHost(mode); },
        .downloadAndMerge = [&engine, &context] { startDownloadAndMerge(engine.messenger(), context.database().clipboardDao()); },
        .releaseCaches = [&context] {
            // Drops decoded pixmaps and the link previews' cache. These lambdas capture the
            // context by reference, so they rely on it still existing when they run.
            QPixmapCache::clear();
            context.linkPreviews().clearCache();
        },
    };
    auto *host = new PanelHost(std::move(services), engine.messenger(), &context);
    // A stored destination board becomes the host's active board; with none stored, the host keeps
    // its default.
    if (const auto destination = context.store().getString(PrefKeys::destinationBoardId))
        host->setActiveBoard(*destination);
    return host;
}

QCoro::Task<> panelStartup(bridge::Engine &engine)
{
    applyImageCacheCaps();
    AnalyticsService *analytics = nullptr;
    EngineContext &context = installContext(engine, analytics);
    co_await analytics->init();
    routeStoreNoticesToSync(context.database(), engine.messenger());
    prepareEngineUi(engine, context, false);
    PanelHost *host = makePanelHost(engine, context);
    // The host makes the panel's window when the panel is first shown; its view is made then.
    auto load = [&engine, &context, host] {
        loadRootView(engine, context, RootView::panel, {{QStringLiteral("host"), QVariant::fromValue(host)}});
    };
    // If a window already exists, the view loads now. Otherwise it loads once, on the first
    // windowReady, and that connection ends with the context.
    if (engine.window())
        load();
    else
        QObject::connect(&engine, &bridge::Engine::windowReady, &context, load, Qt::SingleShotConnection);
}

} // namespace

void startMainEngine(bridge::Engine &engine)
{
    // A failure before the dashboard shows gets a window of its own: the process never runs on
    // unseen, and a second launch brings that window to the front.
    mainStartup(engine).then([] {}, [&engine](const std::exception &e) {
        // The error's message is diagnosed against the data folder and the database file before
        // the failure window shows.
        StartupFailureView::show(engine, StartupFailure::diagnose(QString::fromUtf8(e.what())));
    });
}

void startPanelEngine(bridge::Engine &engine)
{
    panelStartup(engine).then([] {}, [](const std::exception &e) {
        // The panel has no failure window, so its start-up errors are only logged.
        Logger::error(QStringLiteral("Panel"), QStringLiteral("start-up failed"), QString::fromUtf8(e.what()));
    });
}
