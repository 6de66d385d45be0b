/*
 * Checks Logger::formatLine. A line starts with a bracketed timestamp carrying microseconds,
 * followed by the level, the bracketed tag and the message. When an error text is given it is
 * appended after " — ", and it is left out entirely when none is given.
 */
#include "core/utils/logger.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(Logger, LineFormat)
{
    const QRegularExpression time(QStringLiteral(R"(^\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}\] )"));

    const QString info = Logger::formatLine("INFO", "Pipeline", "Captured text");
    EXPECT_TRUE(time.match(info).hasMatch()) << info.toStdString();
    EXPECT_TRUE(info.endsWith("] INFO [Pipeline] Captured text")) << info.toStdString();

    const QString withError = Logger::formatLine("ERROR", "Analytics", "send failed (x)", QStringLiteral("timeout"));
    EXPECT_TRUE(time.match(withError).hasMatch());
    EXPECT_TRUE(withError.endsWith("] ERROR [Analytics] send failed (x) — timeout")) << withError.toStdString();

    const QString withoutError = Logger::formatLine("ERROR", "Analytics", "init failed");
    EXPECT_TRUE(withoutError.endsWith("] ERROR [Analytics] init failed"));
    EXPECT_FALSE(withoutError.contains(QStringLiteral(" — ")));
}
