/*
 * Drives the capture pipeline end to end through CaptureFixture. Each test starts the pipeline,
 * sends clipboard reports from the fake host, waits for them to be answered, and then checks
 * stored clips, analytics events, log lines and image files. The tests cover classification and
 * board choice, short and duplicate texts, the app's own copy, bad image payloads, image clips
 * copied back, a failing store, and a failing start followed by stop.
 */
#include "capture_fixture.h"
#include "bridge/wire_names.h"
#include "stream_capture.h"

#include "data/local/image_storage.h"


#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::await;

TEST(CapturePipeline, StoresClassifiedClipsInTheBoardChosenAtHandlingTime)
{
    CaptureFixture f;
    LogCapture log;
    // Start has to finish before reports are sent; the last test shows that reports arriving while
    // the pipeline is not running are not stored.
    ASSERT_TRUE(await(f.pipeline.start()));
    EXPECT_EQ(f.host.calls, QStringList{bridge::Methods::Clipboard::startMonitoring});

    f.board = QStringLiteral("board-a");
    f.host.copyText("  word  ", "Terminal");
    // Settling before the board changes ensures the first report was handled while board-a was
    // current.
    ASSERT_TRUE(f.host.settle(1));
    f.board = QStringLiteral("board-b");
    f.host.copyText("someone@example.com");
    ASSERT_TRUE(f.host.settle(2));

    const auto clips = f.clips();
    ASSERT_EQ(clips.size(), 2);
    // The order of the two clips is not relied on; each one is picked by its type.
    const auto word = clips[0].type == ClipboardItemType::email ? clips[1] : clips[0];
    const auto email = clips[0].type == ClipboardItemType::email ? clips[0] : clips[1];
    EXPECT_EQ(word.textContent, QStringLiteral("  word  ")); // kept as copied
    EXPECT_EQ(word.type, ClipboardItemType::plainText);
    EXPECT_EQ(word.boardId, QStringLiteral("board-a"));
    EXPECT_EQ(word.sourceApp, QStringLiteral("Terminal"));
    EXPECT_EQ(email.type, ClipboardItemType::email);
    EXPECT_EQ(email.boardId, QStringLiteral("board-b"));

    ASSERT_EQ(f.analytics.events.size(), 2);
    // The second event belongs to the email, the later of the two reports.
    EXPECT_EQ(f.analytics.events[1].first, "item_captured");
    EXPECT_EQ(f.analytics.events[1].second, (QVariantMap{{"type", "email"}}));
    EXPECT_EQ(log.count("INFO [Pipeline] Saved email: " + email.id), 1);
    EXPECT_EQ(log.count("INFO [ClipboardMonitor] New event: TextEvent"), 2);
    EXPECT_EQ(log.count("INFO [Pipeline] Started"), 1);
}

TEST(CapturePipeline, SkipsShortTextsAndDuplicatesWithoutFollowUps)
{
    CaptureFixture f;
    QStringList uploads;
    f.pipeline.setCloudUploader([&](const ClipboardItem &item) { uploads << item.id; });
    LogCapture log;
    ASSERT_TRUE(await(f.pipeline.start()));

    // With its spaces this text is seven characters, yet it is skipped, while "  word  " in the
    // test above is stored. The surrounding spaces therefore do not count toward the length.
    f.host.copyText("  abc  ");
    f.host.copyText({}); // a missing text reads as empty
    f.host.copyText("first copy");
    ASSERT_TRUE(f.host.settle(3));
    EXPECT_EQ(log.count("INFO [Pipeline] Skipped short text clipboard item"), 2);
    ASSERT_EQ(f.clips().size(), 1);
    const ClipboardItem first = f.clips().front();

    f.host.copyText("another one");
    // Same text as the stored clip: no new row is made, and the existing clip's capturedAt is
    // renewed so it sorts first.
    f.host.copyText("first copy");
    ASSERT_TRUE(f.host.settle(5));

    const auto clips = f.clips();
    ASSERT_EQ(clips.size(), 2);
    EXPECT_EQ(clips.front().id, first.id); // the earlier clip moved to the top
    EXPECT_GT(clips.front().capturedAt, first.capturedAt);
    EXPECT_EQ(log.count("INFO [Pipeline] Skipped duplicate: plainText"), 1);
    EXPECT_EQ(f.analytics.events.size(), 2); // no event for the duplicate
    // The uploader ran for the two distinct stored clips only.
    EXPECT_EQ(uploads.size(), 2);            // and no upload
}

