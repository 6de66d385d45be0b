#include "main/startup.h"

#include "bridge/engine.h"
#include "core/utils/logger.h"
#include "data/local/app_database.h"
#include "data/local/board_dao.h"
#include "data/local/clipboard_dao.h"
#include "features/analytics/analytics_service.h"
#include "features/settings/preferences.h"
#include "features/security/security_context.h"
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
    QPixmapCache::setCacheLimit(51200);
}

// The engine's context over the user's files, and its usage-event service.
EngineContext &installContext(bridge::Engine &engine, AnalyticsService *&analytics)
{
    EngineContext::Services services = EngineContext::userServices();
    analytics = static_cast<AnalyticsService *>(services.analytics.get());
    return EngineContext::install(engine, std::move(services));
}

QCoro::Task<> mainStartup(bridge::Engine &engine)
{
    applyImageCacheCaps();
    WindowManager windowManager(engine.window());
    co_await windowManager.waitUntilReadyToShow(WindowManager::mainWindowOptions());

    AnalyticsService *analytics = nullptr;
    EngineContext &context = installContext(engine, analytics);
    co_await analytics->init();
    analytics->track(QStringLiteral("app_launch"));
    analytics->pingDailyActive();

    AppDatabase &database = context.database();
    routeStoreNoticesToSync(database, engine.messenger());
    database.clipboardDao().purgeExpiredTrash();
    database.boardDao().purgeExpiredBoards();
    database.clipboardDao().purgeByRetention(Preferences::storedRetentionPeriod(context.store()));
    startDownloadAndMerge(engine.messenger(), database.clipboardDao());

    new CommandChannel(engine.messenger(), database.clipboardDao(), &context);
    prepareEngineUi(engine, context, true);
    context.security().clearWhenHidden(engine.window());
    loadRootView(engine, context, RootView::dashboard);
    new DashboardShell(context, engine.window(), &context);
    windowManager.showAndFocus();
}

QCoro::Task<> panelStartup(bridge::Engine &engine)
{
    applyImageCacheCaps();
    AnalyticsService *analytics = nullptr;
    EngineContext &context = installContext(engine, analytics);
    co_await analytics->init();
    routeStoreNoticesToSync(context.database(), engine.messenger());
    prepareEngineUi(engine, context, false);
    // The host makes the panel's window when the panel is first shown; its view is made then.
    if (engine.window())
        loadRootView(engine, context, RootView::panel);
    else
        QObject::connect(&engine, &bridge::Engine::windowReady, &context,
                         [&engine, &context] { loadRootView(engine, context, RootView::panel); },
                         Qt::SingleShotConnection);
}

} // namespace

void startMainEngine(bridge::Engine &engine)
{
    // A failure before the dashboard shows gets a window of its own: the process never runs on
    // unseen, and a second launch brings that window to the front.
    mainStartup(engine).then([] {}, [&engine](const std::exception &e) {
        StartupFailureView::show(engine, StartupFailure::diagnose(QString::fromUtf8(e.what())));
    });
}

void startPanelEngine(bridge::Engine &engine)
{
    panelStartup(engine).then([] {}, [](const std::exception &e) {
        Logger::error(QStringLiteral("Panel"), QStringLiteral("start-up failed"), QString::fromUtf8(e.what()));
    });
}
