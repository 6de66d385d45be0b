#include "MainWindow.h"

#include "bridge/method_channel.h"

#include <QQuickWindow>

MainWindow::MainWindow(const AppEntries &entries, QObject *parent) : QObject(parent)
{
    main_ = std::make_unique<EngineHost>(QStringLiteral("main"), std::make_unique<QQuickWindow>());
    main_->window()->setTitle(QStringLiteral("Copyloom"));

    // The panel window: frameless, above other windows, hidden until the panel is announced.
    auto panelWindow = std::make_unique<QQuickWindow>();
    panelWindow->setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    panelWindow->setColor(Qt::transparent);
    panelWindow->setTitle(QStringLiteral("Copyloom Panel"));
    panel_ = std::make_unique<EngineHost>(QStringLiteral("panel"), std::move(panelWindow));

    if (entries.runMain)
        entries.runMain(main_->engine());
    if (entries.runPanel)
        entries.runPanel(panel_->engine());
}

MainWindow::~MainWindow() = default;

void MainWindow::bringToFront()
{
    QQuickWindow *w = window();
    w->setWindowStates(w->windowStates() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->requestActivate();
}

void MainWindow::refreshLists()
{
    bridge::MethodChannel(mainEngine().messenger(), bridge::Messenger::Side::Host, QStringLiteral("com.snipwell/statusbar"))
        .invokeMethod(QStringLiteral("refreshDashboard"));
    bridge::MethodChannel(panelEngine().messenger(), bridge::Messenger::Side::Host, QStringLiteral("com.snipwell/panel"))
        .invokeMethod(QStringLiteral("refresh"));
}
