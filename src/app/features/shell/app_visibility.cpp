/*
 * Turns the window's visibility changes into one hidden flag and acts only when that flag flips.
 * On hiding it drops image caches and records the hide with a bucketed count of today's clips. On
 * showing again it pulls remote clips. Each hook is optional and is skipped when unset.
 */
#include "features/shell/app_visibility.h"

#include "data/local/store_listeners.h"
#include "features/analytics/analytics_service.h"

AppVisibility::AppVisibility(QWindow *window, Hooks hooks, QObject *parent) : QObject(parent), hooks_(std::move(hooks))
{
    connect(window, &QWindow::visibilityChanged, this, &AppVisibility::follow);
}

void AppVisibility::follow(QWindow::Visibility visibility)
{
    const bool hidden = visibility == QWindow::Hidden || visibility == QWindow::Minimized;
    // Hidden to Minimized, or windowed to full screen, leaves the flag unchanged, so nothing
    // repeats.
    if (hidden == hidden_)
        return;
    hidden_ = hidden;
    if (hidden) {
        if (hooks_.dropImageCaches)
            hooks_.dropImageCaches();
        if (hooks_.analytics) {
            hooks_.analytics->track(QStringLiteral("app_hide"), {});
            // Without a count hook the bucket is computed for zero.
            const int today = hooks_.todayCount ? hooks_.todayCount() : 0;
            hooks_.analytics->track(QStringLiteral("items_today_bucket"), {{QStringLiteral("bucket"), countBucket(today)}});
        }
    } else if (hooks_.pullRemote) {
        hooks_.pullRemote();
    }
    emit hiddenChanged(hidden);
}
