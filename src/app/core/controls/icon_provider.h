#pragma once

#include <QQuickImageProvider>

// The icons of the Controls module in any colour: image://icon/<name>/<colour>, where the colour
// is written as QML writes one, without its "#" (rrggbb or aarrggbb). Rendered at the requested
// size from the module's SVG files, so they look the same on every scene graph backend.
class IconProvider : public QQuickImageProvider
{
public:
    static inline const QString id = QStringLiteral("icon");
    static constexpr int defaultSize = 24;

    IconProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};
