/*
 * Serves recoloured SVG icons to QML: the id names an icon file and a hex colour, the file's
 * currentColor is replaced by that colour, and the SVG is rasterised at the requested size. A bad
 * id, a missing file or an unreadable SVG yields a transparent image of the target size.
 */
#include "core/controls/icon_provider.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>

namespace {

const QString iconFolder = QStringLiteral(":/qt/qml/Copyloom/Controls/icons/");

} // namespace

IconProvider::IconProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage IconProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    static const QRegularExpression form(QStringLiteral("^([a-z-]+)/([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"));
    const auto match = form.match(id);
    // A non-positive width or height falls back to defaultSize, so a request of 0x16 gives 24x16.
    const QSize target(requestedSize.width() > 0 ? requestedSize.width() : defaultSize,
                       requestedSize.height() > 0 ? requestedSize.height() : defaultSize);
    QImage image;
    QFile file(iconFolder + match.captured(1) + QStringLiteral(".svg"));
    if (match.hasMatch() && file.open(QIODevice::ReadOnly)) {
        const QColor color(QLatin1Char('#') + match.captured(2));
        QByteArray svg = file.readAll();
        // HexRgb drops the alpha, so the SVG gets only the RGB part of the colour.
        svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
        QBuffer buffer(&svg);
        QImageReader reader(&buffer, "svg");
        reader.setScaledSize(target);
        image = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (!image.isNull() && color.alpha() < 255) {
            QPainter painter(&image);
            // DestinationIn scales each pixel's alpha by the fill's alpha, so an alpha of 0x80
            // roughly halves every pixel's opacity.
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            painter.fillRect(image.rect(), QColor(0, 0, 0, color.alpha()));
        }
    }
    if (image.isNull()) {
        image = QImage(target, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    if (size)
        *size = image.size();
    return image;
}
