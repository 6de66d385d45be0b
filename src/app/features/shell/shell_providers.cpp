/*
 * Defines the shell's providers: five settable holders with empty or false defaults, and the
 * services behind capture. When the scope's parent is a bridge::Engine, the OG and monitor
 * services are that engine's instances; otherwise the provider builds its own. The pipeline's and
 * status channel's deleters capture the providers' values they depend on, so those stay alive as
 * long as the object does.
 */
#include "features/shell/shell_providers.h"

#include "bridge/engine.h"
#include "data/local/providers.h"
#include "features/settings/settings_providers.h"
#include "features/sync/icloud_sync_service.h"

#include <QPointer>

namespace {

bridge::Engine *engineOf(state::Scope &scope)
{
    // Null when the parent is not an Engine, which selects the self-built services below.
    return qobject_cast<bridge::Engine *>(scope.parent());
}

} // namespace

const state::Provider<state::Settable<OptionalBoardId>> currentBoardProvider =
    state::settable<OptionalBoardId>("currentBoardProvider", std::nullopt);
const state::Provider<state::Settable<OptionalBoardId>> destinationBoardIdProvider =
    state::settable<OptionalBoardId>("destinationBoardIdProvider", std::nullopt);
const state::Provider<state::Settable<OptionalBoardId>> boardViewSwitchProvider =
    state::settable<OptionalBoardId>("boardViewSwitchProvider", std::nullopt);
const state::Provider<state::Settable<bool>> monitoringStateProvider = state::settable<bool>("monitoringStateProvider", false);
const state::Provider<state::Settable<bool>> mainWindowResizingProvider =
    state::settable<bool>("mainWindowResizingProvider", false);

const state::Provider<OgService> ogServiceProvider{"ogServiceProvider", [](state::Scope &s) {
    if (auto *engine = engineOf(s))
        return state::unowned(OgService::instance(*engine));
    return std::make_shared<OgService>();
}};

const state::Provider<ClipboardMonitorService> clipboardMonitorProvider{"clipboardMonitorProvider", [](state::Scope &s) {
    // The engine keeps its own monitor, so this deleter only disposes it and does not delete it.
    auto dispose = [](ClipboardMonitorService *monitor) { monitor->dispose(); };
    if (auto *engine = engineOf(s))
        return std::shared_ptr<ClipboardMonitorService>(ClipboardMonitorService::instance(*engine), dispose);
    // A monitor built here talks to the host messenger and is both disposed and deleted when the
    // last reference goes.
    auto *own = new ClipboardMonitorService(s.get(hostMessengerProvider).get());
    return std::shared_ptr<ClipboardMonitorService>(own, [](ClipboardMonitorService *monitor) {
        monitor->dispose();
        delete monitor;
    });
}};

const state::Provider<ClipboardPipeline> clipboardPipelineProvider{"clipboardPipelineProvider", [](state::Scope &s) {
    auto monitor = s.get(clipboardMonitorProvider);
    auto currentBoard = s.get(currentBoardProvider);
    auto og = s.get(ogServiceProvider);
    auto analytics = s.get(analyticsServiceProvider);
    auto *pipeline = new ClipboardPipeline(*monitor, *s.get(clipboardDaoProvider),
                                           [currentBoard] { return currentBoard->value(); }, *analytics, *og);
    pipeline->setCloudUploader([messenger = QPointer(s.get(hostMessengerProvider).get())](const ClipboardItem &item) {
        // Each item gets a temporary sync service whose upload task is started and not awaited;
        // the QPointer turns a destroyed messenger into null.
        ICloudSyncService(messenger).uploadItem(item);
    });
    // The pipeline keeps what it uses alive; its end stops capture.
    return std::shared_ptr<ClipboardPipeline>(pipeline, [monitor, og, analytics](ClipboardPipeline *p) {
        p->dispose();
        delete p;
    });
}};

const state::Provider<StatusBarChannel> statusBarChannelProvider{"statusBarChannelProvider", [](state::Scope &s) {
    auto pipeline = s.get(clipboardPipelineProvider);
    StatusBarChannel::Holders holders{s.get(monitoringStateProvider), s.get(currentBoardProvider),
                                      s.get(destinationBoardIdProvider)};
    auto *channel = new StatusBarChannel(s.get(hostMessengerProvider).get(), *pipeline, holders,
                                         *s.get(preferencesStoreProvider));
    // The pipeline is captured only so it outlives the channel, which holds a reference to it.
    return std::shared_ptr<StatusBarChannel>(channel, [pipeline](StatusBarChannel *c) { delete c; });
}};
