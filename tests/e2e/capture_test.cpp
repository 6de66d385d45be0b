/*
 * End-to-end tests of capturing clips. One starts the app, copies text from xclip as another X
 * client, and polls the command-line JSON list until the clip shows up as plain text. The other
 * uses the headless add command twice to check colour classification and that a repeat is reported
 * but not stored again.
 */
#include "app_process.h"
#include "test_support.h"

#include <QTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using testing_support::waitUntil;

namespace {

QJsonArray listClips(const AppProcess &app)
{
    // Any failure gives an empty array, so a polling caller keeps waiting rather than failing on
    // the first try.
    const auto result = app.run({"list", "--json"});
    if (result.exitCode != 0)
        return {};
    return QJsonDocument::fromJson(result.out).array();
}

// Puts text on the CLIPBOARD selection from another client, as a user's copy would.
void copyWithXclip(const QByteArray &text)
{
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard", "-in"});
    xclip.waitForStarted(5000);
    xclip.write(text);
    xclip.closeWriteChannel();
    // xclip forks a server that owns the selection; the foreground process returns at once.
    xclip.waitForFinished(5000);
}

} // namespace

TEST(Capture, ACopyInAnotherApplicationBecomesAStoredClip)
{
    AppProcess app;
    app.start();
    ASSERT_TRUE(waitUntil([&] { return visibleWindowNamed("Copyloom", app.process().processId()).has_value(); }, 20000));
    // Capture starts after the dashboard's first frame.
    ASSERT_TRUE(waitUntil([&] { return app.log().contains("Monitoring started"); }, 20000));

    // Copied only after "Monitoring started", so the copy happens while capture is running.
    copyWithXclip("meet me at the usual place");
    bool found = false;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto &clip : listClips(app)) {
                const auto o = clip.toObject();
                // found stays true once set, so a match from an earlier poll still ends the wait.
                if (o["textContent"].toString() == "meet me at the usual place" && o["type"].toString() == "plainText")
                    found = true;
            }
            return found;
        },
        5000));
}

TEST(Capture, AddStoresAClassifiedClipHeadless)
{
    AppProcess app;
    // With --json the new clip comes back as a single JSON object.
    auto added = app.run({"add", "--json", "#ff8800"});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    const auto clip = QJsonDocument::fromJson(added.out).object();
    EXPECT_EQ(clip["type"].toString(), "colorCode");
    EXPECT_EQ(clip["colorHex"].toString(), "#ff8800");

    auto again = app.run({"add", "#ff8800"});
    // The repeat is reported on stderr and stored nothing: the list still holds one clip.
    EXPECT_TRUE(again.err.contains("already stored")) << again.err.toStdString();
    EXPECT_EQ(listClips(app).size(), 1);
}
