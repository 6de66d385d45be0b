/*
 * Tests the launch-at-login channel through an AppSide on its own channel. The first test walks
 * the autostart entry through enable, read, hidden, switched off and disable. The second checks
 * how a program path is escaped into an Exec value. The third makes the write fail and checks the
 * error reply. The tests that use the channel work on the real path autostartEntryPath returns, so
 * they first remove or replace what is there.
 */
#include "LaunchAtLoginChannel.h"
#include "bridge/wire_names.h"
#include "host_fixture.h"

namespace {

TEST(LaunchAtLogin, AutostartEntryIsWrittenReadAndRemoved)
{
    bridge::Messenger messenger;
    AppSide app(&messenger, bridge::Channels::launchAtLogin);
    LaunchAtLoginChannel channel(&messenger);
    const QString path = LaunchAtLoginChannel::autostartEntryPath();
    // Starts with no entry, so the first isEnabled must answer false.
    QFile::remove(path);

    EXPECT_EQ(app.call(bridge::Methods::LaunchAtLogin::isEnabled).value, bridge::Value(false));
    EXPECT_EQ(app.call(bridge::Methods::LaunchAtLogin::disable).value, bridge::Value(true)) << "nothing to remove is fine";
    EXPECT_EQ(app.call(bridge::Methods::LaunchAtLogin::enable).value, bridge::Value(true));
    QFile entry(path);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray body = entry.readAll();
    entry.close();
    // The entry must carry Exec and Name lines, each ending in a newline; the body is printed when
    // the check fails.
    EXPECT_TRUE(body.contains("Exec=copyloom\n")) << body.constData();
    EXPECT_TRUE(body.contains("Name=Copyloom\n"));
    EXPECT_EQ(app.call(bridge::Methods::LaunchAtLogin::isEnabled).value, bridge::Value(true));

    // An entry the user hid counts as off; enable writes it again.
    ASSERT_TRUE(entry.open(QIODevice::Append));
    entry.write("Hidden=true\n");
    entry.close();
    EXPECT_EQ(app.call(bridge::Methods::LaunchAtLogin::isEnabled).value, bridge::Value(false));
    EXPECT_EQ(app.call(bridge::Methods::LaunchAtLogin::enable).value, bridge::Value(true));
    EXPECT_EQ(app.call(bridge::Methods::LaunchAtLogin::isEnabled).value, bridge::Value(true));

    // So is an entry the desktop's autostart settings switched off.
    ASSERT_TRUE(entry.open(QIODevice::Append));
    // The spaces around the equals sign check that the reader still finds the key and its value.
    entry.write("X-GNOME-Autostart-enabled = false\n");
    entry.close();
    EXPECT_EQ(app.call(bridge::Methods::LaunchAtLogin::isEnabled).value, bridge::Value(false));
    EXPECT_EQ(app.call(bridge::Methods::LaunchAtLogin::enable).value, bridge::Value(true));
    EXPECT_EQ(app.call(bridge::Methods::LaunchAtLogin::isEnabled).value, bridge::Value(true));

    EXPECT_EQ(app.call(bridge::Methods::LaunchAtLogin::disable).value, bridge::Value(true));
    // disable removes the file rather than rewriting it as hidden.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(app.call(bridge::Methods::LaunchAtLogin::isEnabled).value, bridge::Value(false));
    // A method name the channel does not know answers not-implemented.
    EXPECT_TRUE(app.call(QStringLiteral("toggle")).isNotImplemented());
}

TEST(LaunchAtLogin, ExecPathIsQuotedWhereTheEntryFormatAsks)
{
    // Each pair is a program path and the exact Exec text expected. A plain path stays bare, and a
    // path with a space is wrapped in quotes.
    const std::pair<QString, QString> cases[] = {
        {"/usr/bin/copyloom", "/usr/bin/copyloom"},
        {"/opt/My Apps/copyloom", R"("/opt/My Apps/copyloom")"},
        // Inside quotes " ` $ \ take a backslash, and every backslash is doubled by the string escaping.
        {R"(/opt/a"b$c/copyloom)", R"("/opt/a\\"b\\$c/copyloom")"},
        {R"(/opt/back\slash/copyloom)", R"("/opt/back\\\\slash/copyloom")"},
        // A percent sign would start a field code.
        {"/opt/100%/copyloom", "/opt/100%%/copyloom"},
    };
    for (const auto &[program, exec] : cases)
        EXPECT_EQ(LaunchAtLoginChannel::execValue(program), exec) << program.toStdString();
}

TEST(LaunchAtLogin, WriteFailureIsReportedWithTheSystemMessage)
{
    bridge::Messenger messenger;
    AppSide app(&messenger, bridge::Channels::launchAtLogin);
    LaunchAtLoginChannel channel(&messenger);
    // The entry's folder; replacing it with a file makes creating the entry fail.
    const QString folder = QFileInfo(LaunchAtLoginChannel::autostartEntryPath()).absolutePath();
    QDir(folder).removeRecursively();
    QFile blocker(folder); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const auto result = app.call(bridge::Methods::LaunchAtLogin::enable);
    EXPECT_TRUE(result.isError());
    // The error has the REGISTER_FAILED code, and its message must hold some text.
    EXPECT_EQ(result.code, "REGISTER_FAILED");
    EXPECT_FALSE(result.message.isEmpty());
    // Removed so that later tests can create the folder again.
    blocker.remove();
}

} // namespace
