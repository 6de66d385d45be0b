#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QString>

#include <optional>

// The image as PNG bytes; nothing for a null image or a failed encoding.
std::optional<QByteArray> encodePng(const QImage &image);

// Images above this many pixels (an 8K by 8K picture) are not captured: decoding one takes
// gigabytes of memory.
inline constexpr qint64 maxImagePixels = 64LL * 1000 * 1000;

// PNG bytes made from image data or an image file, for capture. PNG data passes through once its
// header reads as an image within the pixel limit; any other format Qt reads is decoded and
// encoded. Without PNG, problem says why, for the log.
struct PreparedPng
{
    std::optional<QByteArray> png;
    QString problem;
};
PreparedPng preparePng(const QByteArray &data);
PreparedPng preparePngFromFile(const QString &path);

// The same, on the thread pool: decoding and encoding a large image takes seconds.
QFuture<PreparedPng> preparePngAsync(const QByteArray &data);
QFuture<PreparedPng> preparePngFromFileAsync(const QString &path);
