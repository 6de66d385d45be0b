#pragma once

#include "data/local/store_listeners.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <utility>

// Keeps every usage event it is given, with its parameters, in order.
struct RecordingAnalytics : AnalyticsSink
{
    QList<std::pair<QString, QVariantMap>> events;
    void track(const QString &event, const QVariantMap &parameters) override { events.append({event, parameters}); }
};
