#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// The image as PNG bytes; nothing for a null image or a failed encoding.
std::optional<QByteArray> encodePng(const QImage &image);
