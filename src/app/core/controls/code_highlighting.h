#pragma once

#include "core/highlight/highlight_cache.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QQuickTextDocument>

class CodeFormatter;
class CodeHighlighter;

// Fills a text item's document with code and colours it by its language (SyntaxHighlightedCode
// draws it). The code shows plain at once; the colours follow when the worker has parsed it.
// With a line limit only the first lines are shown, the last of them ending in an ellipsis when
// more follow, and only they are parsed.
class CodeHighlighting : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(int lineLimit READ lineLimit WRITE setLineLimit NOTIFY lineLimitChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(QColor defaultColour READ defaultColour NOTIFY darkChanged)
    Q_PROPERTY(bool highlighted READ highlighted NOTIFY highlightedChanged)
public:
    explicit CodeHighlighting(QObject *parent = nullptr);
    ~CodeHighlighting() override;

    QQuickTextDocument *document() const { return document_; }
    void setDocument(QQuickTextDocument *document);
    QString code() const { return code_; }
    void setCode(const QString &code);
    QString language() const { return language_; }
    void setLanguage(const QString &language);
    int lineLimit() const { return lineLimit_; }
    void setLineLimit(int lineLimit);
    bool dark() const { return dark_; }
    void setDark(bool dark);
    QColor defaultColour() const;
    // The colours of the current code are all applied.
    bool highlighted() const { return highlighted_; }

    // How much of `code` a line limit (0: none) shows: all of it, or its first lines.
    static qsizetype shownLength(const QString &code, int lineLimit);
    // The text shown: those lines, the last one ending in an ellipsis when more text follows.
    static QString shownText(const QString &code, int lineLimit);

    void classBegin() override {}
    void componentComplete() override;

    static constexpr qreal lineHeight = 1.6;

signals:
    void documentChanged();
    void codeChanged();
    void languageChanged();
    void lineLimitChanged();
    void darkChanged();
    void highlightedChanged();

private:
    void rebuild();
    void onReady(const QString &grammarId, const QString &code);
    void setHighlighted(bool highlighted);

    QPointer<QQuickTextDocument> document_;
    QString code_;
    QString language_;
    int lineLimit_ = 0;
    bool dark_ = false;
    bool complete_ = false;
    bool highlighted_ = false;
    QString parsedText_; // what the highlighter was asked for
    HighlightedCodePtr result_;
    QPointer<CodeHighlighter> highlighter_;
    CodeFormatter *formatter_;
};
