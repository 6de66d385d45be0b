/*
 * Checks how the app behaves when it cannot start normally. With a damaged database file, it must
 * show a failure window that a second launch brings forward, and its focused button must move the
 * file aside under a "damaged-" name and restart within the same process. Without any display, it
 * must say so on stderr and exit with code 1.
 */
#include "app_process.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::waitUntil;

namespace {

// Window titles are matched against this as a prefix: with "^" in the xdotool search and with
// startsWith.
const QString failureTitle = QStringLiteral("Copyloom could not start");

QString databasePath(const AppProcess &app)
{
    return app.home() + "/.local/share/copyloom/snipwell_db/snipwell.sqlite";
}

// Yields an empty array when the file cannot be opened.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(StartupFailure, ADamagedDatabaseGetsAWindowAndIsMovedAsideNotDeleted)
{
    AppProcess app;
    ASSERT_TRUE(QDir().mkpath(app.home() + "/.local/share/copyloom/snipwell_db"));
    // 26 bytes repeated 200 times gives 5200 bytes that are not SQLite, kept here so that the
    // moved-aside copy can be compared byte for byte.
    const QByteArray damaged = QByteArray("this was never a database\n").repeated(200);
    {
        QFile file(databasePath(app));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    app.start();
    const qint64 pid = app.process().processId();
    // xdotool prints the matching window ids one per line, and nothing when no window matches.
    const auto failureWindow = [&] { return toolOutput("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid), "--name", "^" + failureTitle}); };
    ASSERT_TRUE(waitUntil([&] { return !failureWindow().isEmpty(); }, 20000)) << app.log().toStdString();
    EXPECT_TRUE(app.log().contains("snipwell.sqlite"));

    // A second launch brings that window forward instead of a hidden instance.
    const QString id = failureWindow().section('\n', 0, 0);
    // --sync waits until the window is minimized, so only the second launch can make it active
    // again.
    toolOutput("xdotool", {"windowminimize", "--sync", id});
    // A run with no arguments acts as a second launch of the app while the first is still up.
    const auto second = app.run({});
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_TRUE(waitUntil([&] { return activeWindowName().startsWith(failureTitle); }, 10000)) << activeWindowName().toStdString();

    // The focused button moves the file aside; the app starts afresh in the same process.
    toolOutput("xdotool", {"key", "Return"});
    ASSERT_TRUE(waitUntil([&] { return visibleWindowNamed("Copyloom", pid).has_value(); }, 20000)) << app.log().toStdString();
    EXPECT_TRUE(waitUntil([&] { return app.log().contains("Monitoring started"); }, 20000));
    // Exactly one moved-aside copy must exist, so the damaged file was neither deleted nor copied
    // twice.
    const QStringList kept = QDir(app.home() + "/.local/share/copyloom/snipwell_db").entryList({"snipwell.sqlite.damaged-*"});
    ASSERT_EQ(kept.size(), 1) << kept.join(' ').toStdString();
    EXPECT_EQ(readAll(app.home() + "/.local/share/copyloom/snipwell_db/" + kept.first()), damaged);
    EXPECT_EQ(app.run({"list"}).exitCode, 0) << "a fresh database is in use";
}

TEST(StartupFailure, WithoutADisplayTheAppSaysSoAndExitsOne)
{
    AppProcess app;
    QProcessEnvironment env = app.environment();
    // With all three variables gone, Qt has no platform to connect to.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    QProcess p;
    p.setProcessEnvironment(env);
    // The app's binary is started directly here, rather than through AppProcess, so that it runs
    // with the stripped environment.
    p.start(QStringLiteral(COPYLOOM_BINARY), {});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    const QByteArray said = p.readAllStandardError();
    EXPECT_TRUE(said.contains("graphical session") && said.contains("commands work without")) << said.toStdString();
}
