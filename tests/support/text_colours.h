#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>

// A line of styled text (what a Text item draws) read back by the rich-text parser: its plain
// text and the colour of each character, invalid where the text keeps the item's own colour.
struct StyledLine
{
    QString text;
    QList<QColor> colours;

    QColor colourAt(qsizetype column) const { return colours.value(column); }
    bool hasColours() const
    {
        return std::any_of(colours.cbegin(), colours.cend(), [](const QColor &c) { return c.isValid(); });
    }
};

inline StyledLine readStyled(const QString &styled)
{
    QTextDocument document;
    document.setHtml(styled);
    StyledLine line;
    for (auto it = document.firstBlock().begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QColor colour = fragment.charFormat().hasProperty(QTextFormat::ForegroundBrush)
                                  ? fragment.charFormat().foreground().color()
                                  : QColor();
        line.text += fragment.text().replace(QChar::Nbsp, u' ');
        for (qsizetype i = 0; i < fragment.length(); ++i)
            line.colours.append(colour);
    }
    return line;
}
