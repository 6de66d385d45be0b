// The dashboard page's selection, its bulk actions, drops on boards and the preview.
#include "features/shell/dashboard/dashboard_view_model.h"

#include "core/records/sensitive_clip.h"
#include "core/utils/logger.h"
#include "data/local/app_database.h"
#include "data/local/board_dao.h"
#include "data/local/clipboard_dao.h"
#include "features/analytics/analytics_service.h"

#include <QPointer>

namespace {

const QString tag = QStringLiteral("Dashboard");

QString counted(int n, const char *word)
{
    // Example: counted(1, "clip") gives "1 clip" and counted(3, "clip") gives "3 clips". Only n
    // equal to 1 drops the s, so zero reads "0 clips".
    return QStringLiteral("%1 %2%3").arg(n).arg(QLatin1String(word)).arg(n == 1 ? QString() : QStringLiteral("s"));
}

// A named function, so std::transform can turn a list of items into their ids.
QString idOf(const ClipboardItem &item)
{
    return item.id;
}

} // namespace

// ---- selection

QVariantMap DashboardViewModel::selectedPerBoard() const
{
    // selectedBoards_ maps each selected id to its board id, which is empty for clips on no board.
    // Those clips are left out. Example: two clips on board b and one on none give {b: 2}.
    QHash<QString, int> counts;
    for (const QString &board : selectedBoards_) {
        if (!board.isEmpty())
            ++counts[board];
    }
    QVariantMap result;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        result.insert(it.key(), it.value());
    return result;
}

void DashboardViewModel::setSelection(const QList<ClipboardItem> &items, bool mode)
{
    // Rebuilds both containers. selectedIds_ keeps the order of selection, while selectedBoards_
    // answers membership and each clip's board. The methods below keep the two holding the same
    // ids.
    selectedIds_.clear();
    selectedBoards_.clear();
    for (const ClipboardItem &item : items) {
        // A duplicate id in items is skipped, and the first one is kept.
        if (selectedBoards_.contains(item.id))
            continue;
        selectedIds_.append(item.id);
        selectedBoards_.insert(item.id, item.boardId.value_or(QString()));
    }
    selectionMode_ = mode;
    emit selectionChanged();
}

void DashboardViewModel::checkClip(const QString &clipId)
{
    const auto item = storedClip(clipId);
    // Only clips still in the store can be selected. A clip that is already selected is neither
    // added again nor sounded.
    if (!item || selectedBoards_.contains(clipId))
        return;
    selectedIds_.append(clipId);
    selectedBoards_.insert(clipId, item->boardId.value_or(QString()));
    playSound(QStringLiteral("select"));
}

void DashboardViewModel::enterSelectionMode(const QString &clipId)
{
    // Outside selection mode, leftover ids are dropped, so the new selection starts with just this
    // clip.
    if (!selectionMode_) {
        selectedIds_.clear();
        selectedBoards_.clear();
    }
    selectionMode_ = true;
    checkClip(clipId);
    closePreview();
    emit selectionChanged();
}

void DashboardViewModel::toggleSelection(const QString &clipId)
{
    // remove reports whether the id was selected; if it was, this call deselects it.
    if (selectedBoards_.remove(clipId)) {
        selectedIds_.removeOne(clipId);
        playSound(QStringLiteral("deselect"));
        // Deselecting the last clip leaves selection mode.
        if (selectedIds_.isEmpty())
            selectionMode_ = false;
    } else {
        checkClip(clipId);
        selectionMode_ = true;
    }
    emit selectionChanged();
}

void DashboardViewModel::toggleSelectionMode()
{
    // Toggling off goes through exitSelectionMode. Toggling on closes the preview and starts with
    // an empty selection.
    if (selectionMode_)
        return exitSelectionMode();
    closePreview();
    setSelection({}, true);
}

void DashboardViewModel::exitSelectionMode()
{
    // With nothing to clear, no selectionChanged is emitted.
    if (!selectionMode_ && selectedIds_.isEmpty())
        return;
    setSelection({}, false);
}

