#include "main/startup.h"

#include "bridge/engine.h"
#include "core/state/scope.h"
#include "core/utils/logger.h"
#include "data/local/app_database.h"
#include "data/local/board_dao.h"
#include "data/local/clipboard_dao.h"
#include "data/local/providers.h"
#include "features/analytics/analytics_service.h"
#include "core/preferences/preferences_store.h"
#include "features/security/security_providers.h"
#include "features/settings/retention_period_notifier.h"
#include "features/shell/dashboard_shell.h"
#include "features/shell/services/command_channel.h"
#include "features/sync/sync_providers.h"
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

// The usage events the stores record go to the engine's analytics service, their trash and pin
// notices to sync.
void routeStoreEvents(bridge::Engine &engine, AppDatabase *database)
{
    database->setAnalytics(state::unowned<AnalyticsSink>(AnalyticsService::instance(engine)));
    routeStoreNoticesToSync(*database, engine.messenger());
}

QCoro::Task<> mainStartup(bridge::Engine &engine)
{
    applyImageCacheCaps();
    WindowManager windowManager(engine.window());
    co_await windowManager.waitUntilReadyToShow(WindowManager::mainWindowOptions());

    AnalyticsService *analytics = AnalyticsService::instance(engine);
    co_await analytics->init();
    analytics->track(QStringLiteral("app_launch"));
    analytics->pingDailyActive();

    AppDatabase *database = AppDatabase::getInstance(engine);
    routeStoreEvents(engine, database);
    database->clipboardDao().purgeExpiredTrash();
    database->boardDao().purgeExpiredBoards();
    const RetentionPeriod period = RetentionPeriodNotifier::storedPeriod(*PreferencesStore::forEngine(engine));
    database->clipboardDao().purgeByRetention(period);
    startDownloadAndMerge(engine.messenger(), database->clipboardDao());

    state::Scope &scope = state::Scope::of(engine);
    scope.overrideUnowned(appDatabaseProvider, database);
    new CommandChannel(engine.messenger(), database->clipboardDao(), &scope);
    prepareEngineUi(engine, true);
    scope.get(securityContextProvider)->clearWhenHidden(engine.window());
    loadRootView(engine, RootView::dashboard);
    new DashboardShell(scope, engine.window(), &scope);
    windowManager.showAndFocus();
}

QCoro::Task<> panelStartup(bridge::Engine &engine)
{
    applyImageCacheCaps();
    co_await AnalyticsService::instance(engine)->init();
    AppDatabase *database = AppDatabase::getInstance(engine);
    routeStoreEvents(engine, database);
    state::Scope::of(engine).overrideUnowned(appDatabaseProvider, database);
    prepareEngineUi(engine, false);
    loadRootView(engine, RootView::panel);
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
