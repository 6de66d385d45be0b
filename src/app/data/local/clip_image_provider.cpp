/*
 * Serves clip images to QML asynchronously. requestImageResponse() checks the id, and then a
 * thread-pool task either takes the image from the shared cache or decodes the file at the asked
 * size. The task hands the result to a ClipImageResponse, which emits finished() through its own
 * thread's event queue after storing the image and the error. The cache is held by a shared
 * pointer that each task captures, so a running task keeps the cache alive.
 */
#include "data/local/clip_image_provider.h"

#include "data/local/image_storage.h"

#include <QImageReader>
#include <QPointer>
#include <QRegularExpression>
#include <QThreadPool>

#include <climits>

namespace {

// Shrinking to a few pixels and smoothly back is a strong, cheap blur that any backend can show.
constexpr int blurSide = 12;

class ClipImageResponse : public QQuickImageResponse
{
public:
    QQuickTextureFactory *textureFactory() const override { return QQuickTextureFactory::textureFactoryForImage(image_); }
    QString errorString() const override { return error_; }

    // Delivers the result in the response's own thread, where its requester listens.
    void finish(QImage image, QString error)
    {
        // The call is queued even on the requester's thread, so an error answered before the
        // response is returned still reaches a requester that connects afterwards.
        QMetaObject::invokeMethod(
            this,
            [this, image = std::move(image), error = std::move(error)] {
                image_ = image;
                error_ = error;
                emit finished();
            },
            Qt::QueuedConnection);
    }

private:
    QImage image_;
    QString error_;
};

QSize fitted(const QSize &original, const QSize &requested)
{
    if (!original.isValid() || (requested.width() <= 0 && requested.height() <= 0))
        return original;
    // A side of 0 or less is unbounded, and boundedTo keeps the result no larger than the file.
    // For example, 4000x3000 asked at 400x0 gives 400x300, while 200x100 asked at 400x400 stays
    // 200x100.
    QSize bound(requested.width() > 0 ? requested.width() : INT_MAX, requested.height() > 0 ? requested.height() : INT_MAX);
    return original.scaled(bound.boundedTo(original), Qt::KeepAspectRatio);
}

} // namespace

ClipImageProvider::ClipImageProvider(QString folder)
    : QQuickAsyncImageProvider(), folder_(std::move(folder)), cache_(std::make_shared<DecodedImageCache>())
{
    if (folder_.isEmpty()) {
        try {
            folder_ = ImageStorage::imagesDirectory();
        } catch (const std::exception &) {
            // No image folder: every request answers with an error.
        }
    }
}

QImage ClipImageProvider::decode(const QString &path, const QSize &requestedSize, bool blurred)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = fitted(reader.size(), requestedSize);
    // When the file's size can't be read, size stays invalid and the reader is left unscaled.
    if (size.isValid())
        reader.setScaledSize(size);
    QImage image = reader.read();
    if (image.isNull() || !blurred)
        return image;
    const QSize full = image.size();
    return image.scaled(blurSide, blurSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .scaled(full, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QQuickImageResponse *ClipImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    auto *response = new ClipImageResponse;
    // Clip ids are UUIDs: nothing else may reach the file system.
    static const QRegularExpression form(QStringLiteral("^([0-9A-Za-z-]{1,64})(/blurred)?$"));
    const auto match = form.match(id);
    if (!match.hasMatch() || folder_.isEmpty()) {
        response->finish({}, QStringLiteral("Not a clip image: ") + id);
        return response;
    }
    const QString path = folder_ + QLatin1Char('/') + match.captured(1) + QStringLiteral(".png");
    const bool blurred = match.hasCaptured(2);
    // The key holds the whole id and both requested sides, so plain and blurred versions, and each
    // requested size, are cached apart.
    const QString key = QStringLiteral("%1@%2x%3").arg(id).arg(requestedSize.width()).arg(requestedSize.height());
    QThreadPool::globalInstance()->start([response, path, requestedSize, blurred, key, cache = cache_] {
        QImage image = cache->get(key);
        if (image.isNull()) {
            image = decode(path, requestedSize, blurred);
            cache->insert(key, image);
        }
        response->finish(image, image.isNull() ? QStringLiteral("Cannot read ") + path : QString());
    });
    return response;
}