void DashboardViewModel::selectAllCurrentView()
{
    // Runs as a bulk action, so it cannot overlap a move, duplicate or delete.
    if (!beginBulkAction(QStringLiteral("selectAll")))
        return;
    try {
        // The same filter as the visible list, but read without the page limit the list passes, so
        // clips not yet paged in are selected too.
        const auto filter = DashboardListRule::filterFor(state_);
        const QList<ClipboardItem> items =
            filter ? services_.database->clipboardDao().getItemsForBulkSelection(*filter) : QList<ClipboardItem>();
        // Selection mode turns on only when something matched. A nullopt filter (Settings, a
        // locked vault) selects nothing.
        setSelection(items, !items.isEmpty());
        if (items.isEmpty())
            emit toast(QStringLiteral("No clips match this view"), bulkToastMs);
    } catch (const std::exception &e) {
        emit toast(QStringLiteral("Could not select clips: ") + QString::fromUtf8(e.what()), bulkToastMs);
    }
    endBulkAction();
}

// ---- bulk actions

bool DashboardViewModel::beginBulkAction(const QString &name)
{
    // Only one bulk action at a time. A second one is refused while bulkAction_ holds a name, and
    // endBulkAction clears it.
    if (!bulkAction_.isEmpty())
        return false;
    bulkAction_ = name;
    emit bulkActionChanged();
    // Tracked at the start, with the selection size as it is now. For select-all that is the size
    // before selecting.
    track(QStringLiteral("bulk_action"), {{QStringLiteral("action"), name},
                                          {QStringLiteral("count_bucket"), countBucket(selectedCount())},
                                          {QStringLiteral("in_trash"), state_.view == DashboardNav::trash}});
    return true;
}

void DashboardViewModel::endBulkAction()
{
    bulkAction_.clear();
    emit bulkActionChanged();
}

QCoro::Task<bool> DashboardViewModel::passGate(QList<ClipboardItem> items)
{
    QList<ClipboardItem> sensitive;
    // Only the sensitive items go to the gate. A batch without any passes at once. A batch with
    // any is refused when no gate is set.
    std::copy_if(items.begin(), items.end(), std::back_inserter(sensitive), isSensitiveClip);
    if (sensitive.isEmpty())
        co_return true;
    if (!sensitiveGate_)
        co_return false;
    co_return co_await sensitiveGate_(sensitive);
}

void DashboardViewModel::moveToBoard(const QStringList &ids, const QString &boardId)
{
    try {
        const auto items = services_.database->clipboardDao().getItemsByIds(ids);
        QStringList found;
        // Only ids still in the store move, so found can be shorter than ids or empty.
        std::transform(items.begin(), items.end(), std::back_inserter(found), idOf);
        if (!found.isEmpty()) {
            // An empty board id becomes nullopt, which the toast below calls All Clips.
            const auto board = boardId.isEmpty() ? std::nullopt : std::optional<QString>(boardId);
            services_.database->boardDao().moveItemsToBoard(found, board);
            notifyPanel();
        }
        // The selection ends even when nothing was found, but the toast shows only after a real
        // move.
        exitSelectionMode();
        if (found.isEmpty())
            return;
        QString name = boardId.isEmpty() ? QStringLiteral("All Clips") : boardName(boardId);
        // A board id that no longer resolves gets a generic label.
        if (name.isEmpty())
            name = QStringLiteral("selected board");
        emit toast(QStringLiteral("Moved %1 to %2").arg(counted(int(found.size()), "clip"), name), moveToastMs);
    } catch (const std::exception &e) {
        Logger::error(tag, QStringLiteral("Move to board failed"), QString::fromUtf8(e.what()));
    }
}

void DashboardViewModel::bulkMoveToBoard(const QString &boardId)
{
    if (!beginBulkAction(QStringLiteral("move")))
        return;
    moveToBoard(selectedIds_, boardId);
    endBulkAction();
}

void DashboardViewModel::dropOnBoard(const QString &clipId, const QString &boardId)
{
    // Dragging a selected clip in selection mode moves the whole selection. Dragging any other
    // clip moves just that clip.
    const bool withSelection = selectionMode_ && selectedBoards_.contains(clipId);
    moveToBoard(withSelection ? selectedIds_ : QStringList{clipId}, boardId);
}

