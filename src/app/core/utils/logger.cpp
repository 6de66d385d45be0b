/*
 * Writes one UTF-8 line per record to standard error and flushes it at once, so each line is out
 * before the call returns; formatLine builds the text that both levels share.
 */
#include "core/utils/logger.h"

#include <QDateTime>

#include <chrono>
#include <cstdio>

QString Logger::formatLine(const QString &level, const QString &tag, const QString &message,
                           const std::optional<QString> &error)
{
    // Local time, "T" between date and time, microseconds, no zone designator.
    const auto now = std::chrono::system_clock::now();
    // One microsecond count gives both parts: its milliseconds give QDateTime's local date and
    // time, and its last six digits give the zero-padded fraction, so a count ending in 123456
    // shows ".123456".
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(micros / 1000);
    const QString time = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss."))
                         + QStringLiteral("%1").arg(micros % 1000000, 6, 10, QLatin1Char('0'));
    QString line = QStringLiteral("[%1] %2 [%3] %4").arg(time, level, tag, message);
    // The error text is appended after an em dash only when one is given.
    if (error)
        line += QStringLiteral(" — ") + *error;
    return line;
}

void Logger::info(const QString &tag, const QString &message)
{
    const QByteArray line = formatLine(QStringLiteral("INFO"), tag, message).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

void Logger::error(const QString &tag, const QString &message, const std::optional<QString> &error)
{
    const QByteArray line = formatLine(QStringLiteral("ERROR"), tag, message, error).toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}
