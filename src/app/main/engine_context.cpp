/*
 * Builds and owns one engine's services. The constructor takes the persistent services from a
 * Services bundle, creates preferences, state, lists and the theme at once, and keeps the theme in
 * step with the preferences. The monitor, pipeline, status bar, auth and security objects are
 * created lazily on first access, and each accessor calls the one it depends on: the pipeline the
 * monitor, the status bar the pipeline, security auth. install hands the context to an engine and
 * of reads it back. The destructor stops capture before the objects capture writes to are
 * destroyed.
 */
#include "main/engine_context.h"

#include "bridge/engine.h"
#include "bridge/preferences_location.h"
#include "core/controls/color_scheme_watcher.h"
#include "core/controls/theme.h"
#include "core/highlight/code_highlighter.h"
#include "core/preferences/preferences_store.h"
#include "core/qml/engine_singletons.h"
#include "core/state/engine_state.h"
#include "data/local/app_database.h"
#include "data/local/clip_lists.h"
#include "data/local/store_listeners.h"
#include "features/analytics/analytics_service.h"
#include "features/clipboard/services/clipboard_monitor_service.h"
#include "features/clipboard/services/clipboard_pipeline.h"
#include "features/clipboard/services/og_service.h"
#include "features/security/auth_notifier.h"
#include "features/security/revealed_sensitive_item_ids_notifier.h"
#include "features/security/secret_store.h"
#include "features/security/security_context.h"
#include "features/settings/preferences.h"
#include "features/shell/services/status_bar_channel.h"
#include "features/sync/icloud_sync_service.h"

EngineContext::Services::Services() = default;
EngineContext::Services::~Services() = default;
EngineContext::Services::Services(Services &&) noexcept = default;
EngineContext::Services &EngineContext::Services::operator=(Services &&) noexcept = default;

// Link previews and secrets fall back to default instances when the bundle has none. The store,
// analytics and database are dereferenced without such a check, so the bundle must supply them.
EngineContext::EngineContext(Services services, bridge::Messenger *messenger, QQmlEngine *qml, QObject *parent)
    : QObject(parent),
      store_(std::move(services.store)),
      analytics_(std::move(services.analytics)),
      database_(std::move(services.database)),
      linkPreviews_(services.linkPreviews ? std::move(services.linkPreviews) : std::make_unique<OgService>()),
      messenger_(messenger),
      preferences_(std::make_unique<Preferences>(*store_, messenger, *analytics_)),
      state_(std::make_unique<EngineState>()),
      lists_(std::make_unique<ClipLists>(*database_)),
      desktopColorScheme_(std::move(services.desktopColorScheme)),
      theme_(std::make_unique<Theme>(desktopColorScheme_.get())),
      highlighter_(std::make_unique<CodeHighlighter>()),
      secrets_(services.secrets ? std::move(services.secrets) : std::make_unique<SecretStore>()),
      revealed_(std::make_shared<RevealedSensitiveItemIdsNotifier>())
{
    // The usage events the stores record go to the engine's sink.
    database_->setAnalytics(analytics_);

    Theme *theme = theme_.get();
    Preferences *preferences = preferences_.get();
    // The theme takes the current values now and then follows each change. The theme is the
    // connections' context, so they end when it is destroyed.
    theme->setMode(preferences->themeMode());
    theme->setFontScale(preferences->fontScale());
    connect(preferences, &Preferences::themeModeChanged, theme, [theme, preferences] { theme->setMode(preferences->themeMode()); });
    connect(preferences, &Preferences::fontScaleChanged, theme, [theme, preferences] { theme->setFontScale(preferences->fontScale()); });

    // Without a QML engine nothing is registered for QML.
    if (qml) {
        EngineSingletons::provide(qml, preferences);
        EngineSingletons::provide(qml, state_.get());
        EngineSingletons::provide(qml, theme);
        EngineSingletons::provide(qml, highlighter_.get());
    }
}

// The status bar goes first because it was built on the pipeline. The pipeline is disposed and
// released before the monitor it was built on is disposed. The monitor itself is freed with the
// other members.
EngineContext::~EngineContext()
{
    // Capture stops before what it writes to goes.
    statusBar_.reset();
    if (pipeline_)
        pipeline_->dispose();
    pipeline_.reset();
    if (monitor_)
        monitor_->dispose();
}

// The bundle for the user's own data: the preferences file, the default database path, and
// analytics built on that preferences store.
EngineContext::Services EngineContext::userServices()
{
    Services services;
    services.store = std::make_unique<PreferencesStore>(bridge::preferencesFilePath());
    services.analytics = std::make_unique<AnalyticsService>(*services.store);
    services.database = std::make_unique<AppDatabase>(AppDatabase::defaultPath());
    services.linkPreviews = std::make_unique<OgService>();
    services.desktopColorScheme = std::make_unique<ColorSchemeWatcher>();
    services.secrets = std::make_unique<SecretStore>();
    return services;
}

EngineContext &EngineContext::install(bridge::Engine &engine, Services services)
{
    // The reference is taken before ownership moves to the engine, so the returned reference
    // points at the context the engine now holds.
    auto context = std::make_unique<EngineContext>(std::move(services), engine.messenger(), engine.qmlEngine());
    EngineContext &installed = *context;
    engine.setContext(std::move(context));
    return installed;
}

EngineContext *EngineContext::of(bridge::Engine &engine)
{
    // Null when the engine holds no context or holds one of another type.
    return qobject_cast<EngineContext *>(engine.context());
}

ClipboardMonitorService &EngineContext::monitor()
{
    // Created on the first call and reused afterwards.
    if (!monitor_)
        monitor_ = std::make_unique<ClipboardMonitorService>(messenger_);
    return *monitor_;
}

ClipboardPipeline &EngineContext::pipeline()
{
    if (!pipeline_) {
        EngineState *state = state_.get();
        // The board is read through the lambda each time it is called, so a later board change
        // applies to clips captured after it.
        pipeline_ = std::make_unique<ClipboardPipeline>(monitor(), database_->clipboardDao(),
                                                        [state] { return state->currentBoard(); }, *analytics_, *linkPreviews_);
        // Each clip passed to the uploader starts an upload that is not awaited. The lambda holds
        // its own copy of the messenger pointer.
        pipeline_->setCloudUploader([messenger = messenger_](const ClipboardItem &item) {
            ICloudSyncService(messenger).uploadItem(item);
        });
    }
    return *pipeline_;
}

StatusBarChannel &EngineContext::statusBar()
{
    // Building the status bar also builds the pipeline and, through it, the monitor.
    if (!statusBar_)
        statusBar_ = std::make_unique<StatusBarChannel>(messenger_, pipeline(), *state_, *preferences_);
    return *statusBar_;
}

AuthNotifier &EngineContext::auth()
{
    if (!auth_)
        auth_ = std::make_shared<AuthNotifier>(std::make_shared<const PinService>(*secrets_, store_, analytics_));
    return *auth_;
}

SecurityContext &EngineContext::security()
{
    if (!security_) {
        // Called only so that auth_ is set before it is shared with the security context.
        auth();
        security_ = std::make_unique<SecurityContext>(auth_, revealed_, *analytics_);
    }
    return *security_;
}
