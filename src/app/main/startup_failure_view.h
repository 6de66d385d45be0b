#pragma once

#include "main/startup_failure.h"

#include <QObject>

namespace bridge {
class Engine;
}

// The window shown instead of the dashboard when start-up fails: it says what failed and names
// the file, and offers "Move the damaged file aside and start fresh" (for a damaged database)
// and "Quit". Closing it quits too, so the process never runs on without a window.
class StartupFailureView : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString what READ what CONSTANT)
    Q_PROPERTY(QString file READ file CONSTANT)
    Q_PROPERTY(QString detail READ detail CONSTANT)
    Q_PROPERTY(bool canMoveAside READ canMoveAside CONSTANT)
    Q_PROPERTY(QString actionError READ actionError NOTIFY actionErrorChanged)
public:
    // Loads the view into the engine's window and shows it; quits the app when it cannot.
    static void show(bridge::Engine &engine, const StartupFailure &failure);

    QString what() const { return failure_.what; }
    QString file() const { return failure_.file; }
    QString detail() const { return failure_.detail; }
    bool canMoveAside() const { return failure_.damagedFile; }
    QString actionError() const { return actionError_; }

    // Renames the damaged file and starts the app afresh; on failure says why in the window.
    Q_INVOKABLE void moveAsideAndStartFresh();
    Q_INVOKABLE void quit();

signals:
    void actionErrorChanged();

private:
    StartupFailureView(StartupFailure failure, QObject *parent);

    StartupFailure failure_;
    QString actionError_;
};
