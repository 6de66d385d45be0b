#include "app_process.h"
#include "test_support.h"

#include <QTest>

#include <gtest/gtest.h>

using testing_support::waitUntil;

TEST(Launch, HelpAndVersionNeedNoDisplay)
{
    AppProcess app;
    QProcessEnvironment env = app.environment();
    for (const char *arg : {"--help", "--version"}) {
        QProcess p;
        env.remove("DISPLAY");
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(COPYLOOM_BINARY), {arg});
        ASSERT_TRUE(p.waitForFinished(10000)) << arg;
        EXPECT_EQ(p.exitCode(), 0) << arg;
        EXPECT_TRUE(p.readAllStandardOutput().contains("copyloom")) << arg;
    }
    EXPECT_NE(app.run({"no-such-command"}).exitCode, 0);
}

TEST(Launch, MainWindowShowsAndSurvivesClosing)
{
    AppProcess app;
    app.start();
    ASSERT_TRUE(waitUntil([&] { return visibleWindowNamed("Copyloom", app.process().processId()).has_value(); }, 20000));
    ASSERT_TRUE(waitUntil([&] { return app.log().contains("Monitoring started"); }, 20000));
    const QString id = visibleWindowNamed("Copyloom", app.process().processId()).value_or(QString());
    QString geometry;
    EXPECT_TRUE(waitUntil(
        [&] {
            geometry = toolOutput("xdotool", {"getwindowgeometry", id});
            return geometry.contains("Geometry: 1180x760");
        },
        5000))
        << geometry.toStdString();

    // Closing the window hides it; the app keeps running. The keys go to the focused window through
    // XTEST: with --window, xdotool would send the releases as synthetic events once the window is
    // hidden, leaving F4 held on the display and the window manager's key grab active.
    toolOutput("xdotool", {"windowactivate", "--sync", id});
    toolOutput("xdotool", {"key", "alt+F4"});
    ASSERT_TRUE(waitUntil([&] { return !visibleWindowNamed("Copyloom", app.process().processId()).has_value(); }, 10000));
    QTest::qWait(300);
    EXPECT_EQ(app.process().state(), QProcess::Running);

    // A second launch brings the running instance's window back and exits 0.
    const auto second = app.run({});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(waitUntil([&] { return visibleWindowNamed("Copyloom", app.process().processId()).has_value(); }, 10000));
    EXPECT_TRUE(waitUntil([] { return activeWindowName() == "Copyloom"; }, 10000)) << activeWindowName().toStdString();
    EXPECT_EQ(app.process().state(), QProcess::Running);
}
