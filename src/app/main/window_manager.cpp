/*
 * Sets a window's title, minimum size and size, and can centre it on the screen under the pointer;
 * then it shows, raises and activates the window. Both steps do nothing once the window is gone,
 * because it is held through a QPointer.
 */
#include "main/window_manager.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

WindowManager::Options WindowManager::mainWindowOptions()
{
    return {QSize(1180, 760), QSize(760, 560), true, QStringLiteral("Copyloom")};
}

WindowManager::WindowManager(QQuickWindow *window) : window_(window) {}

QCoro::Task<> WindowManager::waitUntilReadyToShow(Options options)
{
    if (!window_)
        co_return;
    window_->setTitle(options.title);
    window_->setMinimumSize(options.minimumSize);
    window_->resize(options.size);
    if (options.centre) {
        QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            const QRect area = screen->availableGeometry();
            // Top-left is the centre of the free area minus half the requested size. On a
            // 1920×1080 area at the origin with 1180×760 this is (959,539) − (590,380) =
            // (369,159).
            window_->setPosition(area.center() - QPoint(options.size.width() / 2, options.size.height() / 2));
        }
    }
    co_return;
}

void WindowManager::showAndFocus()
{
    if (!window_)
        return;
    window_->show();
    window_->raise();
    window_->requestActivate();
}
