/*
 * Serves the host's status-bar calls and sends the app's own notices back. Pausing and resuming
 * both go through flip, which drives the capture pipeline first and only then records the new
 * state in EngineState. The host's toggleMonitoring and the dashboard's toggle share it, and
 * toggle also reports the result to the host. Outgoing notices are plain HostCall calls on the
 * statusbar or clipboard channel.
 */
#include "features/shell/services/status_bar_channel.h"

#include "bridge/wire_names.h"
#include "core/host/host_call.h"
#include "core/state/engine_state.h"
#include "core/utils/logger.h"
#include "features/clipboard/services/clipboard_pipeline.h"
#include "features/settings/hotkey.h"
#include "features/settings/preferences.h"

namespace {
const QString tag = QStringLiteral("StatusBar");
} // namespace

StatusBarChannel::StatusBarChannel(bridge::Messenger *messenger, ClipboardPipeline &pipeline, EngineState &state,
                                   Preferences &preferences, QObject *parent)
    : QObject(parent),
      channel_(messenger, bridge::Messenger::Side::App, bridge::Channels::statusbar),
      pipeline_(pipeline), state_(state), preferences_(preferences)
{
    channel_.setTaskHandler([this](bridge::MethodCall call) { return handle(std::move(call)); });
}

// The paused flag in EngineState decides the direction: true resumes, false pauses.
QCoro::Task<bool> StatusBarChannel::flip(QString logSuffix)
{
    const bool paused = state_.capturePaused();
    if (paused) {
        // Awaited, so if starting throws, the exception leaves before setCapturePaused runs and
        // the flag stays as it was.
        co_await pipeline_.start();
        Logger::info(tag, QStringLiteral("Monitoring resumed") + logSuffix);
    } else {
        pipeline_.stop();
        Logger::info(tag, QStringLiteral("Monitoring paused") + logSuffix);
    }
    state_.setCapturePaused(!paused);
    // Example: paused was true, so capture restarts, the flag becomes false, and false is
    // returned.
    co_return !paused;
}

QCoro::Task<bridge::MethodResult> StatusBarChannel::handle(bridge::MethodCall call)
{
    if (call.method == bridge::Methods::StatusBar::toggleMonitoring) {
        try {
            // A failure inside flip reaches the host as TOGGLE_FAILED with the exception text,
            // after being logged.
            const bool paused = co_await flip(QString());
            co_return bridge::MethodResult::success(paused);
        } catch (const std::exception &e) {
            Logger::error(tag, QStringLiteral("toggleMonitoring failed"), QString::fromUtf8(e.what()));
            co_return bridge::MethodResult::error(QStringLiteral("TOGGLE_FAILED"), QString::fromUtf8(e.what()));
        }
    }
    if (call.method == bridge::Methods::StatusBar::monitoringStateChanged) {
        // Only records the host's report; the pipeline is neither started nor stopped here. A
        // non-bool argument counts as not paused.
        state_.setCapturePaused(call.arguments.toBool().value_or(false));
    } else if (call.method == bridge::Methods::StatusBar::setDestinationBoard) {
        // A non-string argument means no board, and the current and destination boards both take
        // the same value.
        const std::optional<QString> board = call.arguments.toString();
        state_.setCurrentBoard(board);
        state_.setDestinationBoard(board);
        try {
            preferences_.setDestinationBoardId(board);
        } catch (const std::exception &e) {
            // A preference write that fails is only logged: the call still answers success, with
            // the in-memory state already changed.
            Logger::error(tag, QStringLiteral("setDestinationBoard failed"), QString::fromUtf8(e.what()));
        }
    } else if (call.method == bridge::Methods::StatusBar::refreshDashboard) {
        emit refreshDashboardRequested();
    }
    // Every method other than toggleMonitoring gets an empty success here, including names not
    // handled above.
    co_return bridge::MethodResult::success();
}

QCoro::Task<bool> StatusBarChannel::toggle()
{
    const bool paused = co_await flip(QStringLiteral(" (dashboard)"));
    try {
        // Only a HostCallError from the notice is swallowed; an exception from flip itself
        // propagates to the dashboard.
        co_await syncMonitoringState(paused);
    } catch (const HostCallError &) {
        // The tray icon catches up at the next toggle; capture itself has already switched.
    }
    co_return paused;
}

QCoro::Task<> StatusBarChannel::syncMonitoringState(bool paused)
{
    co_await HostCall::call(channel_.messenger(), bridge::Channels::statusbar, bridge::Methods::StatusBar::syncMonitoringState, paused);
}

QCoro::Task<> StatusBarChannel::refreshPanel()
{
    co_await HostCall::call(channel_.messenger(), bridge::Channels::statusbar, bridge::Methods::StatusBar::refreshPanel);
}

QCoro::Task<> StatusBarChannel::enableQuickShare()
{
    co_await HostCall::call(channel_.messenger(), bridge::Channels::clipboard, bridge::Methods::Clipboard::enableQuickShare);
}

QCoro::Task<> StatusBarChannel::disableQuickShare()
{
    co_await HostCall::call(channel_.messenger(), bridge::Channels::clipboard, bridge::Methods::Clipboard::disableQuickShare);
}

QCoro::Task<> StatusBarChannel::setQuickShareHotkey(const Hotkey &hotkey)
{
    co_await HostCall::call(channel_.messenger(), bridge::Channels::clipboard, bridge::Methods::Clipboard::setQuickShareHotkey,
                            hotkey.toValue());
}

QCoro::Task<> StatusBarChannel::notifyPanelDestination(std::optional<QString> boardId)
{
    // Built before the call: a conditional expression inside a co_await argument is miscompiled by GCC 12.
    bridge::Value argument;
    if (boardId)
        argument = *boardId;
    co_await HostCall::call(channel_.messenger(), bridge::Channels::statusbar, bridge::Methods::StatusBar::notifyPanelDestination,
                            argument);
}
