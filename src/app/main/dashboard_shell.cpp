#include "main/dashboard_shell.h"

#include "core/state/engine_state.h"
#include "core/utils/logger.h"
#include "data/local/app_database.h"
#include "data/local/sqlite_connection.h"
#include "features/clipboard/services/clipboard_pipeline.h"
#include "features/settings/preferences.h"
#include "features/shell/services/status_bar_channel.h"
#include "main/engine_context.h"

#include <QQuickWindow>

namespace {

const QString tag = QStringLiteral("DashboardShell");

// Runs a host call whose failure must not stop the caller; the failure is logged.
QCoro::Task<> logFailure(QCoro::Task<> call, QString what)
{
    try {
        co_await std::move(call);
    } catch (const std::exception &e) {
        Logger::error(tag, what + QStringLiteral(" failed"), QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> ignoreFailure(QCoro::Task<> call)
{
    try {
        co_await std::move(call);
    } catch (...) {
    }
}

} // namespace

DashboardShell::DashboardShell(EngineContext &context, QQuickWindow *window, QObject *parent)
    : QObject(parent), context_(context), window_(window)
{
    resizeTimer_.setSingleShot(true);
    resizeTimer_.setInterval(resizeSettleMs);
    connect(&resizeTimer_, &QTimer::timeout, this, [this] { context_.state().setWindowResizing(false); });
    if (!window)
        return;
    watchResizing();
    connect(window, &QQuickWindow::frameSwapped, this, [this] { wire(); },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

void DashboardShell::watchResizing()
{
    auto resized = [this] {
        context_.state().setWindowResizing(true);
        resizeTimer_.start();
    };
    connect(window_, &QQuickWindow::widthChanged, this, resized);
    connect(window_, &QQuickWindow::heightChanged, this, resized);
}

QCoro::Task<> DashboardShell::wire()
{
    if (wiring_)
        co_return;
    wiring_ = true;
    QPointer<DashboardShell> self(this);

    // 1. Capture starts only now, once the dashboard has been drawn. When it cannot start, capture
    // shows as paused, so that the user sees nothing is recorded and can try again with resume.
    bool captureStarted = false;
    try {
        co_await context_.pipeline().start();
        captureStarted = true;
    } catch (const std::exception &e) {
        Logger::error(QStringLiteral("Pipeline"), QStringLiteral("Failed to start"), QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    if (!captureStarted)
        context_.state().setCapturePaused(true);

    // 2. The status bar channel answers the host from now on. A refresh means another program
    // wrote to the database, which this engine's lists cannot see by themselves.
    StatusBarChannel *statusBar = &context_.statusBar();
    connect(statusBar, &StatusBarChannel::refreshDashboardRequested, this,
            [database = &context_.database()] { database->connection().noteWritesElsewhere(); });
    if (!captureStarted)
        ignoreFailure(statusBar->syncMonitoringState(true));

    // The launch-at-login setting makes its first-run enabling and its check against the host now,
    // not only once the settings screen is opened.
    Preferences *preferences = &context_.preferences();
    preferences->loadLaunchAtLogin();

    // 3. Quick share follows its setting.
    if (preferences->quickShareEnabled())
        co_await logFailure(statusBar->enableQuickShare(), QStringLiteral("enableQuickShare"));
    if (!self)
        co_return;
    connect(preferences, &Preferences::quickShareEnabledChanged, this, [statusBar, preferences] {
        ignoreFailure(preferences->quickShareEnabled() ? statusBar->enableQuickShare() : statusBar->disableQuickShare());
    });

    // 4. Quick search and its hotkey follow their settings.
    quickSearch_ = std::make_unique<QuickSearchChannel>(context_.messenger());
    if (preferences->quickSearchEnabled())
        co_await logFailure(quickSearch_->enable(), QStringLiteral("quick search enable"));
    if (!self)
        co_return;
    connect(preferences, &Preferences::quickSearchEnabledChanged, this, [this, preferences] {
        ignoreFailure(preferences->quickSearchEnabled() ? quickSearch_->enable() : quickSearch_->disable());
    });
    connect(preferences, &Preferences::quickSearchHotkeyChanged, this, [this, preferences] {
        ignoreFailure(quickSearch_->setHotkey(preferences->quickSearchHotkey()));
    });

    // 5. The destination board chosen last time.
    EngineState *state = &context_.state();
    if (const auto stored = preferences->destinationBoardId())
        state->setCurrentBoard(*stored);

    // 6. Every later change is kept and told to the panel.
    connect(state, &EngineState::currentBoardChanged, this, [statusBar, preferences, state] {
        const auto value = state->currentBoard();
        try {
            preferences->setDestinationBoardId(value);
        } catch (const std::exception &e) {
            Logger::error(tag, QStringLiteral("Could not store the destination board"), QString::fromUtf8(e.what()));
        }
        ignoreFailure(statusBar->notifyPanelDestination(value));
    });

    wired_ = true;
    emit wiredUp();
}
