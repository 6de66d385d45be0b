/*
 * Handles start-up and shutdown: checking for a display, turning termination signals into an
 * orderly quit, and re-executing the program. Signals travel through a socket pair. The handler
 * only writes one byte, and a QSocketNotifier on the other end runs on the event loop and calls
 * QCoreApplication::quit there, away from signal context.
 */
#include "platform/ProcessLifecycle.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace ProcessLifecycle {

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // write is async-signal-safe. One byte is enough, because its only job is to wake the
    // notifier.
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

bool hasGraphicalSession(int argc, char **argv)
{
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    // A -platform pair on the command line overrides QT_QPA_PLATFORM, and the last pair wins. A
    // trailing -platform with no value is ignored.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0)
            platform = argv[i + 1];
    }
    if (platform && *platform && std::strncmp(platform, "xcb", 3) != 0)
        return true; // Qt's own plugin decides
    // A null display name makes xcb use DISPLAY. The connection only tests reachability and is
    // disconnected again whether or not it succeeded.
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reached;
}

void quitOnTerminationSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    // The notifier is parented to the application object, which is why this must run after that
    // object exists.
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte;
        [[maybe_unused]] const auto read = ::read(signalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by these signals resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

void restart(char **argv)
{
    ::execv("/proc/self/exe", argv);
}

} // namespace ProcessLifecycle
