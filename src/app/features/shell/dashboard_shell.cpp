#include "features/shell/dashboard_shell.h"

#include "core/utils/logger.h"
#include "data/local/app_database.h"
#include "data/local/providers.h"
#include "core/preferences/preference_keys.h"
#include "features/settings/settings_providers.h"
#include "features/shell/shell_providers.h"
#include "features/sync/sync_providers.h"

#include <QGuiApplication>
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

DashboardShell::DashboardShell(state::Scope &scope, QQuickWindow *window, QObject *parent)
    : QObject(parent), scope_(scope), window_(window)
{
    resizeTimer_.setSingleShot(true);
    resizeTimer_.setInterval(resizeSettleMs);
    connect(&resizeTimer_, &QTimer::timeout, this, [this] { scope_.get(mainWindowResizingProvider)->set(false); });
    if (!window)
        return;
    watchResizing();
    connect(window, &QQuickWindow::frameSwapped, this, [this] { wire(); },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

void DashboardShell::watchResizing()
{
    auto resized = [this] {
        scope_.get(mainWindowResizingProvider)->set(true);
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
        co_await scope_.get(clipboardPipelineProvider)->start();
        captureStarted = true;
    } catch (const std::exception &e) {
        Logger::error(QStringLiteral("Pipeline"), QStringLiteral("Failed to start"), QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    if (!captureStarted)
        scope_.get(monitoringStateProvider)->set(true);

    // 2. The status bar channel answers the host from now on. A refresh means another program
    // wrote to the database, which this engine's lists cannot see by themselves.
    statusBar_ = scope_.get(statusBarChannelProvider);
    connect(statusBar_.get(), &StatusBarChannel::refreshDashboardRequested, this,
            [database = scope_.get(appDatabaseProvider)] { database->connection().noteWritesElsewhere(); });
    if (!captureStarted)
        ignoreFailure(statusBar_->syncMonitoringState(true));

    // The launch-at-login setting makes its first-run enabling and its check against the host now,
    // not only once the settings screen is opened.
    scope_.get(launchAtLoginProvider);

    // 3. Quick share follows its setting.
    auto quickShare = scope_.get(quickShareProvider);
    if (quickShare->state())
        co_await logFailure(statusBar_->enableQuickShare(), QStringLiteral("enableQuickShare"));
    if (!self)
        co_return;
    connect(quickShare.get(), &QuickShareNotifier::changed, this, [this](bool on) {
        ignoreFailure(on ? statusBar_->enableQuickShare() : statusBar_->disableQuickShare());
    });

    // 4. Quick search and its hotkey follow their settings.
    quickSearch_ = std::make_unique<QuickSearchChannel>(scope_.get(hostMessengerProvider).get());
    auto quickSearchEnabled = scope_.get(quickSearchEnabledProvider);
    if (quickSearchEnabled->state())
        co_await logFailure(quickSearch_->enable(), QStringLiteral("quick search enable"));
    if (!self)
        co_return;
    connect(quickSearchEnabled.get(), &QuickSearchEnabledNotifier::changed, this, [this](bool on) {
        ignoreFailure(on ? quickSearch_->enable() : quickSearch_->disable());
    });
    auto hotkey = scope_.get(quickSearchHotkeyProvider);
    connect(hotkey.get(), &HotkeyNotifier::changed, this, [this, notifier = hotkey.get()] {
        ignoreFailure(quickSearch_->setHotkey(notifier->state()));
    });

    // 5. The destination board chosen last time.
    auto store = scope_.get(preferencesStoreProvider);
    auto currentBoard = scope_.get(currentBoardProvider);
    if (const auto stored = store->getString(PrefKeys::destinationBoardId))
        currentBoard->set(*stored);

    // 6. Every later change is kept and told to the panel.
    connect(currentBoard.get(), &state::SettableBase::valueChanged, this, [this, store, board = currentBoard.get()] {
        const auto value = board->value();
        try {
            if (value)
                store->setString(PrefKeys::destinationBoardId, *value);
            else
                store->remove(PrefKeys::destinationBoardId);
        } catch (const std::exception &e) {
            Logger::error(tag, QStringLiteral("Could not store the destination board"), QString::fromUtf8(e.what()));
        }
        ignoreFailure(statusBar_->notifyPanelDestination(value));
    });

    // 7. Each time the user comes back to the app, clips stored elsewhere are merged in.
    appState_ = QGuiApplication::applicationState();
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && appState_ != Qt::ApplicationActive)
            startDownloadAndMerge(scope_);
        appState_ = state;
    });

    wired_ = true;
    emit wiredUp();
}
