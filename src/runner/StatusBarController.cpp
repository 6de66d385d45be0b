#include "StatusBarController.h"

#include "PanelDragChannel.h"
#include "TrayIcon.h"
#include "bridge/wire_names.h"
#include "platform/NativeLog.h"
#include "platform/x11/PasteHelper.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11PointerMonitor.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

using bridge::MethodResult;
using bridge::Value;

namespace {

constexpr int surfaceCornerRadius = 28;
// The overlay fades in this long after it was framed, once the panel engine has drawn it.
constexpr int overlayRevealDelayMs = 80;

QScreen *panelScreen()
{
    return QGuiApplication::primaryScreen();
}

xcb_window_t activeWindow()
{
    xcb_connection_t *c = X11Connection::connection();
    return X11Connection::windowProperty(X11Connection::rootWindow(c), "_NET_ACTIVE_WINDOW", c).value_or(XCB_NONE);
}

// A string, or null for anything else (the wire form of "string or null").
Value stringOrNull(const Value &v)
{
    return v.isString() ? v : Value(nullptr);
}

} // namespace

StatusBarController::StatusBarController(QQuickWindow *panel, bridge::Messenger *mainMessenger,
                                         bridge::Messenger *panelMessenger, QObject *parent)
    : QObject(parent),
      panel_(panel),
      statusBarChannel_(mainMessenger, bridge::Messenger::Side::Host, bridge::Channels::statusbar),
      panelChannel_(panelMessenger, bridge::Messenger::Side::Host, bridge::Channels::panel),
      pointerMonitor_(new X11PointerMonitor(this)),
      slide_(new QPropertyAnimation(panel, "x", this)),
      fadeIn_(new QPropertyAnimation(panel, "opacity", this)),
      drag_(new PanelDragChannel(panel, panelMessenger, this))
{
    drag_->isDark = [this] { return isDarkAppearance(); };
    fadeIn_->setDuration(fadeInDurationMs);
    fadeIn_->setStartValue(0.0);
    fadeIn_->setEndValue(1.0);
    // The panel never takes the keyboard unless it is shown for typing (Quick Paste) or asks for it.
    panel_->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    connect(slide_, &QPropertyAnimation::finished, this, [this] {
        if (closing_)
            finishClose();
        else
            watchOutsideClicks(true);
    });
    connect(pointerMonitor_, &X11PointerMonitor::pressedOutside, this, [this] {
        if (!isPanelVisible())
            return;
        if (quickSearchMode_)
            dismissQuickSearch();
        else
            closePanel();
    });
    // Quick Paste closes when it loses the keyboard; the drawer stays (an outside click closes it).
    connect(panel_, &QWindow::activeChanged, this, [this] {
        if (panel_->isActive()) {
            panelWasActive_ = true;
        } else if (panelWasActive_) {
            panelWasActive_ = false;
            if (quickSearchMode_)
                dismissQuickSearch();
        }
    });
    setupTray();
    setupChannels();
}

StatusBarController::~StatusBarController() = default;

// Frames

QRect StatusBarController::drawerFrame(const QRect &available)
{
    return {available.right() + 1 - drawerWidth, available.top(), drawerWidth, available.height()};
}

QRect StatusBarController::quickSearchFrame(const QRect &full, const QRect &available)
{
    const int width = std::clamp(available.width() - 80, 320, 980);
    const int height = std::clamp(available.height() - 80, 420, 580);
    return {full.center().x() + 1 - width / 2, available.top() + 20, width, height};
}

QRect StatusBarController::quickShareFrame(const QRect &full, const QRect &available)
{
    return {full.center().x() + 1 - 210, available.bottom() + 1 - 24 - 380, 420, 380};
}

QRect StatusBarController::surfaceRect(const QSize &window, double width, double height, double top)
{
    width = std::max(width, 0.0);
    height = std::max(height, 0.0);
    top = std::max(top, 0.0);
    const double w = std::min(std::max(window.width() - 32.0, 0.0), width);
    const double h = std::min(std::max(window.height() - top, 0.0), height);
    const double x = std::max((window.width() - w) / 2, 0.0);
    return QRectF(x, std::min(top, double(window.height())), w, h).toRect();
}

