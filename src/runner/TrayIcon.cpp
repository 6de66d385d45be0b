#include "TrayIcon.h"

#include "platform/NativeLog.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QSystemTrayIcon>

// The tray icons are compiled into the host's static library: the executable does not pull them in
// by itself.
static void initTrayResources()
{
    Q_INIT_RESOURCE(tray);
}

TrayIcon::TrayIcon(QObject *parent) : QObject(parent)
{
    initTrayResources();
    menu_ = std::make_unique<QMenu>();
    QAction *open = menu_->addAction(QStringLiteral("Open Copyloom"));
    connect(open, &QAction::triggered, this, [this] {
        if (onOpen)
            onOpen();
    });
    menu_->addSeparator();
    pauseAction_ = menu_->addAction(QStringLiteral("Pause Copyloom"));
    connect(pauseAction_, &QAction::triggered, this, [this] {
        if (onTogglePause)
            onTogglePause();
    });
    menu_->addSeparator();
    QAction *quit = menu_->addAction(QStringLiteral("Quit Copyloom"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, [this] {
        if (onQuit)
            onQuit();
        else
            QCoreApplication::quit();
    });
    connect(menu_.get(), &QMenu::aboutToShow, this, [this] {
        if (onMenuAboutToShow)
            onMenuAboutToShow();
        update();
    });

    icon_ = std::make_unique<QSystemTrayIcon>();
    icon_->setToolTip(QStringLiteral("Copyloom"));
    icon_->setContextMenu(menu_.get());
    connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A second click soon after the first reaches the icon as a double click alone: it is a
        // click all the same, so opening and at once closing the drawer works.
        const bool click = reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick;
        if (click && onLeftClick)
            onLeftClick();
    });
    update();
    icon_->show();
    if (!isTrayAvailable())
        nativeLog(QStringLiteral("StatusBar: the desktop shows no tray; `copyloom panel` opens the panel"));
}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::isTrayAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::setPaused(bool paused)
{
    paused_ = paused;
    update();
}

void TrayIcon::update()
{
    icon_->setIcon(QIcon(paused_ ? QStringLiteral(":/copyloom/tray/copyloom-tray-paused-symbolic.svg")
                                 : QStringLiteral(":/copyloom/tray/copyloom-tray-symbolic.svg")));
    pauseAction_->setText(paused_ ? QStringLiteral("Resume Copyloom") : QStringLiteral("Pause Copyloom"));
}
