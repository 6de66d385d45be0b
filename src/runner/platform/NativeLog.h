#pragma once

#include <QDebug>
#include <QString>

// Host log lines go to the system log (standard error under a session manager), each beginning
// with the product tag.
inline void nativeLog(const QString &message)
{
    qInfo().noquote() << QStringLiteral("[SnipWell] ") + message;
}
