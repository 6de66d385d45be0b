#include "AppDelegate.h"

#include "bridge/entries.h"

#include <QApplication>
#include <QQuickWindow>

int main(int argc, char **argv)
{
    // Headless commands (and --help, --version) run without a display.
    const int commandResult = copyloom::entries::command(argc, argv);
    if (commandResult >= 0)
        return commandResult;

    // Qt Quick draws with its software renderer: the app idles with a fraction of the memory that
    // the OpenGL path takes (see bench/memory), and every effect it uses is computed on images.
    // Qt's own variables still choose another backend when set.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") && qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("copyloom"));
    QApplication::setApplicationDisplayName(QStringLiteral("Copyloom"));
    QApplication::setDesktopFileName(QStringLiteral("copyloom"));
    QApplication::setApplicationVersion(QStringLiteral(COPYLOOM_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);

    AppDelegate delegate({.runMain = copyloom::entries::main, .runPanel = copyloom::entries::panelMain});
    if (!delegate.claimInstance())
        return 0; // the running instance was asked to come to the front
    delegate.start();
    return QApplication::exec();
}
