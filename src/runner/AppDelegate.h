#pragma once

#include "EngineHost.h"

#include <QLocalServer>
#include <QObject>

#include <memory>

class MainWindow;

// The host's application object: one instance per user session, owns the main window and
// answers the requests of later launches and headless commands.
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    explicit AppDelegate(AppEntries entries, QObject *parent = nullptr);
    ~AppDelegate() override;

    // Becomes the session's instance; false when another one runs (it was asked to come to the
    // front) and this process should exit.
    bool claimInstance();
    void start();

    MainWindow *mainWindow() const { return mainWindow_.get(); }

    // Shows the main window again and brings it to the front.
    void reopen();

signals:
    void refreshRequested();

private:
    void handleRequest(const QByteArray &line);

    AppEntries entries_;
    QLocalServer server_;
    std::unique_ptr<MainWindow> mainWindow_;
};
