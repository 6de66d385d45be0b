#pragma once

#include <QString>
#include <QStringList>

// The application behind a window: its desktop-file id (or window class when no desktop entry
// matches) and its display name. Both are empty when no window is active.
struct WindowApplication
{
    QString desktopId;
    QString name;
};

// What the clipboard watcher asks of the desktop session besides the clipboard itself.
class DesktopSession
{
public:
    virtual ~DesktopSession() = default;
    // The application of the window that has the focus now.
    virtual WindowApplication activeApplication() = 0;
    // Names and ids of the applications that have windows open.
    virtual QStringList runningApplications() = 0;
};
