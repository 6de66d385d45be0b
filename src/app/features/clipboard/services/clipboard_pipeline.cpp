/*
 * Turns clipboard events from the monitor into stored clips. start subscribes onEvent to the
 * monitor's signal once the host agrees to watch. onEvent filters and classifies, then stores at
 * once or queues behind earlier captures kept for a busy database; storePending drains that queue
 * on the single-shot retry timer. store then starts the follow-ups without waiting, and
 * fetchAndStoreOg writes link preview text back through the DAO.
 */
#include "features/clipboard/services/clipboard_pipeline.h"

#include "core/utils/logger.h"
#include "data/local/clipboard_dao.h"
#include "data/local/sqlite_connection.h"
#include "data/local/store_listeners.h"
#include "features/clipboard/services/clipboard_monitor_service.h"
#include "features/clipboard/services/og_service.h"
#include "features/clipboard/services/type_detector.h"

#include <QPointer>

namespace {

const QString tag = QStringLiteral("Pipeline");

// Rethrows the captured exception only to read its message; anything not derived from
// std::exception becomes "unknown error".
QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// Tells the host to stop without the caller waiting; a failure is only logged.
QCoro::Task<> stopMonitor(ClipboardMonitorService *monitor)
{
    try {
        co_await monitor->stop();
    } catch (const std::exception &e) {
        Logger::error(QStringLiteral("ClipboardMonitor"), QStringLiteral("stopMonitoring failed"), QString::fromUtf8(e.what()));
    }
}

} // namespace

ClipboardPipeline::ClipboardPipeline(ClipboardMonitorService &monitor, ClipboardDao &dao, BoardReader currentBoard,
                                     AnalyticsSink &analytics, OgService &ogService, QObject *parent)
    : QObject(parent), monitor_(monitor), dao_(dao), currentBoard_(std::move(currentBoard)), analytics_(analytics),
      ogService_(ogService)
{
    // Single-shot, so the timer runs only while something waits: each failed attempt re-arms it.
    retryTimer_.setSingleShot(true);
    retryTimer_.setInterval(retryIntervalMs);
    connect(&retryTimer_, &QTimer::timeout, this, &ClipboardPipeline::storePending);
}

ClipboardPipeline::~ClipboardPipeline()
{
    disconnect(subscription_);
}

QCoro::Task<> ClipboardPipeline::start()
{
    co_await monitor_.start();
    // The connection is made only after the host start succeeds; when start throws, subscription_
    // stays empty and isRunning is false.
    subscription_ = connect(&monitor_, &ClipboardMonitorService::clipboardEvent, this, &ClipboardPipeline::onEvent);
    Logger::info(tag, QStringLiteral("Started"));
}

void ClipboardPipeline::stop()
{
    if (subscription_) {
        disconnect(subscription_);
        subscription_ = {};
    }
    // The returned task is not awaited; stopMonitor catches the host's failure itself.
    stopMonitor(&monitor_);
    Logger::info(tag, QStringLiteral("Stopped"));
}

void ClipboardPipeline::dispose()
{
    stop();
    monitor_.dispose();
}

bool ClipboardPipeline::shouldPersist(const ClipboardEvent &event)
{
    // Example: "ab" with blanks and a line break around it trims to 2 characters and is skipped,
    // while "abcd" passes; every image passes.
    if (const auto *text = event.asText())
        return text->text.trimmed().size() >= 4;
    return true;
}

void ClipboardPipeline::onEvent(const ClipboardEvent &event)
{
    try {
        if (!shouldPersist(event)) {
            Logger::info(tag, QStringLiteral("Skipped short text clipboard item"));
            return;
        }
        // The board is read for each event, so a board change applies to the next capture; without
        // a reader the clip goes in no board.
        const std::optional<QString> board = currentBoard_ ? currentBoard_() : std::nullopt;
        // An image the app copied back is handled entirely by storeCopyBack; when that clip is
        // gone, the image falls through to a normal capture.
        if (const auto *image = event.asImage(); image && image->copiedClipId && storeCopyBack(*image->copiedClipId, board))
            return;
        ClipboardItem item = TypeDetector::createItem(event);
        item.boardId = board;
        // While any capture waits, a new one queues behind it without trying the database, keeping
        // copy order.
        if (!pending_.isEmpty()) {
            pending_.append(std::move(item));
            return;
        }
        if (!store(item)) {
            pending_.append(std::move(item));
            retryTimer_.start();
        }
    } catch (...) {
        Logger::error(tag, QStringLiteral("Failed to process clipboard event"), errorText(std::current_exception()));
    }
}

