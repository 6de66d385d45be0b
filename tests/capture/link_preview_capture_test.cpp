/*
 * Checks link previews during capture. A copied link's page is fetched from a loopback HTTP
 * server, and its og:title and og:description are stored on the clip. A page offering only
 * og:image leaves the clip without preview data. The test waits for the store log line and for
 * both requests, then waits a little longer so that a late second store would still raise the log
 * count.
 */
#include "capture_fixture.h"
#include "stream_capture.h"

#include "loopback_http_server.h"

#include <QTest>

#include <gtest/gtest.h>

using testing_support::await;

TEST(CaptureLinkPreview, StoresTitleAndDescriptionOfACopiedLink)
{
    LoopbackHttpServer server;
    server.route("/post", {200, {{"Content-Type", "text/html"}},
                           R"(<meta property="og:title" content="Post"><meta property="og:description" content="About it">)", 0});
    server.route("/picture-only", {200, {{"Content-Type", "text/html"}}, R"(<meta property="og:image" content="/a.png">)", 0});
    CaptureFixture f;
    LogCapture log;
    ASSERT_TRUE(await(f.pipeline.start()));

    const QString link = QString::fromUtf8(server.url("/post"));
    f.host.copyText(link);
    f.host.copyText(QString::fromUtf8(server.url("/picture-only")));
    ASSERT_TRUE(f.host.settle(2));
    // Only the page with a title and description produces this log line; the image-only page must
    // not.
    ASSERT_TRUE(testing_support::waitUntil([&] { return log.count("OG data stored for ") == 1; }));
    ASSERT_TRUE(testing_support::waitUntil([&] { return server.requests().size() == 2; }));
    QTest::qWait(200); // the second reply is read and handled without a log line
    EXPECT_EQ(log.count("OG data stored for "), 1);

    const auto clips = f.clips();
    ASSERT_EQ(clips.size(), 2);
    for (const auto &clip : clips) {
        EXPECT_EQ(clip.type, ClipboardItemType::link);
        // Clips are matched by their text, because the order of the two is not relied on.
        if (clip.textContent == link) {
            EXPECT_EQ(clip.ogTitle, QStringLiteral("Post"));
            EXPECT_EQ(clip.ogDescription, QStringLiteral("About it"));
        } else {
            EXPECT_EQ(clip.ogTitle, std::nullopt); // an image alone is not stored
        }
    }
}
