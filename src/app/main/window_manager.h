#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QSize>
#include <QString>

class QQuickWindow;

// Sizes, places and shows the window an engine draws into.
class WindowManager
{
public:
    struct Options
    {
        QSize size;
        QSize minimumSize;
        bool centre = true; // on the screen that holds the pointer
        QString title;
    };
    static Options mainWindowOptions();

    explicit WindowManager(QQuickWindow *window);

    // Applies the options; finishes once the window can be shown.
    QCoro::Task<> waitUntilReadyToShow(Options options);
    void showAndFocus();

private:
    QPointer<QQuickWindow> window_;
};
