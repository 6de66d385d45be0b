#include "AppDelegate.h"
#include "CloudSyncChannel.h"

#include "bridge/entries.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Headless commands (and --help, --version) run without a display.
    const copyloom::entries::CommandHost host{[](bridge::Messenger *messenger) -> std::shared_ptr<void> {
        return std::make_shared<CloudSyncChannel>(messenger);
    }};
    const int commandResult = copyloom::entries::command(argc, argv, host);
    if (commandResult >= 0)
        return commandResult;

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
