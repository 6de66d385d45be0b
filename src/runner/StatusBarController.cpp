#include "StatusBarController.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

#include <algorithm>

namespace {

QScreen *panelScreen()
{
    return QGuiApplication::primaryScreen();
}

} // namespace

StatusBarController::StatusBarController(QQuickWindow *panel, bridge::Messenger *panelMessenger, QObject *parent)
    : QObject(parent), panel_(panel), channel_(panelMessenger, bridge::Messenger::Side::Host, QStringLiteral("com.snipwell/panel"))
{
    // The panel never takes the keyboard unless it is shown for typing (Quick Paste).
    panel_->setFlag(Qt::WindowDoesNotAcceptFocus, true);
}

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

bool StatusBarController::isPanelVisible() const
{
    return panel_->isVisible();
}

void StatusBarController::send(const QString &method)
{
    channel_.invokeMethod(method);
}

void StatusBarController::present(const QRect &frame, bool takeKeyboard)
{
    panel_->setFlag(Qt::WindowDoesNotAcceptFocus, !takeKeyboard);
    panel_->setGeometry(frame);
    panel_->show();
    panel_->raise();
    if (takeKeyboard)
        panel_->requestActivate();
}

void StatusBarController::togglePanel()
{
    if (isPanelVisible()) {
        hidePanel();
        return;
    }
    QScreen *screen = panelScreen();
    if (!screen)
        return;
    present(drawerFrame(screen->availableGeometry()), false);
    send(QStringLiteral("panelOpened"));
}

void StatusBarController::hidePanel()
{
    if (quickSearchMode_) {
        dismissQuickSearch();
        return;
    }
    if (!isPanelVisible())
        return;
    panel_->hide();
    send(QStringLiteral("panelClosed"));
}

void StatusBarController::showQuickSearchOverlay()
{
    QScreen *screen = panelScreen();
    if (isPanelVisible() || !screen)
        return;
    quickSearchMode_ = true;
    present(quickSearchFrame(screen->geometry(), screen->availableGeometry()), true);
    send(QStringLiteral("showQuickSearch"));
}

void StatusBarController::dismissQuickSearch()
{
    const bool wasShowing = quickSearchMode_;
    quickSearchMode_ = false;
    if (!wasShowing)
        return;
    send(QStringLiteral("hideQuickSearch"));
    send(QStringLiteral("panelClosed"));
    panel_->hide();
}

void StatusBarController::showQuickSharePanel()
{
    QScreen *screen = panelScreen();
    if (!screen)
        return;
    present(quickShareFrame(screen->geometry(), screen->availableGeometry()), false);
    send(QStringLiteral("showQuickShare"));
}
