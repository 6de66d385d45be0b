/*
 * Builds the host for the app: first the main engine and its window, then the panel engine, whose
 * window is made on demand. After that come the host channel objects on both engines' messengers,
 * and last the wiring between them. The App entries run only after every channel is in place. The
 * remaining methods either forward to the status bar's panel presenter and the quick search host,
 * or send one-off calls on temporary method channels.
 */
#include "MainWindow.h"

#include "ClipboardChannel.h"
#include "CloudSyncChannel.h"
#include "LaunchAtLoginChannel.h"
#include "PanelWindowPresenter.h"
#include "QuickSearchHost.h"
#include "ScreenshotWatcherChannel.h"
#include "StatusBarController.h"

#include "bridge/method_channel.h"
#include "bridge/wire_names.h"

#include <QQuickWindow>

MainWindow::MainWindow(const AppEntries &entries, QObject *parent) : QObject(parent)
{
    // The main window exists from the start, unlike the panel's.
    main_ = std::make_unique<EngineHost>(QStringLiteral("main"), std::make_unique<QQuickWindow>());
    main_->window()->setTitle(QStringLiteral("Copyloom"));
    clipboard_ = std::make_unique<ClipboardChannel>(main_->engine().messenger());

    releaseResourcesWhenHidden(main_->window());

    // The panel window: frameless, above other windows, made only when the panel is first shown.
    panel_ = std::make_unique<EngineHost>(QStringLiteral("panel"), [] {
        auto panelWindow = std::make_unique<QQuickWindow>();
        panelWindow->setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
        panelWindow->setColor(Qt::transparent);
        panelWindow->setTitle(QStringLiteral("Copyloom Panel"));
        return panelWindow;
    });
    // The hook is set before anything asks for the panel window, so that window also gives back
    // its resources when hidden.
    panel_->windowMade = [](QQuickWindow *window) { releaseResourcesWhenHidden(window); };
    clipboard_->registerPanelMessenger(panel_->engine().messenger());
    clipboard_->onPasteboardChanged = [this] { refreshPanel(); };
    launchAtLogin_ = std::make_unique<LaunchAtLoginChannel>(main_->engine().messenger());
    screenshotWatcher_ = std::make_unique<ScreenshotWatcherChannel>(main_->engine().messenger(), clipboard_.get());
    cloudSync_ = std::make_unique<CloudSyncChannel>(main_->engine().messenger());
    cloudSync_->registerMessenger(panel_->engine().messenger());

    // The status bar presents the panel's window, so it is made here, with the tray.
    statusBar_ = std::make_unique<StatusBarController>(panel_->ensureWindow(), main_->engine().messenger(),
                                                       panel_->engine().messenger());
    // The status bar is made before the lambdas below use it, and those lambdas call it without a
    // check.
    statusBar_->onOpenMainWindow = [this] { bringToFront(); };
    clipboard_->onQuickShareTrigger = [this] { statusBar_->panelWindow().showQuickSharePanel(); };
    quickSearch_ = std::make_unique<QuickSearchHost>(main_->engine().messenger(), clipboard_.get());
    quickSearch_->registerPanelMessenger(panel_->engine().messenger());
    quickSearch_->onTrigger = [this] { statusBar_->panelWindow().showQuickSearchOverlay(); };
    quickSearch_->onDismiss = [this] { statusBar_->panelWindow().dismissQuickSearch(); };
    // This lambda checks quickSearch_ itself instead of relying on it being set.
    statusBar_->panelWindow().onQuickSearchKeyboardSettled = [this] {
        if (quickSearch_)
            quickSearch_->releaseHeldKeys();
    };
    quickSearch_->onSurfaceLayout = [this](double width, double height, double top) {
        statusBar_->panelWindow().updateQuickSearchOverlaySurface(width, height, top);
    };

    // Each entry is optional, and a missing one leaves that engine without App code running in it.
    if (entries.runMain)
        entries.runMain(main_->engine());
    if (entries.runPanel)
        entries.runPanel(panel_->engine());
}

// Members go in reverse order of declaration: the channel objects are destroyed first, then the
// panel host, and the main host last, so no channel outlives the messenger it serves.
MainWindow::~MainWindow() = default;

void MainWindow::releaseResourcesWhenHidden(QQuickWindow *window)
{
    // A hidden window gives its scene graph and graphics resources back; showing it rebuilds them.
    window->setPersistentSceneGraph(false);
    window->setPersistentGraphics(false);
    // The window is captured as a QWindow pointer so that the qobject_cast can tell when it is no
    // longer a QQuickWindow.
    connect(window, &QWindow::visibleChanged, window, [w = static_cast<QWindow *>(window)](bool visible) {
        // A window being destroyed is hidden by ~QWindow, when it is no longer a QQuickWindow.
        if (auto *quick = qobject_cast<QQuickWindow *>(w); quick && !visible)
            quick->releaseResources();
    });
}

QQuickWindow *MainWindow::panelWindow()
{
    return panel_->ensureWindow();
}

void MainWindow::bringToFront()
{
    QQuickWindow *w = window();
    // Only the minimized bit is cleared; maximized or full-screen states are kept.
    w->setWindowStates(w->windowStates() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->requestActivate();
}

void MainWindow::refreshLists()
{
    // The channel is a temporary and no reply is awaited, so nothing has to outlive this call.
    bridge::MethodChannel(mainEngine().messenger(), bridge::Messenger::Side::Host, bridge::Channels::statusbar)
        .invokeMethod(bridge::Methods::StatusBar::refreshDashboard);
    refreshPanel();
}

void MainWindow::reloadSync()
{
    cloudSync_->reload();
}

void MainWindow::refreshPanel()
{
    bridge::MethodChannel(panelEngine().messenger(), bridge::Messenger::Side::Host, bridge::Channels::panel)
        .invokeMethod(bridge::Methods::Panel::refresh);
}

void MainWindow::copyClip(const QString &id, std::function<void(const QString &error)> done)
{
    // The shared pointer is captured by the reply callback, which keeps the channel alive until
    // the answer comes.
    auto channel = std::make_shared<bridge::MethodChannel>(mainEngine().messenger(), bridge::Messenger::Side::Host,
                                                          bridge::Channels::commands);
    channel->invokeMethod(bridge::Methods::Commands::copyItem, id, [channel, done = std::move(done)](const bridge::MethodResult &result) {
        // A result that is neither success nor error means no handler answered on the commands
        // channel yet.
        if (result.isSuccess())
            done({});
        else if (result.isError())
            done(result.message);
        else
            done(QStringLiteral("the app has not finished starting"));
    });
}

void MainWindow::togglePanel()
{
    // All three presentations go through the status bar's panel presenter, so they share its
    // state.
    statusBar_->panelWindow().togglePanel();
}

void MainWindow::showQuickPaste()
{
    quickSearch_->trigger();
}

void MainWindow::showQuickShare()
{
    statusBar_->panelWindow().showQuickSharePanel();
}
