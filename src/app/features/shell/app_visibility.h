#pragma once

#include <QObject>
#include <QWindow>

#include <functional>

class AnalyticsSink;

// The main window as the application's visibility: minimised or hidden (closed to the tray)
// counts as the application being hidden, and showing it again as it coming back. Hidden, the
// decoded images are dropped and the hide is recorded with how many clips came in today; back,
// clips stored on other computers are pulled in. (The PIN session and the revealed clips are
// forgotten by the security context, which watches the same window.)
class AppVisibility : public QObject
{
    Q_OBJECT
public:
    struct Hooks
    {
        std::function<void()> dropImageCaches;
        AnalyticsSink *analytics = nullptr;
        std::function<int()> todayCount;
        // The sync download: merges the clips stored elsewhere into the local store.
        std::function<void()> pullRemote;
    };

    // Starts shown; a window that is not shown yet counts as shown (its first show pulls nothing:
    // the start-up did that).
    AppVisibility(QWindow *window, Hooks hooks, QObject *parent = nullptr);

    bool isHidden() const { return hidden_; }

signals:
    void hiddenChanged(bool hidden);

private:
    void follow(QWindow::Visibility visibility);

    Hooks hooks_;
    bool hidden_ = false;
};
