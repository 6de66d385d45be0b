#pragma once

#include "EngineHost.h"
#include "InstanceServer.h"

#include <QObject>

#include <memory>
#include <optional>

class MainWindow;

// The host's application object: one instance per user session, owns the main window and
// answers the requests of later launches and headless commands.
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    explicit AppDelegate(AppEntries entries, QObject *parent = nullptr);
    ~AppDelegate() override;

    // Becomes the session's instance. When another instance of this user runs, it is asked to
    // come to the front and the answer is the code this process should exit with.
    std::optional<int> claimInstance();
    void start();

    MainWindow *mainWindow() const { return mainWindow_.get(); }

    // Shows the main window again and brings it to the front.
    void reopen();

signals:
    void refreshRequested();

private:
    void handleRequest(const QByteArray &line, const InstanceServer::Answer &answer);

    AppEntries entries_;
    InstanceServer server_;
    std::unique_ptr<MainWindow> mainWindow_;
};
