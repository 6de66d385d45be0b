#pragma once

#include "core/records/clipboard_event.h"
#include "core/records/clipboard_item.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

class AnalyticsSink;
class ClipboardDao;
class ClipboardMonitorService;
class OgService;

// From a clipboard event to a stored clip: skip short texts, classify, file into the destination
// board read at handling time, store (a duplicate text only moves the earlier clip up), then start
// the follow-up work without waiting: usage event, cloud upload, link preview.
//
// A capture that finds the database locked by another program is kept in memory and tried again
// every retryIntervalMs until it is stored; later captures wait behind it, so they are stored in
// the order they were copied.
class ClipboardPipeline : public QObject
{
    Q_OBJECT
public:
    using BoardReader = std::function<std::optional<QString>()>;
    using CloudUploader = std::function<void(const ClipboardItem &)>;

    ClipboardPipeline(ClipboardMonitorService &monitor, ClipboardDao &dao, BoardReader currentBoard,
                      AnalyticsSink &analytics, OgService &ogService, QObject *parent = nullptr);
    ~ClipboardPipeline() override;

    // Asks the host to start watching, then listens. Throws (and stays stopped) when the host fails.
    QCoro::Task<> start();
    // Stops listening at once; the host is told without waiting.
    void stop();
    void dispose();
    bool isRunning() const { return bool(subscription_); }

    // Cloud sync's upload of each newly stored clip; none is made until one is set.
    void setCloudUploader(CloudUploader uploader) { cloudUploader_ = std::move(uploader); }

    static bool shouldPersist(const ClipboardEvent &event);
    static constexpr int retryIntervalMs = 1000;
    // Captures waiting for a locked database, oldest first.
    qsizetype pendingCount() const { return pending_.size(); }

private:
    void onEvent(const ClipboardEvent &event);
    // An image clip that the app put back on the clipboard; false when that clip is no longer active.
    bool storeCopyBack(const QString &id, const std::optional<QString> &board);
    // False when the database was locked and the capture must wait.
    bool store(ClipboardItem item);
    void storePending();
    QCoro::Task<> fetchAndStoreOg(QString id, QString text);

    ClipboardMonitorService &monitor_;
    ClipboardDao &dao_;
    BoardReader currentBoard_;
    AnalyticsSink &analytics_;
    OgService &ogService_;
    CloudUploader cloudUploader_;
    QMetaObject::Connection subscription_;
    QList<ClipboardItem> pending_;
    QTimer retryTimer_;
};
