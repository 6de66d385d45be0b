#include "features/shell/services/status_bar_channel.h"

#include "core/utils/logger.h"
#include "features/clipboard/services/clipboard_pipeline.h"
#include "features/settings/hotkey_notifier.h"
#include "core/preferences/preference_keys.h"
#include "core/preferences/preferences_store.h"
#include "core/host/host_call.h"


namespace {
const QString tag = QStringLiteral("StatusBar");
} // namespace

StatusBarChannel::StatusBarChannel(bridge::Messenger *messenger, ClipboardPipeline &pipeline, Holders holders,
                                   PreferencesStore &store, QObject *parent)
    : QObject(parent),
      channel_(messenger, bridge::Messenger::Side::App, HostCall::channelName(QStringLiteral("statusbar"))),
      pipeline_(pipeline), holders_(std::move(holders)), store_(store)
{
    channel_.setTaskHandler([this](bridge::MethodCall call) { return handle(std::move(call)); });
}

QCoro::Task<bool> StatusBarChannel::flip(QString logSuffix)
{
    const bool paused = holders_.monitoringPaused->value();
    if (paused) {
        co_await pipeline_.start();
        Logger::info(tag, QStringLiteral("Monitoring resumed") + logSuffix);
    } else {
        pipeline_.stop();
        Logger::info(tag, QStringLiteral("Monitoring paused") + logSuffix);
    }
    holders_.monitoringPaused->set(!paused);
    co_return !paused;
}

QCoro::Task<bridge::MethodResult> StatusBarChannel::handle(bridge::MethodCall call)
{
    if (call.method == QLatin1String("toggleMonitoring")) {
        try {
            const bool paused = co_await flip(QString());
            co_return bridge::MethodResult::success(paused);
        } catch (const std::exception &e) {
            Logger::error(tag, QStringLiteral("toggleMonitoring failed"), QString::fromUtf8(e.what()));
            co_return bridge::MethodResult::error(QStringLiteral("TOGGLE_FAILED"), QString::fromUtf8(e.what()));
        }
    }
    if (call.method == QLatin1String("monitoringStateChanged")) {
        holders_.monitoringPaused->set(call.arguments.toBool().value_or(false));
    } else if (call.method == QLatin1String("setDestinationBoard")) {
        const std::optional<QString> board = call.arguments.toString();
        holders_.currentBoard->set(board);
        holders_.destinationBoard->set(board);
        try {
            if (board)
                store_.setString(PrefKeys::destinationBoardId, *board);
            else
                store_.remove(PrefKeys::destinationBoardId);
        } catch (const std::exception &e) {
            Logger::error(tag, QStringLiteral("setDestinationBoard failed"), QString::fromUtf8(e.what()));
        }
    } else if (call.method == QLatin1String("refreshDashboard")) {
        emit refreshDashboardRequested();
    }
    co_return bridge::MethodResult::success();
}

QCoro::Task<bool> StatusBarChannel::toggle()
{
    const bool paused = co_await flip(QStringLiteral(" (dashboard)"));
    try {
        co_await syncMonitoringState(paused);
    } catch (const HostCallError &) {
        // The tray icon catches up at the next toggle; capture itself has already switched.
    }
    co_return paused;
}

QCoro::Task<> StatusBarChannel::syncMonitoringState(bool paused)
{
    co_await HostCall::call(channel_.messenger(), QStringLiteral("statusbar"), QStringLiteral("syncMonitoringState"), paused);
}

QCoro::Task<> StatusBarChannel::refreshPanel()
{
    co_await HostCall::call(channel_.messenger(), QStringLiteral("statusbar"), QStringLiteral("refreshPanel"));
}

QCoro::Task<> StatusBarChannel::enableQuickShare()
{
    co_await HostCall::call(channel_.messenger(), QStringLiteral("clipboard"), QStringLiteral("enableQuickShare"));
}

QCoro::Task<> StatusBarChannel::disableQuickShare()
{
    co_await HostCall::call(channel_.messenger(), QStringLiteral("clipboard"), QStringLiteral("disableQuickShare"));
}

QCoro::Task<> StatusBarChannel::setQuickShareHotkey(const Hotkey &hotkey)
{
    co_await HostCall::call(channel_.messenger(), QStringLiteral("clipboard"), QStringLiteral("setQuickShareHotkey"),
                            hotkey.toValue());
}

QCoro::Task<> StatusBarChannel::notifyPanelDestination(std::optional<QString> boardId)
{
    // Built before the call: a conditional expression inside a co_await argument is miscompiled by GCC 12.
    bridge::Value argument;
    if (boardId)
        argument = *boardId;
    co_await HostCall::call(channel_.messenger(), QStringLiteral("statusbar"), QStringLiteral("notifyPanelDestination"),
                            argument);
}
