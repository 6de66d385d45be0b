/*
 * Lets a panel card start a system drag. The channel handler takes the text or image path, answers
 * at once, and starts the drag on a later turn of the event loop. startTextDrag and startImageDrag
 * build the drop's data and the picture shown under the pointer. run then carries the drag out, as
 * long as the left button is still held.
 */
#include "PanelDragChannel.h"

#include "bridge/wire_names.h"
#include "platform/PngEncoding.h"

#include <QDrag>
#include <QFont>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <algorithm>

using bridge::MethodResult;

PanelDragChannel::PanelDragChannel(QWindow *panel, bridge::Messenger *panelMessenger, QObject *parent)
    : QObject(parent), panel_(panel), channel_(panelMessenger, bridge::Messenger::Side::Host, bridge::Channels::paneldrag)
{
    // Both arguments are read for every call, and each one is empty when it was not sent.
    channel_.setMethodCallHandler([this](const bridge::MethodCall &call, const bridge::MethodChannel::Responder &respond) {
        const auto text = call.arguments[QStringLiteral("text")].toString();
        const auto path = call.arguments[QStringLiteral("imagePath")].toString();
        if (call.method == bridge::Methods::PanelDrag::startNativeDragText) {
            // A call without its argument starts no drag, yet it is still answered with success
            // below.
            if (text)
                QTimer::singleShot(0, this, [this, t = *text] { startTextDrag(t); });
        } else if (call.method == bridge::Methods::PanelDrag::startNativeDragImage) {
            if (path)
                QTimer::singleShot(0, this, [this, p = *path] { startImageDrag(p); });
        } else {
            respond(MethodResult::notImplemented());
            return;
        }
        // Answered before the drag starts: the drag runs until the drop.
        respond(MethodResult::success(nullptr));
    });
}

PanelDragChannel::~PanelDragChannel() = default;

std::unique_ptr<QMimeData> PanelDragChannel::textPayload(const QString &text)
{
    auto payload = std::make_unique<QMimeData>();
    payload->setText(text);
    return payload;
}

std::unique_ptr<QMimeData> PanelDragChannel::imagePayload(const QString &path, const QImage &image)
{
    auto payload = std::make_unique<QMimeData>();
    // The file always goes out as a URL, so a drop target can take the file even when the picture
    // cannot be encoded.
    payload->setUrls({QUrl::fromLocalFile(path)});
    if (!image.isNull()) {
        // If encoding fails, the drop carries no image/png data.
        if (const auto png = encodePng(image))
            payload->setData(QStringLiteral("image/png"), *png);
    }
    return payload;
}

QImage PanelDragChannel::textBadge(const QString &text, bool dark)
{
    QImage badge(badgeSize, QImage::Format_ARGB32_Premultiplied);
    badge.fill(Qt::transparent);
    QPainter p(&badge);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The rounded corners have a 7 pixel radius, and the pixels outside them stay transparent.
    shape.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(badgeSize)), 7, 7);
    p.fillPath(shape, dark ? QColor::fromRgbF(0.12f, 0.12f, 0.12f, 0.92f) : QColor::fromRgbF(1, 1, 1, 0.95f));
    QFont font = QGuiApplication::font();
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    p.setFont(font);
    p.setPen(dark ? QColor(Qt::white) : QColor::fromRgbF(0.075f, 0.11f, 0.184f));
    // The text sits 8 pixels in from each side and is cut to badgeCharacters characters, for
    // example the first 22 characters of a long clip.
    p.drawText(QRectF(8, 0, badgeSize.width() - 16, badgeSize.height()), Qt::AlignVCenter | Qt::AlignLeft,
               text.left(badgeCharacters));
    return badge;
}

QSize PanelDragChannel::imageDragSize(const QSize &image)
{
    // Worked numbers: 400 by 200 gives min(0.2, 0.4) = 0.2, so 80 by 40; 20 by 10 gives min(4, 8)
    // = 4, also 80 by 40. The max with 1 keeps an empty size from dividing by zero.
    const double scale = std::min(double(imageDragSide) / std::max(image.width(), 1),
                                  double(imageDragSide) / std::max(image.height(), 1));
    return QSize(qRound(image.width() * scale), qRound(image.height() * scale));
}

bool PanelDragChannel::startTextDrag(const QString &text)
{
    // When isDark is unset, the light badge is drawn.
    return run(textPayload(text), textBadge(text, isDark && isDark()));
}

bool PanelDragChannel::startImageDrag(const QString &path)
{
    const QImage image(path);
    // An unreadable file is dragged with an "Image" badge, and its payload then holds only the
    // file URL.
    QImage picture = image.isNull() ? textBadge(QStringLiteral("Image"), isDark && isDark())
                                    : image.scaled(imageDragSize(image.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return run(imagePayload(path, image), picture);
}

bool PanelDragChannel::run(std::unique_ptr<QMimeData> payload, const QImage &picture)
{
    // A drag follows the held button; without one there is nothing to drag with.
    if (!panel_ || !(QGuiApplication::mouseButtons() & Qt::LeftButton))
        return false;
    // The drag belongs to the panel window, and a panel that is already gone stops run before this
    // point.
    auto *drag = new QDrag(panel_);
    // The data's ownership passes to the drag.
    drag->setMimeData(payload.release());
    drag->setPixmap(QPixmap::fromImage(picture));
    // The picture is held at its centre under the pointer.
    drag->setHotSpot(QPoint(picture.width() / 2, picture.height() / 2));
    // Nothing in the app takes a move, so copy is all a drop may do.
    // The drag stays Qt's after exec returns: another application asks for the dropped data only
    // afterwards, and Qt deletes the drag once it has served it.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    return true;
}