TEST(CapturePipeline, DropsTheAppsOwnCopyOnce)
{
    CaptureFixture f;
    LogCapture log;
    ASSERT_TRUE(await(f.pipeline.start()));
    // The pending self-copy text is matched against later reports; the first non-matching copy
    // leaves it pending.
    f.monitor.setPendingSelfCopyText(QStringLiteral("shared text"));

    f.host.copyText("something else");
    f.host.copyText("shared text");
    ASSERT_TRUE(f.host.settle(2));
    EXPECT_EQ(f.clips().size(), 1);
    // Once matched, the pending text is cleared, so it suppresses only one report.
    EXPECT_EQ(f.monitor.pendingSelfCopyText(), std::nullopt);
    EXPECT_EQ(log.count("INFO [ClipboardMonitor] Suppressed self-copy event"), 1);

    f.host.copyText("shared text"); // the user's own copy afterwards is kept
    ASSERT_TRUE(f.host.settle(3));
    EXPECT_EQ(f.clips().size(), 2);
}

TEST(CapturePipeline, StoresImagesWithTheirFileAndIgnoresOtherPayloads)
{
    CaptureFixture f;
    LogCapture log;
    ASSERT_TRUE(await(f.pipeline.start()));
    const QByteArray png = testing_support::pngOf(4, 3);

    // A string where bytes are expected, and a null, are both ignored without an ERROR line. Only
    // the real PNG is logged as an image event.
    f.host.copyImage("not bytes");
    f.host.copyImage({});
    f.host.copyImage(png, "photo.png");
    ASSERT_TRUE(f.host.settle(3));

    const auto clips = f.clips();
    ASSERT_EQ(clips.size(), 1);
    EXPECT_EQ(clips[0].type, ClipboardItemType::image);
    EXPECT_EQ(clips[0].imageFileName, QStringLiteral("photo.png"));
    ASSERT_TRUE(clips[0].imagePath);
    EXPECT_EQ(ImageStorage::loadImage(*clips[0].imagePath), png);
    EXPECT_EQ(log.count("New event: ImageEvent"), 1);
    EXPECT_EQ(log.count("ERROR"), 0);
}

