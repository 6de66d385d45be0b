/*
 * Answers highlight requests from a cache and hands cache misses to a worker on its own thread.
 * highlight() returns a cached result, or nullptr after queueing the key once. store() caches the
 * worker's result, clears the pending mark and emits ready().
 */
#include "core/highlight/code_highlighter.h"

#include "core/highlight/code_languages.h"
#include "core/highlight/highlight_worker.h"

CodeHighlighter::CodeHighlighter(QObject *parent, int cacheCapacity, int partLength)
    : QObject(parent), cache_(cacheCapacity), worker_(new HighlightWorker(partLength))
{
    thread_.setObjectName(QStringLiteral("highlight"));
    worker_->moveToThread(&thread_);
    // Once the thread stops, the worker is deleted through deleteLater; if the thread never ran,
    // the destructor deletes it directly.
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    connect(worker_, &HighlightWorker::finished, this, &CodeHighlighter::store);
}

CodeHighlighter::~CodeHighlighter()
{
    if (!thread_.isRunning()) {
        delete worker_;
        return;
    }
    thread_.quit();
    thread_.wait();
}

HighlightedCodePtr CodeHighlighter::highlight(const QString &language, const QString &code)
{
    const QString grammarId = code_languages::grammarFor(language);
    if (grammarId.isEmpty())
        return std::make_shared<const HighlightedCode>(HighlightedCode::plain(code));
    HighlightCache::Key key{grammarId, code};
    if (HighlightedCodePtr found = cache_.find(key))
        return found;
    // pending_ keeps repeated requests for the same grammar and text from queueing another parse.
    if (!pending_.contains(key)) {
        pending_.insert(key);
        if (!thread_.isRunning()) // an engine that shows no code never starts it
            thread_.start(QThread::LowPriority);
        // With the worker as context object, the lambda is queued to run on the worker's thread.
        QMetaObject::invokeMethod(worker_, [worker = worker_, key] { worker->enqueue(key); });
    }
    return nullptr;
}

void CodeHighlighter::store(const QString &grammarId, const QString &code, const HighlightedCodePtr &result)
{
    HighlightCache::Key key{grammarId, code};
    pending_.remove(key);
    cache_.insert(key, result);
    emit ready(grammarId, code);
}
