/*
 * Keeps a list of pending jobs and advances them one part per queued call of step on the worker's
 * own event loop. scheduleStep posts at most one step at a time, using stepScheduled_, and each
 * step schedules the next while jobs remain. The runtime is created on the first step, so it
 * belongs to the thread that runs the worker.
 */
#include "core/highlight/highlight_worker.h"

#include "core/highlight/highlight_job.h"
#include "core/highlight/highlight_js_runtime.h"

#include <QMetaObject>

#include <algorithm>

HighlightWorker::HighlightWorker(int partLength) : partLength_(partLength) {}

HighlightWorker::~HighlightWorker() = default;

void HighlightWorker::enqueue(const HighlightCache::Key &key)
{
    // Duplicate keys are not merged; each enqueue becomes a job of its own.
    pending_.push_back({key, std::make_unique<HighlightJob>(key.grammarId, key.code, partLength_)});
    scheduleStep();
}

void HighlightWorker::scheduleStep()
{
    if (stepScheduled_ || pending_.empty())
        return;
    stepScheduled_ = true;
    // Queued, so that requests that arrived meanwhile are taken in before the next part.
    QMetaObject::invokeMethod(this, &HighlightWorker::step, Qt::QueuedConnection);
}

void HighlightWorker::step()
{
    stepScheduled_ = false;
    if (pending_.empty())
        return;
    if (!runtime_)
        runtime_ = std::make_unique<HighlightJsRuntime>();
    // min_element returns the first of equal candidates, so ties are taken in enqueue order.
    auto next = std::min_element(pending_.begin(), pending_.end(), [](const Pending &a, const Pending &b) {
        return a.job->remaining() < b.job->remaining();
    });
    if (next->job->step(*runtime_)) {
        // The key and job are moved out before erase, because erase destroys the element the
        // iterator points to.
        const Pending done = {next->key, std::move(next->job)};
        pending_.erase(next);
        emit finished(done.key.grammarId, done.key.code, std::make_shared<const HighlightedCode>(done.job->result()));
    }
    scheduleStep();
}
