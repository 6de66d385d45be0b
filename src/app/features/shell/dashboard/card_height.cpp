#include "features/shell/dashboard/card_height.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal chrome = 14 + 26 + 10 + 8 + 16 + 12; // header with its margins, footer with its margins
constexpr qreal lineSpacing = 1.4;                   // a text line's height over its font size
constexpr qreal codeLineSpacing = 1.6;
constexpr int codeLineLimit = 12;
constexpr qreal imageBody = 150;
// Link cards keep one height: their preview arrives after the card shows, and a card growing
// under the user's eyes would push every card below it.
constexpr qreal linkCard = 200;

// Lines a text takes when wrapped at the width, each paragraph at least one line.
int wrappedLines(const QString &text, qreal width, qreal pixelSize)
{
    const int perLine = std::max(1, int(width / (pixelSize * 0.58)));
    int lines = 0;
    for (const QString &paragraph : text.split(QLatin1Char('\n')))
        lines += std::max(1, int((paragraph.size() + perLine - 1) / perLine));
    return lines;
}

} // namespace

qreal dashboardCardHeight(const CardContent &card, qreal width, qreal fontScale)
{
    const qreal textWidth = std::max<qreal>(1, width - 28);
    const QString &kind = card.type;
    qreal body = 0;
    if (card.masked) {
        body = 16 * fontScale * lineSpacing;
    } else if (kind == QLatin1String("link")) {
        return linkCard;
    } else if (kind == QLatin1String("image") || kind == QLatin1String("screenshot")) {
        body = imageBody;
    } else if (kind == QLatin1String("colorCode")) {
        // The swatch beside the value and its two other notations.
        body = std::max<qreal>(56, (15 + 2 * 11.5) * fontScale * lineSpacing + 6);
    } else if (kind == QLatin1String("codeSnippet")) {
        const int lines = std::clamp(int(card.textContent.count(QLatin1Char('\n'))) + 1, 1, codeLineLimit);
        body = 24 + lines * 12 * fontScale * codeLineSpacing;
    } else {
        body = std::min(4, wrappedLines(card.title, textWidth, 14 * fontScale)) * 14 * fontScale * lineSpacing;
        if (!card.body.isEmpty())
            body += 4 + std::min(2, wrappedLines(card.body, textWidth, 12.5 * fontScale)) * 12.5 * fontScale * lineSpacing;
    }
    return std::ceil(chrome + body);
}
