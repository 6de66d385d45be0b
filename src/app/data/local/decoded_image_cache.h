#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QString>

// Decoded images by key, least recently used first out, within a byte and a count limit.
// Safe to use from several threads.
class DecodedImageCache
{
public:
    static constexpr qint64 defaultMaxBytes = 50 * 1024 * 1024;
    static constexpr int defaultMaxImages = 200;

    explicit DecodedImageCache(qint64 maxBytes = defaultMaxBytes, int maxImages = defaultMaxImages);

    // The image, or a null image when it is not held.
    QImage get(const QString &key);
    // Keeps the image unless it alone is larger than the byte limit.
    void insert(const QString &key, const QImage &image);
    void clear();

    qint64 bytes() const;
    int size() const;

private:
    void evict();

    mutable QMutex mutex_;
    const qint64 maxBytes_;
    const int maxImages_;
    QHash<QString, QImage> images_;
    QList<QString> order_; // least recently used first
    qint64 bytes_ = 0;
};
