#include "AppDelegate.h"

#include "MainWindow.h"

#include "bridge/instance.h"

#include <QLocalSocket>

AppDelegate::AppDelegate(AppEntries entries, QObject *parent) : QObject(parent), entries_(std::move(entries)) {}

AppDelegate::~AppDelegate() = default;

bool AppDelegate::claimInstance()
{
    const QString name = bridge::instanceSocketName();
    {
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(1000)) {
            probe.write("activate\n");
            probe.waitForBytesWritten(1000);
            probe.disconnectFromServer();
            return false;
        }
    }
    // Nobody answered: a socket file left by a crashed instance is stale.
    QLocalServer::removeServer(name);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(name))
        qWarning("[SnipWell] could not listen for later launches: %s", qPrintable(server_.errorString()));
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                while (socket->canReadLine())
                    handleRequest(socket->readLine().trimmed());
            });
        }
    });
    return true;
}

void AppDelegate::start()
{
    mainWindow_ = std::make_unique<MainWindow>(entries_);
    connect(this, &AppDelegate::refreshRequested, mainWindow_.get(), &MainWindow::refreshLists);
}

void AppDelegate::reopen()
{
    if (mainWindow_)
        mainWindow_->bringToFront();
}

void AppDelegate::handleRequest(const QByteArray &line)
{
    if (line == "activate")
        reopen();
    else if (line == "refresh")
        emit refreshRequested();
    else if (line == "syncChanged" && mainWindow_)
        mainWindow_->reloadSync();
}
