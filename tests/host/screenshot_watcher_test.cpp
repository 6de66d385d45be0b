/*
 * Host-side tests for the screenshot watcher channel. Once enabled over the bridge, a new
 * screenshot-named image in the watched folder must reach the app as exactly one image clip. Files
 * already in the folder, names that fail the rule, and files written after a disable and enable
 * cycle must stay silent. A second test checks how the folder is chosen: a screenshot tool's
 * config file, then Pictures, then the Desktop. A third checks the file-name rule that decides
 * what counts as a screenshot.
 */
#include "ClipboardChannel.h"
#include "ScreenshotWatcherChannel.h"
#include "bridge/wire_names.h"
#include "host_fixture.h"
#include "platform/ClipboardRules.h"

#include <QImage>

namespace {

// Qt's writable Pictures location; the tests expect its Screenshots subfolder to be watched when
// that subfolder exists.
QString picturesFolder() { return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation); }

// Writes a 20x10 PNG; a failed ASSERT_TRUE inside a void helper returns only from this helper, so
// the calling test goes on.
void writeImage(const QString &path) { ASSERT_TRUE(QImage(20, 10, QImage::Format_RGB32).save(path, "PNG")); }

TEST(ScreenshotWatcher, NewScreenshotBecomesAnImageClipAndOlderOnesNever)
{
    // Cleared preferences leave the watcher disabled, as the first getEnabled check expects.
    testing_support::clearPreferences();
    const QString folder = picturesFolder() + QStringLiteral("/Screenshots");
    // The folder is emptied, recreated and seeded with one screenshot-named file before the
    // watcher exists; that file must never be reported.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    writeImage(folder + QStringLiteral("/Screenshot_2024-01-01_09-00-00.png"));

    bridge::Messenger messenger;
    AppSide app(&messenger);
    // A second app end bound to the screenshot watcher channel makes the control calls, while app
    // hears the clipboard calls.
    AppSide control(&messenger, bridge::Channels::screenshotWatcher);
    ClipboardChannel clipboard(&messenger);
    // Counts pasteboard-change callbacks from the clipboard channel; one reported screenshot must
    // give exactly one.
    int refreshes = 0;
    clipboard.onPasteboardChanged = [&] { ++refreshes; };
    ScreenshotWatcherChannel watcher(&messenger, &clipboard);
    EXPECT_EQ(control.call(bridge::Methods::ScreenshotWatcher::getEnabled).value, bridge::Value(false));

    ASSERT_TRUE(control.call(bridge::Methods::ScreenshotWatcher::enable).isSuccess());
    EXPECT_EQ(control.call(bridge::Methods::ScreenshotWatcher::getEnabled).value, bridge::Value(true));
    EXPECT_EQ(watcher.watchedPath(), folder);

    // Both files are written after enable: only the first matches the name rule, so exactly one
    // call is expected within 1500 ms.
    writeImage(folder + QStringLiteral("/Screenshot 2024-05-01 at 10.00.00.png"));
    writeImage(folder + QStringLiteral("/holiday.png"));
    const auto &calls = app.waitForCalls(1, 1500);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].method, bridge::Methods::Clipboard::onImageCopied);
    EXPECT_EQ(calls[0].arguments[QStringLiteral("imageFileName")], bridge::Value("Screenshot 2024-05-01 at 10.00.00.png"));
    // The clip names Screenshot as its source app and detail and carries no URL; its bytes decode
    // back to the 20x10 image written above.
    EXPECT_EQ(calls[0].arguments[QStringLiteral("sourceApp")], bridge::Value("Screenshot"));
    EXPECT_EQ(calls[0].arguments[QStringLiteral("sourceDetail")], bridge::Value("Screenshot"));
    EXPECT_TRUE(calls[0].arguments[QStringLiteral("sourceUrl")].isNull());
    EXPECT_EQ(QImage::fromData(calls[0].arguments[QStringLiteral("bytes")].toBytes().value_or(QByteArray())).size(), QSize(20, 10));
    EXPECT_EQ(refreshes, 1);

    // Off and on again: what is in the folder now is old.
    ASSERT_TRUE(control.call(bridge::Methods::ScreenshotWatcher::disable).isSuccess());
    EXPECT_FALSE(watcher.isWatching());
    ASSERT_TRUE(control.call(bridge::Methods::ScreenshotWatcher::enable).isSuccess());
    writeImage(folder + QStringLiteral("/unrelated.png"));
    // After the second enable, nothing may reach the app for 2 s.
    EXPECT_TRUE(app.staysQuiet(2000));
    // An unknown method name on the control channel is answered as not implemented rather than as
    // an error.
    EXPECT_TRUE(control.call(QStringLiteral("nope")).isNotImplemented());
}

TEST(ScreenshotWatcher, FolderFollowsSpectacleThenPicturesThenDesktop)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString shots = QDir::homePath() + QStringLiteral("/Shots");
    QDir().mkpath(shots);
    // The config sets defaultSaveLocation as a file URL with a trailing slash; the expected folder
    // is the plain path, with neither.
    QFile rc(config + QStringLiteral("/spectaclerc"));
    ASSERT_TRUE(rc.open(QIODevice::WriteOnly));
    rc.write("[General]\ndefaultSaveLocation=file://" + shots.toUtf8() + "/\n");
    rc.close();
    EXPECT_EQ(ScreenshotWatcherChannel::screenshotFolder(), shots);

    // With that folder gone the config no longer counts, and Pictures without a Screenshots
    // subfolder is chosen itself.
    QDir(shots).removeRecursively();
    QDir(picturesFolder() + QStringLiteral("/Screenshots")).removeRecursively();
    QDir().mkpath(picturesFolder());
    EXPECT_EQ(ScreenshotWatcherChannel::screenshotFolder(), picturesFolder());
    QDir(picturesFolder()).removeRecursively();
    EXPECT_EQ(ScreenshotWatcherChannel::screenshotFolder(), QDir::homePath() + QStringLiteral("/Desktop"));
    // Removes the config so later tests see no save location.
    rc.remove();
}

TEST(ScreenshotWatcher, ScreenshotNames)
{
    // Accepted: a space or an underscore after the word, all upper case, and the JPG and heic
    // extensions.
    for (const char *name : {"Screenshot 2024-05-01 at 10.00.00.png", "SCREEN SHOT 2012-01-01.JPG", "Screenshot_20240501_100000.png",
                             "Screenshot from 2024.heic"})
        EXPECT_TRUE(ClipboardRules::isScreenshotFileName(QString::fromUtf8(name))) << name;
    // Rejected: nothing after the word, a screen recording, the jpeg extension, a leading dot, and
    // text before the word.
    for (const char *name : {"screenshot.png", "Screen Recording 2024-05-01.mov", "Screenshot 2024-05-01.jpeg",
                             ".Screenshot 2024-05-01.png", "My Screenshot 1.png"})
        EXPECT_FALSE(ClipboardRules::isScreenshotFileName(QString::fromUtf8(name))) << name;
}

} // namespace