void DashboardViewModel::bulkDuplicate(const QString &boardId)
{
    // A lambda coroutine that takes a QPointer, so each step after a suspension checks that the
    // view model still exists before touching it. It is started here and not awaited.
    [](QPointer<DashboardViewModel> self, QString boardId) -> QCoro::Task<> {
        if (!self || !self->beginBulkAction(QStringLiteral("duplicate")))
            co_return;
        try {
            const auto items = self->services_.database->clipboardDao().getItemsByIds(self->selectedIds_);
            // self is checked again after passGate, because the gate can suspend while the view
            // model is destroyed.
            if (!items.isEmpty() && co_await self->passGate(items) && self) {
                QStringList ids;
                std::transform(items.begin(), items.end(), std::back_inserter(ids), idOf);
                const auto board = boardId.isEmpty() ? std::nullopt : std::optional<QString>(boardId);
                const int made = self->services_.database->clipboardDao().duplicateItems(ids, board);
                self->notifyPanel();
                self->exitSelectionMode();
                // made is the count the DAO reports, which need not equal the number of ids
                // passed.
                emit self->toast(QStringLiteral("Duplicated ") + counted(made, "item"), duplicateToastMs);
            }
        } catch (const std::exception &e) {
            Logger::error(tag, QStringLiteral("Duplicate failed"), QString::fromUtf8(e.what()));
        }
        // endBulkAction runs after success, refusal or failure alike, so an exception does not
        // leave bulk actions blocked.
        if (self)
            self->endBulkAction();
    }(this, boardId);
}

void DashboardViewModel::bulkDelete()
{
    bulkDeleteAsync();
}

QCoro::Task<> DashboardViewModel::bulkDeleteAsync()
{
    // The ids are copied before any suspension, so changes to the selection while the gate waits
    // do not change what is deleted.
    const QStringList ids = selectedIds_;
    if (ids.isEmpty() || !beginBulkAction(QStringLiteral("delete")))
        co_return;
    QPointer<DashboardViewModel> self(this);
    // Read once at the start, so the batch is deleted as chosen even if the view changes during
    // the gate.
    const bool inTrash = state_.view == DashboardNav::trash;
    try {
        const auto items = services_.database->clipboardDao().getItemsByIds(ids);
        if (!items.isEmpty() && co_await passGate(items) && self) {
            QStringList found;
            std::transform(items.begin(), items.end(), std::back_inserter(found), idOf);
            // In the trash view the delete is permanent, which matches the toast wording below.
            if (inTrash)
                services_.database->clipboardDao().permanentlyDeleteItems(found);
            else
                services_.database->clipboardDao().deleteItems(found);
            playSound(QStringLiteral("delete"));
            notifyPanel();
            exitSelectionMode();
            emit toast((inTrash ? QStringLiteral("Permanently deleted ") : QStringLiteral("Deleted "))
                           + counted(int(found.size()), "clip"),
                       bulkToastMs);
        }
    } catch (const std::exception &e) {
        // On failure the selection is kept, and the toast is emitted only if the view model still
        // exists.
        if (self)
            emit toast(QStringLiteral("Delete failed: ") + QString::fromUtf8(e.what()), bulkToastMs);
    }
    if (self)
        endBulkAction();
}

// ---- preview

void DashboardViewModel::openPreview(const QString &clipId)
{
    // Only a clip in the current list can be previewed.
    if (clips_->indexOfKey(clipId) < 0)
        return;
    previewId_ = clipId;
    refreshPreview();
}

void DashboardViewModel::closePreview()
{
    if (previewId_.isEmpty())
        return;
    previewId_.clear();
    // Both the id and the map are cleared, so refreshPreview stops at its first check.
    previewClip_.clear();
    emit previewChanged();
}

void DashboardViewModel::refreshPreview()
{
    if (previewId_.isEmpty())
        return;
    const int row = clips_->indexOfKey(previewId_);
    if (row < 0)
        return closePreview();
    QVariantMap clip;
    const QModelIndex index = clips_->index(row);
    // Copies every role of the list row into the map under its role name, so the preview gets the
    // same fields as the list.
    const auto roles = clips_->roleNames();
    for (auto it = roles.begin(); it != roles.end(); ++it)
        clip.insert(QString::fromUtf8(it.value()), clips_->data(index, it.key()));
    // The list reads only the start of long texts; the preview shows them whole.
    const auto stored = storedClip(previewId_);
    // A row that is still listed but gone from the store also closes the preview.
    if (!stored)
        return closePreview();
    clip.insert(QStringLiteral("textContent"), stored->textContent.value_or(QString()));
    clip.insert(QStringLiteral("tagList"), stored->tagList());
    previewClip_ = clip;
    emit previewChanged();
}