TEST(CapturePipeline, AnImageClipCopiedBackMovesUpInItsBoardAndIsCopiedIntoAnother)
{
    CaptureFixture f;
    ASSERT_TRUE(await(f.pipeline.start()));
    // Image files are counted against this baseline rather than as an absolute number, so files
    // already in the images directory do not matter.
    const int filesBefore = int(QDir(ImageStorage::imagesDirectory()).entryList(QDir::Files).size());
    f.board = QStringLiteral("board-a");
    // Sent directly with sourceDetail "Screenshot", which makes the pipeline store the clip as a
    // screenshot rather than an image.
    f.host.channel.invokeMethod(QStringLiteral("onImageCopied"),
                                bridge::ValueMap{{QStringLiteral("bytes"), testing_support::pngOf(5, 4)},
                                                 {QStringLiteral("sourceApp"), "Screenshot"},
                                                 {QStringLiteral("sourceDetail"), "Screenshot"}},
                                [&](bridge::MethodResult) { ++f.host.answered; });
    ASSERT_TRUE(f.host.settle(1));
    ASSERT_EQ(f.clips().size(), 1);
    const ClipboardItem shot = f.clips().front();
    ASSERT_EQ(shot.type, ClipboardItemType::screenshot);
    const auto filesAfterCapture = QDir(ImageStorage::imagesDirectory()).entryList(QDir::Files).size();
    EXPECT_EQ(filesAfterCapture, filesBefore + 1);

    // Copied back while its own board is the destination: the same clip, captured now, no new file.
    QTest::qWait(5);
    // Sends the stored bytes back, named after the clip and marked with its id. The short wait
    // before this ensures capturedAt can be strictly later.
    f.host.copyImage(*ImageStorage::loadImage(*shot.imagePath), QString(shot.id + ".png"), shot.id);
    ASSERT_TRUE(f.host.settle(2));
    ASSERT_EQ(f.clips().size(), 1);
    EXPECT_GT(f.clips().front().capturedAt, shot.capturedAt);
    EXPECT_EQ(f.clips().front().type, ClipboardItemType::screenshot);
    EXPECT_EQ(QDir(ImageStorage::imagesDirectory()).entryList(QDir::Files).size(), filesAfterCapture);

    // With another destination board: one copy there, a screenshot still, with a file of its own.
    f.board = QStringLiteral("board-b");
    // Same report, but board-b is now the destination. The result is a second clip there, with its
    // own file holding equal bytes.
    f.host.copyImage(*ImageStorage::loadImage(*shot.imagePath), QString(shot.id + ".png"), shot.id);
    ASSERT_TRUE(f.host.settle(3));
    const auto clips = f.clips();
    ASSERT_EQ(clips.size(), 2);
    const ClipboardItem copy = clips[0].id == shot.id ? clips[1] : clips[0];
    EXPECT_EQ(copy.boardId, QStringLiteral("board-b"));
    EXPECT_EQ(copy.type, ClipboardItemType::screenshot);
    ASSERT_TRUE(copy.imagePath);
    EXPECT_NE(*copy.imagePath, *shot.imagePath);
    EXPECT_EQ(ImageStorage::loadImage(*copy.imagePath), ImageStorage::loadImage(*shot.imagePath));

    // A clip trashed meanwhile: the image is captured like any other, as a new clip.
    f.database.clipboardDao().deleteItem(shot.id);
    // The marked clip is now in the trash, so the report yields a new clip. The active count stays
    // two because the original left the active list.
    f.host.copyImage(testing_support::pngOf(5, 4), QString(shot.id + ".png"), shot.id);
    ASSERT_TRUE(f.host.settle(4));
    const auto active = f.clips();
    ASSERT_EQ(active.size(), 2);
    EXPECT_TRUE(std::none_of(active.begin(), active.end(), [&](const ClipboardItem &c) { return c.id == shot.id; }));
}

TEST(CapturePipeline, StoreFailuresAreLoggedAndCaptureGoesOn)
{
    CaptureFixture f;
    LogCapture log;
    ASSERT_TRUE(await(f.pipeline.start()));
    // One byte over the image size limit makes the store fail. The failure is logged, and the text
    // sent right after is still stored.
    f.host.copyImage(QByteArray(ImageStorage::maxBytes + 1, 'x'));
    f.host.copyText("still captured");
    ASSERT_TRUE(f.host.settle(2));
    EXPECT_EQ(log.count("ERROR [Pipeline] Failed to process clipboard event — "), 1);
    ASSERT_EQ(f.clips().size(), 1);
    EXPECT_EQ(f.clips()[0].textContent, QStringLiteral("still captured"));
}

TEST(CapturePipeline, StartFailureLeavesItStoppedAndStopEndsCapture)
{
    CaptureFixture f;
    f.host.failStart = true;
    // succeeds turns the start future into a bool, so a start error reads as false instead of
    // failing the await.
    EXPECT_EQ(await(testing_support::succeeds(f.pipeline.start())), false);
    EXPECT_FALSE(f.pipeline.isRunning());
    f.host.copyText("not heard");
    // Reports are still answered while the pipeline is stopped, so settle counts them even though
    // nothing is stored.
    ASSERT_TRUE(f.host.settle(1));
    EXPECT_TRUE(f.clips().isEmpty());

    f.host.failStart = false;
    ASSERT_TRUE(await(f.pipeline.start()));
    f.pipeline.stop();
    f.host.copyText("after stop");
    ASSERT_TRUE(f.host.settle(2));
    EXPECT_TRUE(f.clips().isEmpty());
    // The stop call reaches the host asynchronously, so it is polled instead of checked at once.
    EXPECT_TRUE(testing_support::waitUntil([&] { return f.host.calls.contains(bridge::Methods::Clipboard::stopMonitoring); }));
}
