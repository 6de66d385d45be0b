/*
 * Tests the service that copies a stored clip back to the system clipboard over the host bridge.
 * FakeHost answers the clipboard channel on the same messenger, records each method name, and can
 * be told to fail the pause or change the image reply. The fixture awaits copyItem and then waits
 * briefly, so the sound call that is not awaited still gets recorded. Text is written locally
 * between a pause call and a resume call; images are handed to the host by file path; empty clips
 * fail before any host call.
 */
#include "features/clipboard/services/clipboard_copy_service.h"
#include "bridge/wire_names.h"
#include "test_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The host's side of the clipboard channel: records the calls and answers as told.
class FakeHost
{
public:
    explicit FakeHost(bridge::Messenger *messenger) : channel(messenger, bridge::Messenger::Side::Host, bridge::Channels::clipboard)
    {
        channel.setMethodCallHandler([this](const bridge::MethodCall &call, bridge::MethodChannel::Responder respond) {
            calls << call.method;
            // Saving the clipboard text at pause time lets a test prove that the write came only
            // after the pause.
            if (call.method == bridge::Methods::Clipboard::pauseMonitoringForCopy) {
                clipboardAtPause = QGuiApplication::clipboard()->text();
                respond(failPause ? bridge::MethodResult::error("BROKEN", "no pause") : bridge::MethodResult::success());
            } else if (call.method == bridge::Methods::Clipboard::copyImageToClipboard) {
                imagePaths << call.arguments.toString().value_or(QString());
                respond(bridge::MethodResult::success(imageReply));
            } else {
                respond(bridge::MethodResult::success());
            }
        });
    }

    bridge::MethodChannel channel;
    QStringList calls;
    QStringList imagePaths;
    QString clipboardAtPause;
    bool failPause = false;
    // The reply for copyImageToClipboard; true lets the copy succeed, while false or an empty
    // value makes it fail.
    bridge::Value imageReply = true;
};

ClipboardItem textClip(const QString &text)
{
    return ClipboardItem::create(ClipboardItemType::plainText, {.textContent = text});
}

class ClipboardCopyServiceTest : public ::testing::Test
{
protected:
    bool copy(const ClipboardItem &item)
    {
        // An empty result counts as a failed copy; the 50 ms wait lets the queued sound call reach
        // the host.
        auto result = testing_support::await(service.copyItem(item));
        // Let the fire-and-forget sound call arrive.
        QTest::qWait(50);
        return result.value_or(false);
    }

    bridge::Messenger messenger;
    FakeHost host{&messenger};
    ClipboardCopyService service{&messenger};
};

TEST_F(ClipboardCopyServiceTest, TextIsWrittenWithCapturePausedAroundTheWrite)
{
    QGuiApplication::clipboard()->setText("before");
    EXPECT_TRUE(copy(textClip("copied back")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "copied back");
    EXPECT_EQ(host.clipboardAtPause, "before") << "pause comes before the write";
    EXPECT_EQ(host.calls, QStringList({bridge::Methods::Clipboard::pauseMonitoringForCopy, bridge::Methods::Clipboard::resumeMonitoringAfterCopy, bridge::Methods::Clipboard::playSound}));
}

TEST_F(ClipboardCopyServiceTest, FailedPauseLeavesTheClipboardAndSkipsResumeAndSound)
{
    QGuiApplication::clipboard()->setText("untouched");
    host.failPause = true;
    EXPECT_FALSE(copy(textClip("new")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "untouched");
    EXPECT_EQ(host.calls, QStringList({bridge::Methods::Clipboard::pauseMonitoringForCopy}));
}

TEST_F(ClipboardCopyServiceTest, ImagesAreCopiedByTheHostFromTheirFile)
{
    auto image = ClipboardItem::create(ClipboardItemType::screenshot, {.imageBytes = QByteArray("png")});
    image.imagePath = QStringLiteral("/data/images/a.png");
    EXPECT_TRUE(copy(image));
    EXPECT_EQ(host.imagePaths, QStringList({"/data/images/a.png"}));
    EXPECT_EQ(host.calls, QStringList({bridge::Methods::Clipboard::copyImageToClipboard, bridge::Methods::Clipboard::playSound}));

    host.calls.clear();
    // Both a false reply and an empty reply must fail, and neither may be followed by the sound
    // call.
    for (const bridge::Value &reply : {bridge::Value(false), bridge::Value()}) {
        host.imageReply = reply;
        EXPECT_FALSE(copy(image)) << reply.debugString().toStdString();
    }
    EXPECT_FALSE(host.calls.contains(bridge::Methods::Clipboard::playSound));
}

TEST_F(ClipboardCopyServiceTest, EmptyClipsFailWithoutTouchingTheHost)
{
    auto imageWithoutPath = ClipboardItem::create(ClipboardItemType::image, {.imageBytes = QByteArray("png")});
    imageWithoutPath.imagePath = QString();
    EXPECT_FALSE(copy(imageWithoutPath));
    EXPECT_FALSE(copy(textClip(QString())));
    EXPECT_FALSE(copy(ClipboardItem::create(ClipboardItemType::link)));
    // A missing image path, empty text and a clip with no content at all are rejected before any
    // bridge call.
    EXPECT_TRUE(host.calls.isEmpty());
}

} // namespace