void ClipboardPipeline::storePending()
{
    // Stores from the front and stops at the first busy result, re-arming the timer. Example: with
    // three waiting and the second busy, one is stored and two remain.
    while (!pending_.isEmpty()) {
        if (!store(pending_.front())) {
            retryTimer_.start();
            return;
        }
        pending_.removeFirst();
    }
    Logger::info(tag, QStringLiteral("Stored the captures kept while the database was locked"));
}

bool ClipboardPipeline::store(ClipboardItem item)
{
    const QString kind = ClipboardItemTypes::name(item.type);
    try {
        // Only a busy database returns false. A duplicate (insertItem gives false) and any other
        // error count as done, so that capture is dropped rather than retried.
        if (!dao_.insertItem(item)) {
            Logger::info(tag, QStringLiteral("Skipped duplicate: ") + kind);
            return true;
        }
    } catch (const DatabaseBusyError &e) {
        Logger::error(tag, QStringLiteral("Database busy; the capture is kept to store later"), QString::fromUtf8(e.what()));
        return false;
    } catch (...) {
        Logger::error(tag, QStringLiteral("Failed to process clipboard event"), errorText(std::current_exception()));
        return true;
    }
    // The image bytes are released once stored; the uploader receives the item without them.
    item.imageBytes.reset();
    Logger::info(tag, QStringLiteral("Saved %1: %2").arg(kind, item.id));
    // Follow-up failures are only logged and still return true, since the clip is stored and a
    // false would queue it to be stored again.
    try {
        analytics_.track(QStringLiteral("item_captured"), {{QStringLiteral("type"), kind}});
        if (cloudUploader_)
            cloudUploader_(item);
        if (item.type == ClipboardItemType::link && item.textContent && !item.textContent->isEmpty())
            fetchAndStoreOg(item.id, *item.textContent);
    } catch (...) {
        Logger::error(tag, QStringLiteral("Failed to process clipboard event"), errorText(std::current_exception()));
    }
    return true;
}

bool ClipboardPipeline::storeCopyBack(const QString &id, const std::optional<QString> &board)
{
    const QList<ClipboardItem> found = dao_.getItemsByIds({id});
    if (found.isEmpty() || found.front().deletedAt)
        return false; // the clip is gone: the image is captured like any other
    const ClipboardItem &clip = found.front();
    const QString kind = ClipboardItemTypes::name(clip.type);
    // As for a text copied back: in its own board the clip moves up, elsewhere a copy is made.
    if (clip.boardId == board) {
        dao_.moveCaptureTimeForward(id);
        Logger::info(tag, QStringLiteral("Skipped duplicate: ") + kind);
        return true;
    }
    dao_.duplicateItems({id}, board);
    Logger::info(tag, QStringLiteral("Saved %1: copy of %2").arg(kind, id));
    analytics_.track(QStringLiteral("item_captured"), {{QStringLiteral("type"), kind}});
    return true;
}

QCoro::Task<> ClipboardPipeline::fetchAndStoreOg(QString id, QString text)
{
    QPointer<ClipboardPipeline> self(this);
    try {
        const auto og = co_await ogService_.fetch(text);
        // Nothing is written when the pipeline was destroyed during the fetch, or when neither
        // title nor description was found; an image alone is not stored.
        if (!self || !og || (!og->title && !og->description))
            co_return;
        dao_.updateOgData(id, og->title, og->description);
        Logger::info(tag, QStringLiteral("OG data stored for ") + id);
    } catch (...) {
        Logger::error(tag, QStringLiteral("OG fetch failed for ") + id, errorText(std::current_exception()));
    }
}
