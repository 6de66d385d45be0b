#pragma once

#include "core/highlight/highlight_cache.h"

#include <QList>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTimer>

// Colours a document's text by highlighted runs. The runs are applied a slice of blocks at a
// time between turns of the event loop, so a long document never stalls its thread.
class CodeFormatter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    explicit CodeFormatter(QObject *parent = nullptr);

    // Colours the document (its text must begin with `code`'s text) in the light or dark colours.
    void show(HighlightedCodePtr code, bool dark);
    // Drops the runs; call before the document's text changes.
    void clear();
    bool isComplete() const { return code_ && !next_.isValid(); }

signals:
    void completed();

protected:
    void highlightBlock(const QString &text) override;

private:
    void formatSlice();

    HighlightedCodePtr code_;
    QList<QTextCharFormat> formats_; // by scope index
    QTextBlock next_;
    QTimer slice_;
};
