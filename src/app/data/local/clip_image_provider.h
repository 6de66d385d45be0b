#pragma once

#include "data/local/decoded_image_cache.h"

#include <QQuickAsyncImageProvider>

#include <memory>

// The stored images of clips for QML: image://clip/<id> decodes the clip's file on a worker
// thread at the size the Image asks for (its sourceSize), keeping its aspect ratio;
// image://clip/<id>/blurred gives the same picture blurred beyond recognition, for locked
// clips. Decoded images are kept in the engine's capped cache.
class ClipImageProvider : public QQuickAsyncImageProvider
{
public:
    static inline const QString id = QStringLiteral("clip");

    // Reads <id>.png files in the given folder (the image store's folder unless given).
    explicit ClipImageProvider(QString folder = QString());

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;
    // Empties the cache (when the application is hidden).
    void clearCache() { cache_->clear(); }
    const DecodedImageCache &cache() const { return *cache_; }
    DecodedImageCache &cache() { return *cache_; }

    // Decodes one file at the requested size (either side 0: follows the other); blurred on request.
    static QImage decode(const QString &path, const QSize &requestedSize, bool blurred);

private:
    QString folder_;
    std::shared_ptr<DecodedImageCache> cache_;
};
