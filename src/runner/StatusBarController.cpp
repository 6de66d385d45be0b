/*
 * Routes messages between the status-bar channel on the main engine's messenger and the panel
 * channel on the panel engine's messenger, and drives the tray icon and the panel window from
 * them. Calls from either side are dispatched by method name in handleStatusBarCall and
 * handlePanelCall. Unknown names answer notImplemented, and the others answer success after
 * acting. The paused flag lives in monitoringPaused_; each change is mirrored into the tray and
 * pushed to the panel, whether it comes from the tray menu, the panel or the main engine. The
 * appearance mode set by the main engine is kept for isDarkAppearance.
 */
#include "StatusBarController.h"

#include "PanelDragChannel.h"
#include "PanelWindowPresenter.h"
#include "TrayIcon.h"
#include "bridge/wire_names.h"
#include "platform/NativeLog.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QQuickWindow>

using bridge::MethodResult;
using bridge::Value;
namespace Panel = bridge::Methods::Panel;
namespace StatusBar = bridge::Methods::StatusBar;

namespace {

// A string, or null for anything else (the wire form of "string or null").
Value stringOrNull(const Value &v)
{
    // Anything that is not a string, including an absent argument, becomes null, so receivers only
    // ever see a string or null.
    return v.isString() ? v : Value(nullptr);
}

} // namespace

// Members are built in declaration order, so panelChannel_ already exists when panelWindow_ is
// handed it.
StatusBarController::StatusBarController(QQuickWindow *panel, bridge::Messenger *mainMessenger,
                                         bridge::Messenger *panelMessenger, QObject *parent)
    : QObject(parent),
      statusBarChannel_(mainMessenger, bridge::Messenger::Side::Host, bridge::Channels::statusbar),
      panelChannel_(panelMessenger, bridge::Messenger::Side::Host, bridge::Channels::panel),
      panelWindow_(std::make_unique<PanelWindowPresenter>(panel, panelChannel_)),
      drag_(new PanelDragChannel(panel, panelMessenger, this))
{
    drag_->isDark = [this] { return isDarkAppearance(); };
    // Each time the drawer opens, it is sent the current paused flag, so the panel shows the state
    // held here.
    panelWindow_->onDrawerOpened = [this] { sendPanel(Panel::monitoringStateChanged, monitoringPaused_); };
    // The tray is made before the channel handlers are installed, because handlers reach tray_
    // through setMonitoringPaused.
    setupTray();
    setupChannels();
}

StatusBarController::~StatusBarController() = default;

