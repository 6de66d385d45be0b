#pragma once

#include <QString>

// What decides a grid card's height.
struct CardContent
{
    QString type;
    QString title;
    QString body;
    QString textContent;
    bool masked = false;
};

// The height a grid card needs to show its content at the card width and font scale (the metrics
// of DashboardClipCard.qml: header, body by kind, footer). Text is measured by an average glyph
// width, rounded up, so a card is rather a little too tall than cut.
qreal dashboardCardHeight(const CardContent &card, qreal width, qreal fontScale);
