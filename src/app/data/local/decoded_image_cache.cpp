/*
 * Holds decoded images under string keys within both a total byte budget and an image count,
 * dropping the least recently used image first. order_ runs from least to most recent: get and
 * insert move a key to the end, and evict takes from the front. A mutex guards each public call,
 * and evict runs under insert's lock.
 */
#include "data/local/decoded_image_cache.h"

DecodedImageCache::DecodedImageCache(qint64 maxBytes, int maxImages) : maxBytes_(maxBytes), maxImages_(maxImages) {}

QImage DecodedImageCache::get(const QString &key)
{
    QMutexLocker lock(&mutex_);
    const auto it = images_.constFind(key);
    if (it == images_.constEnd())
        return {};
    order_.removeOne(key);
    order_.append(key);
    return *it;
}

void DecodedImageCache::insert(const QString &key, const QImage &image)
{
    QMutexLocker lock(&mutex_);
    // An image larger than the whole byte budget is never stored, because evicting everything else
    // could not make room for it.
    if (image.isNull() || image.sizeInBytes() > maxBytes_)
        return;
    if (const auto it = images_.constFind(key); it != images_.constEnd()) {
        bytes_ -= it->sizeInBytes();
        order_.removeOne(key);
    }
    images_.insert(key, image);
    order_.append(key);
    bytes_ += image.sizeInBytes();
    evict();
}

void DecodedImageCache::evict()
{
    while (!order_.isEmpty() && (bytes_ > maxBytes_ || order_.size() > maxImages_)) {
        const QString oldest = order_.takeFirst();
        bytes_ -= images_.take(oldest).sizeInBytes();
    }
}

void DecodedImageCache::clear()
{
    QMutexLocker lock(&mutex_);
    images_.clear();
    order_.clear();
    bytes_ = 0;
}

qint64 DecodedImageCache::bytes() const
{
    QMutexLocker lock(&mutex_);
    return bytes_;
}

int DecodedImageCache::size() const
{
    QMutexLocker lock(&mutex_);
    return int(images_.size());
}
