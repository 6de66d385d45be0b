/*
 * Turns image data or an image file into PNG bytes for capture, and refuses images above
 * maxImagePixels. Both entry points go through prepare, which reads the header first so the size
 * and format are known before any pixel is decoded. PNG input whose header is readable and within
 * the limit is returned byte for byte, while other formats are decoded and re-encoded. The Async
 * variants raise Qt's reader allocation limit once on the calling thread, then run the same work
 * on the global thread pool.
 */
#include "platform/PngEncoding.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

std::optional<QByteArray> encodePng(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return std::nullopt;
    return png;
}

namespace {

// Qt refuses to decode images above 128 MiB by default; a capture-sized one needs up to 4 bytes
// a pixel. Set once, on the GUI thread, before any decoding is handed to the pool.
void allowCaptureSizedImages()
{
    static const bool done = [] {
        // With the 64 million pixel limit this is 256000000 / 1048576 = 244 by integer division,
        // plus 1, so 245 MiB.
        QImageReader::setAllocationLimit(int(maxImagePixels * 4 / (1024 * 1024)) + 1);
        return true;
    }();
    Q_UNUSED(done);
}

PreparedPng prepare(QIODevice &device, const QByteArray &pngBytesIfAny)
{
    QImageReader reader(&device);
    // size() and format() read only the header, so an oversized image is refused before its pixels
    // are allocated.
    const QSize size = reader.size();
    const QByteArray format = reader.format();
    if (format.isEmpty())
        return {std::nullopt, QStringLiteral("unreadable image")};
    // An invalid size means the header gave none. The same check is then made on the decoded image
    // below.
    if (size.isValid() && qint64(size.width()) * size.height() > maxImagePixels)
        return {std::nullopt, QStringLiteral("Skipping oversized image (%1x%2 pixels > %3 pixels limit)")
                                  .arg(size.width())
                                  .arg(size.height())
                                  .arg(maxImagePixels)};
    // The original bytes are reused only when the caller passed them. For a file that is not PNG
    // the bytes are empty, so this step is skipped and the image is decoded.
    if (format == "png" && size.isValid() && !pngBytesIfAny.isEmpty())
        return {pngBytesIfAny, {}};
    const QImage image = reader.read();
    if (image.isNull())
        return {std::nullopt, QStringLiteral("unreadable image: ") + reader.errorString()};
    if (qint64(image.width()) * image.height() > maxImagePixels)
        return {std::nullopt, QStringLiteral("Skipping oversized image (%1x%2 pixels > %3 pixels limit)")
                                  .arg(image.width())
                                  .arg(image.height())
                                  .arg(maxImagePixels)};
    if (auto png = encodePng(image))
        return {png, {}};
    return {std::nullopt, QStringLiteral("PNG conversion failed")};
}

} // namespace

PreparedPng preparePng(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return prepare(buffer, data);
}

PreparedPng preparePngFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("cannot open ") + path};
    // A PNG file is passed on as it is, so it is read whole; others are decoded from the file.
    QImageReader probe(&file);
    // Checking the format first avoids loading a non-PNG file whole. seek(0) rewinds past the
    // bytes the probe consumed.
    if (probe.format() == "png") {
        file.seek(0);
        return preparePng(file.readAll());
    }
    file.seek(0);
    return prepare(file, {});
}

QFuture<PreparedPng> preparePngAsync(const QByteArray &data)
{
    allowCaptureSizedImages();
    // data is captured by value, so the worker holds its own QByteArray after the caller returns.
    return QtConcurrent::run([data] { return preparePng(data); });
}

QFuture<PreparedPng> preparePngFromFileAsync(const QString &path)
{
    allowCaptureSizedImages();
    return QtConcurrent::run([path] { return preparePngFromFile(path); });
}
