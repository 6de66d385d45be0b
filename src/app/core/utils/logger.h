#pragma once

#include <QString>

#include <optional>

// One-line log records on standard error:
//   [2026-12-15T09:30:01.123456] INFO [Tag] message
//   [2026-12-15T09:30:01.123456] ERROR [Tag] message — error text
class Logger
{
public:
    static void info(const QString &tag, const QString &message);
    static void error(const QString &tag, const QString &message, const std::optional<QString> &error = std::nullopt);

    // The line as written, without the trailing line feed; exposed for tests.
    static QString formatLine(const QString &level, const QString &tag, const QString &message,
                              const std::optional<QString> &error = std::nullopt);
};
