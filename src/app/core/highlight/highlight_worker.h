#pragma once

#include "core/highlight/highlight_cache.h"

#include <QObject>

#include <memory>
#include <vector>

class HighlightJob;
class HighlightJsRuntime;

// Runs highlight jobs on its own thread, one part at a time, always a part of the job with the
// least work left: a short clip is not held up behind a long one. highlight.js is loaded on the
// first job.
class HighlightWorker : public QObject
{
    Q_OBJECT
public:
    explicit HighlightWorker(int partLength);
    ~HighlightWorker() override;

    // Called through a queued invocation from the owner's thread.
    void enqueue(const HighlightCache::Key &key);

signals:
    void finished(const QString &grammarId, const QString &code, HighlightedCodePtr result);

private:
    void step();
    void scheduleStep();

    struct Pending
    {
        HighlightCache::Key key;
        std::unique_ptr<HighlightJob> job;
    };

    int partLength_;
    std::unique_ptr<HighlightJsRuntime> runtime_;
    std::vector<Pending> pending_;
    bool stepScheduled_ = false;
};
