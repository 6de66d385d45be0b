#include "PanelWindowPresenter.h"

#include "bridge/wire_names.h"
#include "platform/NativeLog.h"
#include "platform/x11/PasteHelper.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11PointerMonitor.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QPointer>
#include <QPropertyAnimation>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <utility>

using bridge::MethodResult;
namespace Panel = bridge::Methods::Panel;

namespace {

constexpr int surfaceCornerRadius = 28;
constexpr int quickShareCornerRadius = 18;
// The overlay fades in this long after it was framed, once the panel engine has drawn it.
constexpr int overlayRevealDelayMs = 80;

QScreen *panelScreen()
{
    return QGuiApplication::primaryScreen();
}

// The window takes a rounded card's shape: clicks beside it reach the windows below, and without
// a compositor nothing of the window shows outside it.
QRegion roundedRegion(const QRect &rect, int radius)
{
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect), radius, radius);
    return QRegion(rounded.toFillPolygon().toPolygon());
}

} // namespace

PanelWindowPresenter::PanelWindowPresenter(QQuickWindow *panel, bridge::MethodChannel &panelChannel, QObject *parent)
    : QObject(parent),
      panel_(panel),
      panelChannel_(panelChannel),
      pointerMonitor_(new X11PointerMonitor(this)),
      slide_(new QPropertyAnimation(panel, "x", this)),
      fadeIn_(new QPropertyAnimation(panel, "opacity", this))
{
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
        if (quickSearchMode_) {
            nativeLog(QStringLiteral("QuickSearch: closed by a click outside it"));
            dismissQuickSearch();
        } else {
            closePanel();
        }
    });
    // Quick Paste closes when it loses the keyboard; the drawer stays (an outside click closes it).
    connect(panel_, &QWindow::activeChanged, this, [this] {
        if (panel_->isActive()) {
            panelWasActive_ = true;
            if (quickSearchMode_)
                settleQuickSearchKeyboard();
        } else if (panelWasActive_) {
            panelWasActive_ = false;
            if (!quickSearchMode_)
                return;
            // The toolkit can call the window inactive while the server still gives it the
            // keyboard: a focus-out on another window of this app (the hotkey's own grab sends
            // one) starts a short timer that activating this window by request does not stop.
            // The server decides; the toolkit is brought back in line.
            if (PasteHelper::hasInputFocus(xcb_window_t(panel_->winId()))) {
                panel_->requestActivate();
                return;
            }
            // The window manager may not have announced a window of this app yet; the toolkit knows it.
            const QWindow *to = QGuiApplication::focusWindow();
            nativeLog(to ? QStringLiteral("QuickSearch: closed; the keyboard went to this app's window \"%1\"").arg(to->title())
                         : QStringLiteral("QuickSearch: closed; the keyboard went to window 0x%1")
                               .arg(X11Connection::inputFocus(), 0, 16));
            dismissQuickSearch();
        }
    });
}

PanelWindowPresenter::~PanelWindowPresenter() = default;

void PanelWindowPresenter::sendPanel(const QString &method, const bridge::Value &argument)
{
    panelChannel_.invokeMethod(method, argument);
}

QRect PanelWindowPresenter::drawerFrame(const QRect &available)
{
    return {available.right() + 1 - drawerWidth, available.top(), drawerWidth, available.height()};
}

QRect PanelWindowPresenter::quickSearchFrame(const QRect &full, const QRect &available)
{
    const int width = std::clamp(available.width() - 80, 320, 980);
    const int height = std::clamp(available.height() - 80, 420, 580);
    return {full.center().x() + 1 - width / 2, available.top() + 20, width, height};
}

QRect PanelWindowPresenter::quickShareFrame(const QRect &full, const QRect &available)
{
    return {full.center().x() + 1 - 210, available.bottom() + 1 - 24 - 380, 420, 380};
}

QRect PanelWindowPresenter::surfaceRect(const QSize &window, double width, double height, double top)
{
    width = std::max(width, 0.0);
    height = std::max(height, 0.0);
    top = std::max(top, 0.0);
    const double w = std::min(std::max(window.width() - 32.0, 0.0), width);
    const double h = std::min(std::max(window.height() - top, 0.0), height);
    const double x = std::max((window.width() - w) / 2, 0.0);
    return QRectF(x, std::min(top, double(window.height())), w, h).toRect();
}

bool PanelWindowPresenter::isCompositing()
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

bool PanelWindowPresenter::isPanelVisible() const
{
    return panel_->isVisible();
}

bool PanelWindowPresenter::isWatchingOutsideClicks() const
{
    return pointerMonitor_->isRunning();
}

void PanelWindowPresenter::present(const QRect &frame, bool takeKeyboard)
{
    showOpaque();
    // Without a compositor the window cannot be see-through: the panel then draws opaque glass.
    sendPanel(Panel::compositingChanged, isCompositing());
    showWindow(frame, takeKeyboard);
}

