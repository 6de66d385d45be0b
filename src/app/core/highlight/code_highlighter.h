#pragma once

#include "core/highlight/highlight_cache.h"
#include "core/highlight/highlight_job.h"

#include <QObject>
#include <QSet>
#include <QThread>

class HighlightWorker;

// Syntax highlighting for one engine (its context provides it to QML): parses on a worker thread,
// started with the first parse, and keeps the last results.
//
//   auto result = highlighter->highlight(language, code);
//   if (!result) // being parsed: ready(grammarId, code) follows, then highlight() answers at once
//
// Unknown languages come back unstyled at once.
class CodeHighlighter : public QObject
{
    Q_OBJECT
public:
    explicit CodeHighlighter(QObject *parent = nullptr, int cacheCapacity = 128,
                             int partLength = defaultPartLength);
    ~CodeHighlighter() override;

    HighlightedCodePtr highlight(const QString &language, const QString &code);

    const HighlightCache &cache() const { return cache_; }

    static constexpr int defaultPartLength = HighlightJob::defaultPartLength;

signals:
    void ready(const QString &grammarId, const QString &code);

private:
    void store(const QString &grammarId, const QString &code, const HighlightedCodePtr &result);

    HighlightCache cache_;
    QSet<HighlightCache::Key> pending_;
    QThread thread_;
    HighlightWorker *worker_;
};
