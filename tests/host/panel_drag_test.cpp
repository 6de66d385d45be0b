/*
 * Tests the panel drag channel's static payload and picture builders, then the channel itself over
 * a messenger with a plain QWindow. Text payloads carry only text/plain, and an image file gives
 * its URL plus PNG data. A missing file gives the URL alone. Drag pictures scale to an 80-point
 * bound, and the text badge draws at most 22 characters. Channel requests answer success with a
 * null value whatever their arguments.
 */
#include "PanelDragChannel.h"
#include "host_fixture.h"

#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QWindow>

namespace {

TEST(PanelDrag, PayloadsCarryTextOrTheFileWithItsPicture)
{
    EXPECT_EQ(PanelDragChannel::textPayload("a clip")->formats(), QStringList({"text/plain"}));
    EXPECT_EQ(PanelDragChannel::textPayload("a clip")->text(), "a clip");

    QTemporaryDir dir;
    const QString path = dir.filePath("shot.png");
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path));
    // The image is loaded back from the saved file, so the payload's PNG must decode to the same
    // 400x200 size.
    const auto payload = PanelDragChannel::imagePayload(path, QImage(path));
    EXPECT_EQ(payload->urls(), QList<QUrl>({QUrl::fromLocalFile(path)}));
    ASSERT_TRUE(payload->hasFormat("image/png"));
    EXPECT_EQ(QImage::fromData(payload->data("image/png"), "PNG").size(), QSize(400, 200));

    // A file that has gone still drags as its name, without a picture.
    const auto gone = PanelDragChannel::imagePayload(dir.filePath("gone.png"), QImage(dir.filePath("gone.png")));
    EXPECT_TRUE(gone->hasUrls());
    EXPECT_FALSE(gone->hasFormat("image/png"));
}

TEST(PanelDrag, DragPicturesKeepTheirShapeAtEightyPointsAndBadgesShowTheFirstCharacters)
{
    struct Case
    {
        QSize image, shown;
    };
    // The longer side becomes 80 and the ratio is kept. 400x200 halves to 80x40, 30x600 scales by
    // 80/600 to 4x80, 10x10 grows to 80x80, and an empty size stays 0x0.
    for (const Case &c : {Case{{10, 10}, {80, 80}}, Case{{400, 200}, {80, 40}}, Case{{30, 600}, {4, 80}}, Case{{0, 0}, {0, 0}}})
        EXPECT_EQ(PanelDragChannel::imageDragSize(c.image), c.shown) << c.image.width() << "x" << c.image.height();

    // A text of 40 characters shows 22: the badge of the first 22 is the same picture.
    // (Narrow letters first, so that the 22nd still fits on the badge.)
    const QString forty = QString(21, u'i') + u'W' + QString(18, u'M');
    for (const bool dark : {false, true}) {
        const QImage badge = PanelDragChannel::textBadge(forty, dark);
        EXPECT_EQ(badge.size(), QSize(140, 28));
        // Equal to the 22-character badge but unlike the 21-character one, so exactly 22
        // characters are drawn.
        EXPECT_EQ(badge, PanelDragChannel::textBadge(forty.left(22), dark));
        EXPECT_NE(badge, PanelDragChannel::textBadge(forty.left(21), dark));
        // Pixel 0,0 lies outside the rounded corner and must be fully transparent.
        EXPECT_EQ(qAlpha(badge.pixel(0, 0)), 0) << "rounded corners";
        // Sampled at the middle of the top edge, 70 being half the 140 width.
        EXPECT_EQ(qGray(badge.pixel(70, 2)) < 128, dark) << "the background follows the look";
    }
}

TEST(PanelDrag, ChannelAnswersNullAndLeavesBadRequestsAlone)
{
    bridge::Messenger messenger;
    AppSide panel{&messenger, QStringLiteral("com.snipwell/paneldrag")};
    QWindow window;
    PanelDragChannel drag(&window, &messenger);
    // A proper text request, a missing argument and a number where a path belongs all answer
    // success with a null value.
    for (const auto &[method, argument] : std::initializer_list<std::pair<QString, bridge::Value>>{
             {"startNativeDragText", bridge::ValueMap{{"text", "a clip"}}},
             {"startNativeDragText", bridge::Value()},
             {"startNativeDragImage", bridge::ValueMap{{"imagePath", 5}}},
         }) {
        const auto result = panel.call(method, argument);
        EXPECT_TRUE(result.isSuccess() && result.value.isNull()) << method.toStdString();
    }
    // An unknown method answers not-implemented.
    EXPECT_TRUE(panel.call("startDragging").isNotImplemented());
    // No button is held here: nothing to drag with.
    EXPECT_FALSE(drag.startTextDrag("a clip"));
}

} // namespace
