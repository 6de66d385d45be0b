#include "AppDelegate.h"
#include "CloudSyncChannel.h"
#include "platform/ProcessLifecycle.h"

#include "bridge/entries.h"

#include <QApplication>
#include <QQuickWindow>

#include <cstdio>
#include <vector>

namespace {

int runApp(int argc, char **argv)
{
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
    ProcessLifecycle::quitOnTerminationSignals();

    AppDelegate delegate({.runMain = copyloom::entries::main, .runPanel = copyloom::entries::panelMain});
    if (const auto exitCode = delegate.claimInstance())
        return *exitCode; // another instance runs and was asked to come to the front
    delegate.start();
    return QApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    // Headless commands (and --help, --version) run without a display.
    const copyloom::entries::CommandHost host{[](bridge::Messenger *messenger) -> std::shared_ptr<void> {
        return std::make_shared<CloudSyncChannel>(messenger);
    }};
    const int commandResult = copyloom::entries::command(argc, argv, host);
    if (commandResult >= 0)
        return commandResult;

    if (!ProcessLifecycle::hasGraphicalSession(argc, argv)) {
        std::fputs("copyloom: the app needs a graphical session, and no display answers (is DISPLAY set?).\n"
                   "The commands work without one: copyloom --help lists them.\n",
                   stderr);
        return 1;
    }

    // QApplication takes its own options out of argv: a restart gets the arguments as given.
    std::vector<char *> arguments(argv, argv + argc + 1);
    const int exitCode = runApp(argc, argv);
    if (exitCode == copyloom::entries::restartExitCode) {
        ProcessLifecycle::restart(arguments.data());
        std::perror("copyloom: could not start afresh");
        return 1;
    }
    return exitCode;
}
