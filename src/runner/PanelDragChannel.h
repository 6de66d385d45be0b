#pragma once

#include "bridge/method_channel.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <functional>
#include <memory>

class QMimeData;
class QWindow;

// Drags a clip card out of the panel into another application. The panel's cards cannot start a
// system drag themselves, so they ask on "com.snipwell/paneldrag" while the button is still held:
// text goes out as text/plain, an image as its file (text/uri-list) with the picture as image/png.
// Other applications may only copy what is dropped.
class PanelDragChannel : public QObject
{
    Q_OBJECT
public:
    static constexpr QSize badgeSize{140, 28};
    static constexpr int imageDragSide = 80;
    static constexpr int badgeCharacters = 22;

    PanelDragChannel(QWindow *panel, bridge::Messenger *panelMessenger, QObject *parent = nullptr);
    ~PanelDragChannel() override;

    // Whether badges are drawn for a dark look; the status bar controller follows the app's theme.
    std::function<bool()> isDark;

    // What a drop receives.
    static std::unique_ptr<QMimeData> textPayload(const QString &text);
    // Without a readable picture only the file goes.
    static std::unique_ptr<QMimeData> imagePayload(const QString &path, const QImage &image);
    // The picture under the pointer: the badge with the first characters of a text, or an image
    // scaled so that its longer side is 80 (small images grow).
    static QImage textBadge(const QString &text, bool dark);
    static QSize imageDragSize(const QSize &image);

    // Starts a drag now (it returns when the drop is done); false when no button is held.
    bool startTextDrag(const QString &text);
    bool startImageDrag(const QString &path);

private:
    bool run(std::unique_ptr<QMimeData> payload, const QImage &picture);

    QPointer<QWindow> panel_;
    bridge::MethodChannel channel_;
};
