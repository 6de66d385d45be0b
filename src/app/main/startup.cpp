#include "main/startup.h"

#include "bridge/engine.h"
#include "core/utils/logger.h"
#include "main/root_view.h"
#include "main/window_manager.h"

#include <QCoroTask>
#include <QPixmapCache>

namespace {

// The decoded-image cache: at most 50 MiB.
void applyImageCacheCaps()
{
    QPixmapCache::setCacheLimit(51200);
}

QCoro::Task<> runMain(bridge::Engine *engine)
{
    applyImageCacheCaps();
    WindowManager windowManager(engine->window());
    co_await windowManager.waitUntilReadyToShow(WindowManager::mainWindowOptions());
    loadRootView(*engine, RootView::dashboard);
    windowManager.showAndFocus();
}

QCoro::Task<> runPanel(bridge::Engine *engine)
{
    applyImageCacheCaps();
    loadRootView(*engine, RootView::panel);
    co_return;
}

} // namespace

void startMainEngine(bridge::Engine &engine)
{
    runMain(&engine).then([] {}, [](const std::exception &e) { Logger::error(QStringLiteral("Main"), QStringLiteral("start-up failed"), QString::fromUtf8(e.what())); });
}

void startPanelEngine(bridge::Engine &engine)
{
    runPanel(&engine).then([] {}, [](const std::exception &e) { Logger::error(QStringLiteral("Panel"), QStringLiteral("start-up failed"), QString::fromUtf8(e.what())); });
}
