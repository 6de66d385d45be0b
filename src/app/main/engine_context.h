#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

namespace bridge {
class Engine;
class Messenger;
}
class AnalyticsSink;
class AppDatabase;
class AuthNotifier;
class ClipLists;
class ClipboardMonitorService;
class ClipboardPipeline;
class CodeHighlighter;
class ColorSchemeWatcher;
class EngineState;
class OgService;
class Preferences;
class PreferencesStore;
class QQmlEngine;
class RevealedSensitiveItemIdsNotifier;
class SecretStore;
class SecurityContext;
class StatusBarChannel;
class Theme;

// Everything one engine's services share: its preferences, database connection, usage events,
// link previews, host channels, state, look, PIN state and capture pipeline. The engine owns it;
// services receive what they need from it through their constructors, and QML reaches its
// Preferences, EngineState, Theme and SecurityContext as the engine's singletons. Tests build one
// over their own file, database and fakes.
class EngineContext : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        Services();
        ~Services();
        Services(Services &&) noexcept;
        Services &operator=(Services &&) noexcept;

        std::unique_ptr<PreferencesStore> store;
        std::unique_ptr<AppDatabase> database;
        // Made over the store; the real service sends usage events, tests pass a recorder.
        std::unique_ptr<AnalyticsSink> analytics;
        std::unique_ptr<OgService> linkPreviews;
        // The desktop's colour scheme for the "system" theme; none: the theme is light for it.
        std::unique_ptr<ColorSchemeWatcher> desktopColorScheme;
        // Where the PIN lives; none: the user's secret store.
        std::unique_ptr<SecretStore> secrets;
    };

    // messenger: the engine's host channels. qml: where the singletons are provided (may be null).
    EngineContext(Services services, bridge::Messenger *messenger, QQmlEngine *qml, QObject *parent = nullptr);
    ~EngineContext() override;

    // The user's own preferences file, database and secret store, with the real usage-event service
    // and the desktop's colour scheme.
    static Services userServices();
    // Makes the engine's context and hands it to the engine.
    static EngineContext &install(bridge::Engine &engine, Services services);
    // The engine's context; null before install.
    static EngineContext *of(bridge::Engine &engine);

    PreferencesStore &store() const { return *store_; }
    AppDatabase &database() const { return *database_; }
    AnalyticsSink &analytics() const { return *analytics_; }
    OgService &linkPreviews() const { return *linkPreviews_; }
    bridge::Messenger *messenger() const { return messenger_; }
    Preferences &preferences() const { return *preferences_; }
    EngineState &state() const { return *state_; }
    ClipLists &lists() const { return *lists_; }
    // Follows the preferences' theme mode and font scale.
    Theme &theme() const { return *theme_; }
    // The clips shown unmasked; empty at every start.
    RevealedSensitiveItemIdsNotifier &revealedSensitiveItemIds() const { return *revealed_; }
    // Made on first use; it starts reading the stored PIN values then.
    AuthNotifier &auth();
    // What the security screens and gates reach the PIN state, the revealed clips and the usage
    // events through; made on first use.
    SecurityContext &security();

    // Made on first use: reading the monitor installs App's end of the clipboard channel, reading
    // the status bar channel installs its handler. Capture starts only with pipeline().start().
    ClipboardMonitorService &monitor();
    ClipboardPipeline &pipeline();
    StatusBarChannel &statusBar();

private:
    // Shared with the PIN service, whose secret-store reads may outlive the engine.
    std::shared_ptr<PreferencesStore> store_;
    std::shared_ptr<AnalyticsSink> analytics_;
    std::unique_ptr<AppDatabase> database_;
    std::unique_ptr<OgService> linkPreviews_;
    QPointer<bridge::Messenger> messenger_;
    std::unique_ptr<Preferences> preferences_;
    std::unique_ptr<EngineState> state_;
    std::unique_ptr<ClipLists> lists_;
    std::unique_ptr<ColorSchemeWatcher> desktopColorScheme_;
    std::unique_ptr<Theme> theme_;
    std::unique_ptr<CodeHighlighter> highlighter_; // the code views'
    std::unique_ptr<SecretStore> secrets_;
    std::shared_ptr<RevealedSensitiveItemIdsNotifier> revealed_;
    std::shared_ptr<AuthNotifier> auth_;
    std::unique_ptr<SecurityContext> security_;
    std::unique_ptr<ClipboardMonitorService> monitor_;
    std::unique_ptr<ClipboardPipeline> pipeline_;
    std::unique_ptr<StatusBarChannel> statusBar_;
};
