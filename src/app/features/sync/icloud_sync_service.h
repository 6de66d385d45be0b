#pragma once

#include "bridge/messenger.h"
#include "bridge/value.h"
#include "core/records/clipboard_item.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>

#include <optional>

class ClipboardDao;

// Whether sync can be used, for the settings screen.
enum class ICloudSyncStatus { available, unavailable };

// The App half of sync: mirrors text clips, their pins and their trashing to the host's cloud
// record store ("com.snipwell/icloudSync") and merges clips that other computers stored there.
// Every operation is one request (or a few) whose failure is logged under "ICloudSync" and
// otherwise ignored, so sync never blocks or breaks a local action. An instance holds no state
// of its own: make one for each use; the time of the last download is kept per engine.
class ICloudSyncService
{
public:
    static constexpr int markDeletedSliceSize = 400;

    explicit ICloudSyncService(bridge::Messenger *messenger) : messenger_(messenger) {}

    // False on any failure, a null answer or a missing host store.
    QCoro::Task<bool> isAvailable();
    // Only a clip without an image whose text is not blank is uploaded.
    QCoro::Task<> uploadItem(ClipboardItem item);
    QCoro::Task<> markDeletedRemote(QString id);
    // Slices of at most 400 ids, one request each, in order; the first failure ends the loop.
    QCoro::Task<> markDeletedRemoteBulk(QStringList ids);
    QCoro::Task<> updatePin(QString id, bool pinned);
    // Downloads the records changed since the last download and stores those whose clip is not
    // present locally, live or trashed: the first copy wins. Returns how many were imported.
    QCoro::Task<int> downloadAndMerge(ClipboardDao &store);

    // The record map of a clip, as uploaded.
    static bridge::ValueMap uploadMap(const ClipboardItem &item);
    // The clip of a downloaded record; nothing when "type" or "capturedAt" is missing or a value
    // has the wrong type. A kind name this version does not know becomes plain text.
    static std::optional<ClipboardItem> clipFromRecord(const bridge::ValueMap &record);
    static bool isUploadable(const ClipboardItem &item);

    // The server time the next download starts from, per engine; 0 before the first download.
    static qint64 lastImportTime(bridge::Messenger *messenger);
    // How far the next download reaches back before the newest server time received: a record
    // whose write began earlier but was stored later is still found (one seen already is skipped
    // as present).
    static constexpr qint64 commitOrderMarginMs = 5000;

    // Completes once every operation started on the messenger has ended (a command waits for its
    // notices before it exits). At once without a messenger.
    static QCoro::Task<> settled(bridge::Messenger *messenger);

private:
    QPointer<bridge::Messenger> messenger_;
};