bool StatusBarController::isCompositing()
{
    xcb_connection_t *c = X11Connection::connection();
    if (!c)
        return true; // not X11: the compositor is the display server itself
    const xcb_atom_t selection = X11Connection::atom("_NET_WM_CM_S0", c);
    xcb_get_selection_owner_reply_t *reply = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    const bool owned = reply && reply->owner != XCB_NONE;
    std::free(reply);
    return owned;
}

bool StatusBarController::isDarkAppearance() const
{
    if (appearance_ == QLatin1String("dark") || appearance_ == QLatin1String("light"))
        return appearance_ == QLatin1String("dark");
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

bool StatusBarController::isPanelVisible() const
{
    return panel_->isVisible();
}

bool StatusBarController::isWatchingOutsideClicks() const
{
    return pointerMonitor_->isRunning();
}

// Tray icon and menu

void StatusBarController::setupTray()
{
    tray_ = std::make_unique<TrayIcon>();
    tray_->onLeftClick = [this] { togglePanel(); };
    tray_->onOpen = [this] {
        if (onOpenMainWindow)
            onOpenMainWindow();
    };
    tray_->onTogglePause = [this] { toggleMonitoringFromMenu(); };
    tray_->onQuit = [this] {
        if (onQuit)
            onQuit();
        else
            QCoreApplication::quit();
    };
    // The menu and the panel never show together.
    tray_->onMenuAboutToShow = [this] {
        if (isPanelVisible())
            closePanelImmediately();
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
    QPointer<StatusBarController> self(this);
    statusBarChannel_.invokeMethod(QStringLiteral("toggleMonitoring"), {}, [self](const MethodResult &result) {
        if (!self || !result.isSuccess() || !result.value.isBool())
            return;
        self->setMonitoringPaused(*result.value.toBool());
        self->sendPanel(QStringLiteral("monitoringStateChanged"), result.value);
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
    if (m == QLatin1String("refreshPanel")) {
        sendPanel(QStringLiteral("refresh"));
    } else if (m == QLatin1String("syncMonitoringState")) {
        if (call.arguments.isBool()) {
            setMonitoringPaused(*call.arguments.toBool());
            sendPanel(QStringLiteral("monitoringStateChanged"), call.arguments);
        }
    } else if (m == QLatin1String("setAppearance")) {
        // The panel engine draws its own look; the host keeps the mode for what it draws itself.
        const Value mode = stringOrNull(call.arguments);
        appearance_ = mode.toString().value_or(QString());
        sendPanel(QStringLiteral("themeModeChanged"), mode);
    } else if (m == QLatin1String("setScreenSharingVisible")) {
        // X11 lets every client read every window: there is nothing to hide windows from.
        static bool told = false;
        if (!std::exchange(told, true))
            nativeLog(QStringLiteral("StatusBar: hiding windows from screen sharing is not supported on X11"));
    } else if (m == QLatin1String("notifyPanelDestination")) {
        sendPanel(QStringLiteral("setDestinationBoard"), stringOrNull(call.arguments));
    } else if (m == QLatin1String("isTrayAvailable")) {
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
    if (m == QLatin1String("hidePanel")) {
        closePanel();
    } else if (m == QLatin1String("openMainWindow")) {
        if (onOpenMainWindow)
            onOpenMainWindow();
        closePanel();
    } else if (m == QLatin1String("toggleMonitoring")) {
        // Answered once the main engine has answered.
        QPointer<StatusBarController> self(this);
        statusBarChannel_.invokeMethod(QStringLiteral("toggleMonitoring"), {}, [self, respond](const MethodResult &result) {
            if (self && result.isSuccess() && result.value.isBool()) {
                self->setMonitoringPaused(*result.value.toBool());
                self->sendPanel(QStringLiteral("monitoringStateChanged"), result.value);
                self->sendStatusBar(QStringLiteral("monitoringStateChanged"), result.value);
            }
            respond(MethodResult::success());
        });
        return;
    } else if (m == QLatin1String("refreshDashboard")) {
        sendStatusBar(QStringLiteral("refreshDashboard"));
    } else if (m == QLatin1String("setDestinationBoard")) {
        sendStatusBar(QStringLiteral("setDestinationBoard"), stringOrNull(call.arguments));
    } else if (m == QLatin1String("dismissQuickSearch")) {
        dismissQuickSearch();
    } else if (m == QLatin1String("makeKeyWindow")) {
        makeKeyWindow();
    } else if (m == QLatin1String("resignKeyWindow")) {
        resignKeyWindow();
    } else {
        respond(MethodResult::notImplemented());
        return;
    }
    respond(MethodResult::success());
}

// Presentations

void StatusBarController::present(const QRect &frame, bool takeKeyboard)
{
    showOpaque();
    // Without a compositor the window cannot be see-through: the panel then draws opaque glass.
    sendPanel(QStringLiteral("compositingChanged"), isCompositing());
    showWindow(frame, takeKeyboard);
}

void StatusBarController::showOpaque()
{
    fadeIn_->stop();
    panel_->setOpacity(1);
}

void StatusBarController::showWindow(const QRect &frame, bool takeKeyboard)
{
    panel_->setFlag(Qt::WindowDoesNotAcceptFocus, !takeKeyboard);
    panel_->setGeometry(frame);
    panel_->show();
    panel_->raise();
    keepOffTaskbar();
    if (takeKeyboard)
        panel_->requestActivate();
}

void StatusBarController::keepOffTaskbar()
{
    xcb_connection_t *c = X11Connection::connection();
    if (!c || !panel_->handle())
        return;
    // A mapped window asks the window manager through the root window (the property alone is
    // read only when a window is mapped).
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(panel_->winId());
    message.type = X11Connection::atom("_NET_WM_STATE", c);
    message.data.data32[0] = 1; // add
    message.data.data32[1] = X11Connection::atom("_NET_WM_STATE_SKIP_TASKBAR", c);
    message.data.data32[2] = X11Connection::atom("_NET_WM_STATE_SKIP_PAGER", c);
    message.data.data32[3] = 2; // from an application acting for the user
    xcb_send_event(c, 0, X11Connection::rootWindow(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(c);
}

void StatusBarController::togglePanel()
{
    if (closing_)
        return;
    if (quickSearchMode_)
        dismissQuickSearch();
    else if (isPanelVisible())
        closePanel();
    else
        openPanel();
}

void StatusBarController::openPanel()
{
    QScreen *screen = panelScreen();
    if (isPanelVisible() || !screen)
        return;
    const QRect target = drawerFrame(screen->availableGeometry());
    const int offScreen = screen->geometry().right() + 1;
    panel_->setMask(QRegion());
    present(QRect(offScreen, target.y(), target.width(), target.height()), false);
    sendPanel(QStringLiteral("panelOpened"));
    sendPanel(QStringLiteral("monitoringStateChanged"), monitoringPaused_);
    slide_->stop();
    slide_->setDuration(openDurationMs);
    slide_->setEasingCurve(QEasingCurve::OutCubic);
    slide_->setStartValue(offScreen);
    slide_->setEndValue(target.x());
    slide_->start();
}

void StatusBarController::closePanel()
{
    if (closing_ || !isPanelVisible())
        return;
    if (quickSearchMode_) {
        dismissQuickSearch();
        return;
    }
    QScreen *screen = panelScreen();
    closing_ = true;
    watchOutsideClicks(false);
    slide_->stop();
    slide_->setDuration(closeDurationMs);
    slide_->setEasingCurve(QEasingCurve::InCubic);
    slide_->setStartValue(panel_->x());
    slide_->setEndValue(screen ? screen->geometry().right() + 1 : panel_->x() + panel_->width());
    slide_->start();
}

void StatusBarController::finishClose()
{
    sendPanel(QStringLiteral("panelClosed"));
    panel_->hide();
    closing_ = false;
}

void StatusBarController::closePanelImmediately()
{
    watchOutsideClicks(false);
    slide_->stop();
    closing_ = false;
    quickSearchMode_ = false;
    showOpaque();
    panel_->setMask(QRegion());
    sendPanel(QStringLiteral("hideQuickSearch"));
    sendPanel(QStringLiteral("panelClosed"));
    panel_->hide();
}

void StatusBarController::showQuickSearchOverlay()
{
    QScreen *screen = panelScreen();
    if (isPanelVisible() || quickSearchMode_ || !screen)
        return;
    quickSearchMode_ = true;
    const int request = ++quickSearchRequest_;
    const QRect frame = quickSearchFrame(screen->geometry(), screen->availableGeometry());
    panel_->setGeometry(frame);
    updateQuickSearchOverlaySurface(760, 76, 72);
    sendPanel(QStringLiteral("compositingChanged"), isCompositing());
    // The window shows once the panel has built the overlay with the focus in its search field, so
    // that what the user types as soon as the window has the keyboard reaches the field.
    panelChannel_.invokeMethod(QStringLiteral("showQuickSearch"), {}, [self = QPointer(this), request, frame](const MethodResult &) {
        if (!self || !self->quickSearchMode_ || self->quickSearchRequest_ != request)
            return;
        // It fades in a moment later, once the overlay has drawn its first frame.
        self->panel_->setOpacity(0);
        self->showWindow(frame, true);
        QTimer::singleShot(overlayRevealDelayMs, self.data(), [self, request] {
            if (!self || !self->quickSearchMode_ || self->quickSearchRequest_ != request)
                return;
            self->fadeIn_->start();
            self->watchOutsideClicks(true);
        });
    });
}

void StatusBarController::updateQuickSearchOverlaySurface(double width, double height, double top)
{
    surface_ = surfaceRect(panel_->size(), width, height, top);
    if (!quickSearchMode_)
        return;
    // The window takes the surface's rounded shape: clicks beside it reach the windows below, and
    // without a compositor nothing of the window shows outside it.
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(surface_), surfaceCornerRadius, surfaceCornerRadius);
    panel_->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
}

void StatusBarController::dismissQuickSearch()
{
    if (!quickSearchMode_)
        return;
    quickSearchMode_ = false;
    watchOutsideClicks(false);
    closing_ = false;
    showOpaque();
    panel_->setMask(QRegion());
    sendPanel(QStringLiteral("hideQuickSearch"));
    sendPanel(QStringLiteral("panelClosed"));
    panel_->hide();
}

void StatusBarController::showQuickSharePanel()
{
    QScreen *screen = panelScreen();
    if (!screen)
        return;
    // Whatever the panel showed, it now shows quick share.
    slide_->stop();
    closing_ = false;
    quickSearchMode_ = false;
    watchOutsideClicks(false);
    panel_->setMask(QRegion());
    present(quickShareFrame(screen->geometry(), screen->availableGeometry()), false);
    sendPanel(QStringLiteral("showQuickShare"));
}

// Keyboard and outside clicks

void StatusBarController::watchOutsideClicks(bool on)
{
    if (!on) {
        pointerMonitor_->stop();
    } else if (!pointerMonitor_->start()) {
        nativeLog(QStringLiteral("StatusBar: the display has no XInput2; the panel closes through its own button only"));
    }
}

void StatusBarController::makeKeyWindow()
{
    watchOutsideClicks(false);
    const xcb_window_t owner = activeWindow();
    if (!X11PointerMonitor::belongsToApplication(owner))
        keyboardOwner_ = owner;
    panel_->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    panel_->requestActivate();
}

void StatusBarController::resignKeyWindow()
{
    if (!quickSearchMode_)
        panel_->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    // The keyboard goes back to the application the user worked in.
    if (const xcb_window_t owner = std::exchange(keyboardOwner_, XCB_NONE); owner != XCB_NONE)
        PasteHelper::activateWindow(owner, XCB_CURRENT_TIME);
    watchOutsideClicks(false);
    if (isPanelVisible() && !closing_)
        watchOutsideClicks(true);
}
