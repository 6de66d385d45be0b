#pragma once

#include "core/state/scope.h"
#include "features/clipboard/services/clipboard_monitor_service.h"
#include "features/clipboard/services/clipboard_pipeline.h"
#include "features/clipboard/services/og_service.h"
#include "features/shell/services/status_bar_channel.h"

#include <QString>

#include <optional>

using OptionalBoardId = std::optional<QString>;

// The board new captures are filed into (main engine) or the viewed board (panel engine).
extern const state::Provider<state::Settable<OptionalBoardId>> currentBoardProvider;
// The destination board as the board selector and the panel header show it.
extern const state::Provider<state::Settable<OptionalBoardId>> destinationBoardIdProvider;
// A request to the dashboard to switch its view to a board.
extern const state::Provider<state::Settable<OptionalBoardId>> boardViewSwitchProvider;
// True while capture is paused.
extern const state::Provider<state::Settable<bool>> monitoringStateProvider;
extern const state::Provider<state::Settable<bool>> mainWindowResizingProvider;

extern const state::Provider<OgService> ogServiceProvider;
// The engine's monitor service; disposing the scope closes its event stream.
extern const state::Provider<ClipboardMonitorService> clipboardMonitorProvider;
extern const state::Provider<ClipboardPipeline> clipboardPipelineProvider;
// Reading it registers the handler of the status bar channel; the scope's end removes it.
extern const state::Provider<StatusBarChannel> statusBarChannelProvider;