bool StatusBarController::isDarkAppearance() const
{
    // An explicit "dark" or "light" wins. Any other value, including the empty string stored for
    // null, falls back to the desktop palette.
    if (appearance_ == QLatin1String("dark") || appearance_ == QLatin1String("light"))
        return appearance_ == QLatin1String("dark");
    // Lightness runs from 0 to 255, so a window colour of lightness 127 counts as dark and 128
    // counts as light.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

// Tray icon and menu

void StatusBarController::setupTray()
{
    tray_ = std::make_unique<TrayIcon>();
    tray_->onLeftClick = [this] { panelWindow_->togglePanel(); };
    tray_->onOpen = [this] {
        if (onOpenMainWindow)
            onOpenMainWindow();
    };
    tray_->onTogglePause = [this] { toggleMonitoringFromMenu(); };
    // When no onQuit handler is set, quitting from the menu ends the event loop directly.
    tray_->onQuit = [this] {
        if (onQuit)
            onQuit();
        else
            QCoreApplication::quit();
    };
    // The menu and the panel never show together.
    tray_->onMenuAboutToShow = [this] {
        if (panelWindow_->isPanelVisible())
            panelWindow_->closeImmediately();
    };
}

QSystemTrayIcon *StatusBarController::trayIcon() const
{
    return tray_->icon();
}

QMenu *StatusBarController::trayMenu() const
{
    return tray_->menu();
}

void StatusBarController::setMonitoringPaused(bool paused)
{
    monitoringPaused_ = paused;
    tray_->setPaused(paused);
}

void StatusBarController::toggleMonitoringFromMenu()
{
    // The reply may arrive after this object is destroyed. The QPointer is null by then, and the
    // callback does nothing.
    QPointer<StatusBarController> self(this);
    statusBarChannel_.invokeMethod(StatusBar::toggleMonitoring, {}, [self](const MethodResult &result) {
        // A failed call or an answer that is not a bool leaves the paused state as it was.
        if (!self || !result.isSuccess() || !result.value.isBool())
            return;
        self->setMonitoringPaused(*result.value.toBool());
        self->sendPanel(Panel::monitoringStateChanged, result.value);
    });
}

// Channels

void StatusBarController::setupChannels()
{
    statusBarChannel_.setMethodCallHandler([this](const bridge::MethodCall &call, bridge::MethodChannel::Responder respond) {
        handleStatusBarCall(call, respond);
    });
    panelChannel_.setMethodCallHandler([this](const bridge::MethodCall &call, bridge::MethodChannel::Responder respond) {
        handlePanelCall(call, respond);
    });
}

void StatusBarController::sendPanel(const QString &method, const Value &argument)
{
    panelChannel_.invokeMethod(method, argument);
}

void StatusBarController::sendStatusBar(const QString &method, const Value &argument)
{
    statusBarChannel_.invokeMethod(method, argument);
}

void StatusBarController::handleStatusBarCall(const bridge::MethodCall &call, const bridge::MethodChannel::Responder &respond)
{
    const QString &m = call.method;
    if (m == StatusBar::refreshPanel) {
        sendPanel(Panel::refresh);
    } else if (m == StatusBar::syncMonitoringState) {
        // A non-bool argument changes nothing, but the call is still answered with success.
        if (call.arguments.isBool()) {
            setMonitoringPaused(*call.arguments.toBool());
            sendPanel(Panel::monitoringStateChanged, call.arguments);
        }
    } else if (m == StatusBar::setAppearance) {
        // The panel engine draws its own look; the host keeps the mode for what it draws itself.
        const Value mode = stringOrNull(call.arguments);
        // A null mode is stored as an empty string, which isDarkAppearance treats as following the
        // desktop. The panel receives the null unchanged.
        appearance_ = mode.toString().value_or(QString());
        sendPanel(Panel::themeModeChanged, mode);
    } else if (m == StatusBar::setScreenSharingVisible) {
        // X11 lets every client read every window: there is nothing to hide windows from.
        static bool told = false;
        // std::exchange returns the old false only on the first call, so the line is logged at
        // most once per process. Every call is still answered with success.
        if (!std::exchange(told, true))
            nativeLog(QStringLiteral("StatusBar: hiding windows from screen sharing is not supported on X11"));
    } else if (m == StatusBar::notifyPanelDestination) {
        sendPanel(Panel::setDestinationBoard, stringOrNull(call.arguments));
    } else if (m == StatusBar::isTrayAvailable) {
        // This branch and the next answer on their own and return, which skips the shared success
        // reply at the end.
        respond(MethodResult::success(TrayIcon::isTrayAvailable()));
        return;
    } else {
        respond(MethodResult::notImplemented());
        return;
    }
    respond(MethodResult::success());
}

void StatusBarController::handlePanelCall(const bridge::MethodCall &call, const bridge::MethodChannel::Responder &respond)
{
    const QString &m = call.method;
    if (m == Panel::hidePanel) {
        panelWindow_->closePanel();
    } else if (m == Panel::openMainWindow) {
        if (onOpenMainWindow)
            onOpenMainWindow();
        panelWindow_->closePanel();
    } else if (m == Panel::toggleMonitoring) {
        // Answered once the main engine has answered.
        QPointer<StatusBarController> self(this);
        // respond is captured by value, so the panel's call stays open until the main engine
        // replies. The panel gets success even when the toggle failed or this object is gone; in
        // those cases only the state updates are skipped.
        statusBarChannel_.invokeMethod(StatusBar::toggleMonitoring, {}, [self, respond](const MethodResult &result) {
            if (self && result.isSuccess() && result.value.isBool()) {
                self->setMonitoringPaused(*result.value.toBool());
                self->sendPanel(Panel::monitoringStateChanged, result.value);
                // Unlike toggleMonitoringFromMenu, this path also reports the new state back to
                // the main engine.
                self->sendStatusBar(StatusBar::monitoringStateChanged, result.value);
            }
            respond(MethodResult::success());
        });
        return;
    } else if (m == Panel::refreshDashboard) {
        sendStatusBar(StatusBar::refreshDashboard);
    } else if (m == Panel::setDestinationBoard) {
        // The board passes to the main engine with the same string-or-null filtering used in the
        // other direction.
        sendStatusBar(StatusBar::setDestinationBoard, stringOrNull(call.arguments));
    } else if (m == Panel::dismissQuickSearch) {
        panelWindow_->dismissQuickSearch();
    } else if (m == Panel::makeKeyWindow) {
        panelWindow_->makeKeyWindow();
    } else if (m == Panel::resignKeyWindow) {
        panelWindow_->resignKeyWindow();
    } else {
        respond(MethodResult::notImplemented());
        return;
    }
    respond(MethodResult::success());
}