void PanelWindowPresenter::showOpaque()
{
    fadeIn_->stop();
    panel_->setOpacity(1);
}

void PanelWindowPresenter::showWindow(const QRect &frame, bool takeKeyboard)
{
    panel_->setFlag(Qt::WindowDoesNotAcceptFocus, !takeKeyboard);
    panel_->setGeometry(frame);
    panel_->show();
    panel_->raise();
    keepOffTaskbar();
    if (takeKeyboard)
        panel_->requestActivate();
}

void PanelWindowPresenter::keepOffTaskbar()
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

void PanelWindowPresenter::togglePanel()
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

void PanelWindowPresenter::openPanel()
{
    QScreen *screen = panelScreen();
    if (isPanelVisible() || !screen)
        return;
    const QRect target = drawerFrame(screen->availableGeometry());
    const int offScreen = screen->geometry().right() + 1;
    panel_->setMask(QRegion());
    present(QRect(offScreen, target.y(), target.width(), target.height()), false);
    sendPanel(Panel::panelOpened);
    if (onDrawerOpened)
        onDrawerOpened();
    slide_->stop();
    slide_->setDuration(openDurationMs);
    slide_->setEasingCurve(QEasingCurve::OutCubic);
    slide_->setStartValue(offScreen);
    slide_->setEndValue(target.x());
    slide_->start();
}

void PanelWindowPresenter::closePanel()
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

void PanelWindowPresenter::finishClose()
{
    sendPanel(Panel::panelClosed);
    panel_->hide();
    closing_ = false;
}

void PanelWindowPresenter::closeImmediately()
{
    if (std::exchange(quickSearchMode_, false))
        settleQuickSearchKeyboard();
    watchOutsideClicks(false);
    slide_->stop();
    closing_ = false;
    showOpaque();
    panel_->setMask(QRegion());
    sendPanel(Panel::hideQuickSearch);
    sendPanel(Panel::panelClosed);
    panel_->hide();
}

void PanelWindowPresenter::showQuickSearchOverlay()
{
    QScreen *screen = panelScreen();
    if (isPanelVisible() || quickSearchMode_ || !screen) {
        // Keys typed since go on now, unless a Quick Paste on its way to the keyboard takes them.
        if (!quickSearchMode_ || panel_->isActive())
            settleQuickSearchKeyboard();
        return;
    }
    quickSearchMode_ = true;
    const int request = ++quickSearchRequest_;
    const QRect frame = quickSearchFrame(screen->geometry(), screen->availableGeometry());
    panel_->setGeometry(frame);
    updateQuickSearchOverlaySurface(760, 76, 72);
    sendPanel(Panel::compositingChanged, isCompositing());
    // The window shows once the panel has built the overlay with the focus in its search field, so
    // that what the user types as soon as the window has the keyboard reaches the field.
    panelChannel_.invokeMethod(Panel::showQuickSearch, {}, [self = QPointer(this), request, frame](const MethodResult &) {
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

void PanelWindowPresenter::updateQuickSearchOverlaySurface(double width, double height, double top)
{
    surface_ = surfaceRect(panel_->size(), width, height, top);
    if (!quickSearchMode_)
        return;
    panel_->setMask(roundedRegion(surface_, surfaceCornerRadius));
}

void PanelWindowPresenter::dismissQuickSearch()
{
    if (quickSearchMode_)
        closeImmediately();
}

void PanelWindowPresenter::showQuickSharePanel()
{
    QScreen *screen = panelScreen();
    if (!screen)
        return;
    // Whatever the panel showed, it now shows quick share.
    slide_->stop();
    closing_ = false;
    quickSearchMode_ = false;
    watchOutsideClicks(false);
    const QRect frame = quickShareFrame(screen->geometry(), screen->availableGeometry());
    panel_->setMask(roundedRegion(QRect(QPoint(), frame.size()), quickShareCornerRadius));
    present(frame, false);
    sendPanel(Panel::showQuickShare);
}

void PanelWindowPresenter::watchOutsideClicks(bool on)
{
    if (!on) {
        pointerMonitor_->stop();
    } else if (!pointerMonitor_->start()) {
        nativeLog(QStringLiteral("StatusBar: the display has no XInput2; the panel closes through its own button only"));
    }
}

void PanelWindowPresenter::makeKeyWindow()
{
    watchOutsideClicks(false);
    const xcb_window_t owner = X11Connection::activeWindow();
    if (!X11PointerMonitor::belongsToApplication(owner))
        keyboardOwner_ = owner;
    panel_->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    panel_->requestActivate();
}

void PanelWindowPresenter::settleQuickSearchKeyboard()
{
    if (onQuickSearchKeyboardSettled)
        onQuickSearchKeyboardSettled();
}

void PanelWindowPresenter::resignKeyWindow()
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
