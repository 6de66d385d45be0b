#include "PanelDragChannel.h"
#include "drop_target.h"
#include "host_fixture.h"
#include "test_window.h"

#include <QDrag>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRasterWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace {

using test_window::xdotool;

QStringList at(QPoint p)
{
    return {QString::number(p.x()), QString::number(p.y())};
}

// Presses the button on the panel window, asks the panel's drag channel for a drag and carries it
// to the target as a hand would: onto the window, a little further (so the target's answer to the
// first position has reached the source), then the button goes up. The drag runs its own event
// loop, so the hand moves from a timer.
void dragOnto(bridge::Messenger &messenger, QWindow &panel, const QString &method, const bridge::Value &argument,
              DropTarget &target)
{
    const QPoint start = panel.mapToGlobal(QPoint(panel.width() / 2, panel.height() / 2));
    ASSERT_TRUE(xdotool(QStringList{"mousemove"} + at(start) + QStringList{"mousedown", "1"}));
    ASSERT_TRUE(testing_support::waitUntil([] { return QGuiApplication::mouseButtons() & Qt::LeftButton; }));

    const QPoint drop = target.centre();
    int step = 0;
    QTimer hand;
    hand.setInterval(20);
    QObject::connect(&hand, &QTimer::timeout, [&] {
        if (step == 0 && panel.findChild<QDrag *>()) {
            xdotool(QStringList{"mousemove"} + at(drop));
            step = 1;
        } else if (step == 1 && target.positionsSeen() > 0) {
            xdotool(QStringList{"mousemove"} + at(drop + QPoint(8, 8)));
            step = 2;
        } else if (step == 2 && target.positionsSeen() > 1) {
            xdotool({"mouseup", "1"});
            step = 3;
        }
    });
    hand.start();
    AppSide app{&messenger, QStringLiteral("com.snipwell/paneldrag")};
    const auto answer = app.call(method, argument);
    EXPECT_TRUE(answer.isSuccess() && answer.value.isNull());
    EXPECT_TRUE(testing_support::waitUntil([&] { return target.finished(); }, 15000))
        << "the drop never finished; the hand stopped at step " << step;
    hand.stop();
    xdotool({"mouseup", "1"});
}

class DragDropTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        panel.setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        panel.setGeometry(100, 100, 200, 200);
        panel.show();
        ASSERT_TRUE(testing_support::waitUntil([&] { return panel.isExposed(); }));
    }

    bridge::Messenger messenger;
    QRasterWindow panel;
    PanelDragChannel channel{&panel, &messenger};
};

TEST_F(DragDropTest, ATextCardDropsItsTextIntoAnotherApplication)
{
    DropTarget target({"text/plain"});
    dragOnto(messenger, panel, "startNativeDragText", bridge::ValueMap{{"text", "meet at 10:30"}}, target);
    EXPECT_TRUE(target.offeredTypes().contains("text/plain")) << target.offeredTypes().join(' ').toStdString();
    EXPECT_EQ(target.received().value("text/plain"), "meet at 10:30");
}

TEST_F(DragDropTest, AnImageCardDropsItsFileAndItsPictureIntoAnotherApplication)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("shot.png");
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(path));

    DropTarget target({"text/uri-list", "image/png"});
    dragOnto(messenger, panel, "startNativeDragImage", bridge::ValueMap{{"imagePath", path}}, target);
    const auto received = target.received();
    EXPECT_EQ(QUrl(QString::fromUtf8(received.value("text/uri-list")).trimmed()), QUrl::fromLocalFile(path))
        << received.value("text/uri-list").toStdString();
    const QImage dropped = QImage::fromData(received.value("image/png"), "PNG");
    EXPECT_EQ(dropped.size(), QSize(64, 32));
    EXPECT_EQ(dropped.pixelColor(10, 10), QColor(Qt::darkCyan));
}

} // namespace
