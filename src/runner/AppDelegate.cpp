/*
 * Makes this process the user's single instance and serves the one-line requests that later
 * launches and command-line commands send to it. claimInstance runs before start. It asks any
 * running instance to activate, and listens on the socket only when no instance answers or the
 * socket belongs to another user. Requests that need the main window get the unknown-request error
 * until start has built it.
 */
#include "AppDelegate.h"

#include "MainWindow.h"

#include "bridge/instance.h"

#include <cstdio>

// Every line the server receives goes to handleRequest, together with the callback that sends that
// line's answer.
AppDelegate::AppDelegate(AppEntries entries, QObject *parent)
    : QObject(parent),
      entries_(std::move(entries)),
      server_([this](const QByteArray &line, const InstanceServer::Answer &answer) { handleRequest(line, answer); })
{
}

AppDelegate::~AppDelegate() = default;

std::optional<int> AppDelegate::claimInstance()
{
    QString reason;
    const auto path = bridge::instanceSocketPath(&reason);
    // Without a socket path the process carries on as an instance that serves no requests, so each
    // later launch becomes an instance of its own.
    if (!path) {
        qWarning("[Instance] %s: later launches start instances of their own", qPrintable(reason));
        return std::nullopt;
    }
    // An answered "activate" ends this launch with 0; a socket that exists but stays silent ends
    // it with 1; only the other two outcomes go on to listen.
    const bridge::InstanceAnswer answer = bridge::askRunningInstance("activate");
    switch (answer.status) {
    case bridge::InstanceAnswer::Status::answered:
        return 0; // the running instance came to the front
    case bridge::InstanceAnswer::Status::noAnswer:
        std::fprintf(stderr, "copyloom: Copyloom is already running but does not answer (%s); "
                             "end that process before starting another\n", qPrintable(*path));
        return 1;
    case bridge::InstanceAnswer::Status::foreignOwner:
        qWarning("[Instance] %s belongs to another user; replacing it", qPrintable(*path));
        break;
    case bridge::InstanceAnswer::Status::noInstance:
        break; // a socket file left by a crashed instance is stale
    }
    // A failed listen is only logged: the method still returns nothing, and the process runs
    // without serving requests.
    if (!server_.listen(*path))
        qWarning("[Instance] could not listen for later launches at %s: %s", qPrintable(*path), qPrintable(server_.errorString()));
    return std::nullopt;
}

void AppDelegate::start()
{
    mainWindow_ = std::make_unique<MainWindow>(entries_);
    // Refresh requests reach the window only through this signal; before start the signal has no
    // receiver, yet "refresh" is still answered ok.
    connect(this, &AppDelegate::refreshRequested, mainWindow_.get(), &MainWindow::refreshLists);
}

void AppDelegate::reopen()
{
    if (mainWindow_)
        mainWindow_->bringToFront();
}

// Lines must match exactly. "copy <id>" is the only request with an argument, and everything after
// its five-character prefix is read as UTF-8. "activate" and "refresh" answer ok even before the
// window exists.
void AppDelegate::handleRequest(const QByteArray &line, const InstanceServer::Answer &answer)
{
    if (line == "activate") {
        reopen();
        answer("ok");
    } else if (line == "refresh") {
        emit refreshRequested();
        answer("ok");
    } else if (line == "syncChanged" && mainWindow_) {
        mainWindow_->reloadSync();
        answer("ok");
    } else if (line == "panel" && mainWindow_) {
        mainWindow_->togglePanel();
        answer("ok");
    } else if (line == "quick-paste" && mainWindow_) {
        mainWindow_->showQuickPaste();
        answer("ok");
    } else if (line == "quick-share" && mainWindow_) {
        mainWindow_->showQuickShare();
        answer("ok");
    } else if (line.startsWith("copy ") && mainWindow_) {
        // The answer waits for copyClip's callback: "ok" for an empty error, otherwise "error "
        // followed by the UTF-8 message.
        mainWindow_->copyClip(QString::fromUtf8(line.mid(5)), [answer](const QString &error) {
            answer(error.isEmpty() ? QByteArray("ok") : "error " + error.toUtf8());
        });
    } else {
        answer("error unknown request");
    }
}
