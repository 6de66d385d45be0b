#pragma once

#include "core/records/clipboard_event.h"
#include "core/records/clipboard_item.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>

#include <functional>
#include <optional>

class AnalyticsSink;
class ClipboardDao;
class ClipboardMonitorService;
class OgService;

// From a clipboard event to a stored clip: skip short texts, classify, file into the destination
// board read at handling time, store (a duplicate text only moves the earlier clip up), then start
// the follow-up work without waiting: usage event, cloud upload, link preview.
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

private:
    void onEvent(const ClipboardEvent &event);
    // An image clip that the app put back on the clipboard; false when that clip is no longer active.
    bool storeCopyBack(const QString &id, const std::optional<QString> &board);
    QCoro::Task<> fetchAndStoreOg(QString id, QString text);

    ClipboardMonitorService &monitor_;
    ClipboardDao &dao_;
    BoardReader currentBoard_;
    AnalyticsSink &analytics_;
    OgService &ogService_;
    CloudUploader cloudUploader_;
    QMetaObject::Connection subscription_;
};
