/*
 * Runs the drawer page: ListState holds the tab, pinned-only, query and viewed board, and each
 * setter emits pageChanged and then calls requery. requery asks planList for a live source and
 * hands it to the clip list model. Card actions look the clip up again, let the security gate
 * decide for sensitive clips, and then act on the DAO. Host-side effects go out as fire-and-forget
 * calls on the panel engine's messenger channels. Header values come from PanelHost and are
 * re-announced when it emits stateChanged.
 */
#include "features/shell/panel/panel_view_model.h"

#include "bridge/wire_names.h"
#include "bridge/method_channel.h"
#include "core/controls/hotkey_labels.h"
#include "core/preferences/preference_keys.h"
#include "core/preferences/preferences_store.h"
#include "core/records/sensitive_clip.h"
#include "core/utils/logger.h"
#include "data/local/app_database.h"
#include "data/local/board_dao.h"
#include "data/local/clipboard_dao.h"
#include "features/security/security_gate.h"
#include "features/shell/panel/filtered_query.h"
#include "features/shell/panel/panel_host.h"

#include <QCoroTimer>

namespace {

namespace Panel = bridge::Methods::Panel;

// Log tag for every error this file reports.
const QString tag = QStringLiteral("Panel");
// The preference's stored default: Super+Shift (the raw modifier bits of the stored hotkey).
constexpr qint64 defaultQuickPasteModifiers = 1179648;

} // namespace

// boards_ exists only with a database; without one, boardsModel is null and boardName always falls
// back to "Board".
PanelViewModel::PanelViewModel(Services services, PanelHost *host, QObject *parent)
    : QObject(parent), services_(std::move(services)), host_(host), clips_(std::make_unique<PanelClipListModel>())
{
    clips_->setTheme(services_.theme);
    if (services_.database)
        boards_ = std::make_unique<BoardListModel>(services_.database->boardDao().watchAllBoards());
    // Any reset, insert or removal re-emits listChanged, and tipChanged follows it because the tip
    // depends on whether any clip exists.
    connect(clips_.get(), &QAbstractItemModel::modelReset, this, &PanelViewModel::listChanged);
    connect(clips_.get(), &QAbstractItemModel::rowsInserted, this, &PanelViewModel::listChanged);
    connect(clips_.get(), &QAbstractItemModel::rowsRemoved, this, &PanelViewModel::listChanged);
    connect(this, &PanelViewModel::listChanged, this, &PanelViewModel::tipChanged);
    // Header values are read from the host, so its stateChanged has to refresh them.
    if (host_)
        connect(host_, &PanelHost::stateChanged, this, &PanelViewModel::headerChanged);
    // The list is filled as soon as the page is made, with no setter call needed.
    requery();
}

PanelViewModel::~PanelViewModel() = default;

void PanelViewModel::setGate(SecurityGate *gate)
{
    // Setting the same gate again installs no new hooks and emits nothing.
    if (gate_ == gate)
        return;
    gate_ = gate;
    if (gate_) {
        // The borderless panel holds the keyboard only while a PIN dialog is up.
        QPointer<PanelViewModel> self(this);
        // The hooks hold a QPointer, so a dialog that outlives this view model does nothing on
        // close.
        gate_->setDialogHooks({
            .beforeDialog = [self]() -> QCoro::Task<> {
                if (self)
                    self->callHost(QStringLiteral("panel"), Panel::makeKeyWindow);
                co_return;
            },
            .afterDialog = [self] {
                if (self)
                    self->callHost(QStringLiteral("panel"), Panel::resignKeyWindow);
            },
        });
    }
    emit gateChanged();
}

// ---- what the page shows

QString PanelViewModel::viewedBoardName() const
{
    return state_.viewedBoard ? boardName(*state_.viewedBoard) : QStringLiteral("All Clips");
}

// A linear search over the watched boards: an unknown or deleted id gives "Board".
QString PanelViewModel::boardName(const QString &boardId) const
{
    if (boards_) {
        for (const Board &board : boards_->boards()) {
            if (board.id == boardId)
                return board.name;
        }
    }
    return QStringLiteral("Board");
}

QString PanelViewModel::activeBoardId() const
{
    // Empty means no active board, the same convention viewBoard and makeActive take.
    return host_ ? host_->activeBoard().value_or(QString()) : QString();
}

bool PanelViewModel::capturePaused() const
{
    return host_ && host_->capturePaused();
}

QString PanelViewModel::statusDot() const
{
    if (capturePaused())
        return QStringLiteral("paused");
    const std::optional<QString> active = host_ ? host_->activeBoard() : std::nullopt;
    // Paused wins. Otherwise the optionals are compared: no active board while viewing All Clips
    // gives "active", and viewing X while captures go to Y gives "idle".
    return active == state_.viewedBoard ? QStringLiteral("active") : QStringLiteral("idle");
}

QString PanelViewModel::listState() const
{
    const auto &source = clips_->source();
    // Only a source that failed before yielding any value shows "error"; one that failed after
    // yielding stays "ready" or "empty", while listError still carries the text.
    if (source && source->error() && !source->hasValue())
        return QStringLiteral("error");
    return clips_->count() == 0 ? QStringLiteral("empty") : QStringLiteral("ready");
}

QString PanelViewModel::listError() const
{
    const auto &source = clips_->source();
    return source && source->error() ? QStringLiteral("Error: ") + *source->error() : QString();
}

bool PanelViewModel::tipVisible() const
{
    const PreferencesStore *prefs = services_.preferences;
    // The tip needs three things: it was never dismissed, quick search is enabled and at least one
    // clip exists. Each read queries all clip ids.
    if (!prefs || prefs->getBool(PrefKeys::quickPasteTipShown).value_or(false))
        return false;
    if (!prefs->getBool(PrefKeys::quickSearchEnabled).value_or(false))
        return false;
    return services_.database && !services_.database->clipboardDao().getAllIds().isEmpty();
}

QStringList PanelViewModel::quickPasteKeys() const
{
    const PreferencesStore *prefs = services_.preferences;
    const qint64 modifiers = prefs ? prefs->getInt(PrefKeys::quickSearchModifiers).value_or(defaultQuickPasteModifiers)
                                   : defaultQuickPasteModifiers;
    const QString key = prefs ? prefs->getString(PrefKeys::quickSearchChar).value_or(QStringLiteral("v")) : QStringLiteral("v");
    return hotkeyKeys(modifiers, key);
}

QString PanelViewModel::relativeTime(const QDateTime &time) const
{
    return PanelText::relativeTime(time, QDateTime::currentDateTime());
}

// ---- the list

void PanelViewModel::requery()
{
    // Without a database the list is never given a source.
    if (!services_.database)
        return;
    ClipboardDao &dao = services_.database->clipboardDao();
    const PanelText::ListPlan plan = PanelText::planList(state_);
    const std::optional<QString> board = state_.viewedBoard;
    const bool onlyBoard = plan.onlyViewedBoard;
    const bool onlyPinned = plan.onlyPinned;
    // The filter captures copies of the board and flags, so later page changes do not alter a
    // source already built.
    const FilteredQuery::Keep keep = [board, onlyBoard, onlyPinned](const ClipboardItem &item) {
        return (!onlyBoard || item.boardId == board) && (!onlyPinned || item.isPinned);
    };
    // The cap applies to the watched sources; the search branch is not limited here.
    constexpr int limit = 500;
    using S = PanelText::ListPlan::Source;
    LiveQueryPtr<QList<ClipboardItem>> source;
    switch (plan.source) {
    case S::search: {
        const QString query = state_.query;
        // Searched again after every write, so that a pinned or deleted card follows at once.
        source = FilteredQuery::fetched(&services_.database->connection(), [&dao, query] { return dao.searchItems(query); }, keep);
        break;
    }
    case S::pinned:
        source = FilteredQuery::of(&services_.database->connection(), dao.watchPinnedItems(limit), keep);
        break;
    case S::board:
        // *board is set here because planList gives Source::board only when viewedBoard has a
        // value; likewise *plan.kind for Source::kind.
        source = services_.database->boardDao().watchItemsByBoard(*board, limit);
        break;
    case S::kind:
        source = dao.watchItemsByType(*plan.kind, limit);
        break;
    case S::all:
        source = dao.watchAllItems(limit);
        break;
    }
    clips_->setSource(source);
    // The new source's changes also drive listChanged, so listState and listError follow results
    // and errors.
    connect(source.get(), &LiveQueryBase::changed, this, &PanelViewModel::listChanged);
    emit listChanged();
}

void PanelViewModel::selectTab(const QString &tab)
{
    // Unknown labels are dropped, so tab always stays one of filterTabs.
    if (!PanelText::filterTabs().contains(tab) || tab == state_.tab)
        return;
    state_.tab = tab;
    emit pageChanged();
    requery();
}

void PanelViewModel::setPinnedOnly(bool on)
{
    if (state_.pinnedOnly == on)
        return;
    state_.pinnedOnly = on;
    emit pageChanged();
    requery();
}

void PanelViewModel::setQuery(const QString &query)
{
    if (state_.query == query)
        return;
    state_.query = query;
    emit pageChanged();
    requery();
}

void PanelViewModel::viewBoard(const QString &boardId)
{
    // An empty id becomes "no board", that is, All Clips.
    const std::optional<QString> board = boardId.isEmpty() ? std::nullopt : std::optional(boardId);
    if (state_.viewedBoard == board)
        return;
    state_.viewedBoard = board;
    emit pageChanged();
    // statusDot compares the viewed board with the active one, so the header must refresh too.
    emit headerChanged();
    requery();
}

// ---- boards

void PanelViewModel::makeActive(const QString &boardId)
{
    // The order is: store the choice, tell the host, update the local host copy, then view that
    // board, so the drawer shows where captures now land. An empty id clears each of these.
    const std::optional<QString> board = boardId.isEmpty() ? std::nullopt : std::optional(boardId);
    if (services_.preferences) {
        if (board)
            services_.preferences->setString(PrefKeys::destinationBoardId, *board);
        else
            services_.preferences->remove(PrefKeys::destinationBoardId);
    }
    callHost(QStringLiteral("panel"), Panel::setDestinationBoard, board ? QVariant(*board) : QVariant());
    if (host_)
        host_->setActiveBoard(board);
    viewBoard(boardId);
}

void PanelViewModel::createBoard(const QString &name)
{
    if (!services_.database || name.trimmed().isEmpty())
        return;
    guarded([&] {
        // The DAO may adjust the name to an available one; any DAO exception becomes a toast
        // through guarded.
        const Board board = services_.database->boardDao().createBoardWithAvailableName(name.trimmed());
        viewBoard(board.id);
        refreshDashboard();
    });
}

void PanelViewModel::deleteBoard(const QString &boardId)
{
    if (!services_.database || boardId.isEmpty())
        return;
    guarded([&] {
        services_.database->boardDao().softDeleteBoard(boardId);
        // The delete is soft. Deleting the active board calls makeActive(""), which also views All
        // Clips, so the page never stays on a deleted board.
        if (state_.viewedBoard == boardId)
            viewBoard(QString());
        if (host_ && host_->activeBoard() == boardId)
            makeActive(QString());
        refreshDashboard();
    });
}

// ---- cards

std::optional<ClipboardItem> PanelViewModel::storedClip(const QString &clipId) const
{
    if (!services_.database)
        return std::nullopt;
    // One-id lookup; nullopt when there is no database or the clip is gone.
    const QList<ClipboardItem> found = services_.database->clipboardDao().getItemsByIds({clipId});
    return found.isEmpty() ? std::nullopt : std::optional(found.first());
}

QCoro::Task<std::optional<ClipboardItem>> PanelViewModel::clipPassingGate(QString clipId)
{
    std::optional<ClipboardItem> clip = storedClip(clipId);
    // Clips that are not sensitive pass at once and never touch the gate.
    if (!clip || !isSensitiveClip(*clip))
        co_return clip;
    QPointer<PanelViewModel> self(this);
    // The gate is held in a QPointer across the await, like the view model itself.
    QPointer<SecurityGate> gate = gate_;
    if (!gate) // nothing to ask the PIN with: a sensitive clip stays shut
        co_return std::nullopt;
    const bool allowed = co_await gate->allowAction(clip);
    // The view model may be dropped while the PIN dialog is up, for example when the panel closes,
    // so self is checked before the clip is returned.
    if (!self || !allowed)
        co_return std::nullopt;
    co_return clip;
}

template <typename Action>
void PanelViewModel::guarded(Action action)
{
    // Only std::exception is caught; it is logged and shown as an "Error: …" toast for
    // copyToastMs.
    try {
        action();
    } catch (const std::exception &e) {
        Logger::error(tag, QStringLiteral("Action failed"), QString::fromUtf8(e.what()));
        emit toast(QStringLiteral("Error: ") + QString::fromUtf8(e.what()), copyToastMs);
    }
}

void PanelViewModel::copy(const QString &clipId)
{
    // The returned task is discarded; callers that must wait use copyAsync.
    copyAsync(clipId);
}

QCoro::Task<> PanelViewModel::copyAsync(QString clipId)
{
    QPointer<PanelViewModel> self(this);
    const std::optional<ClipboardItem> clip = co_await clipPassingGate(clipId);
    if (!self || !clip)
        co_return;
    bool ok = false;
    try {
        // A missing copyItem counts as failure and shows "Could not copy item", as does a thrown
        // exception.
        ok = services_.copyItem && co_await services_.copyItem(*clip);
    } catch (const std::exception &e) {
        Logger::error(tag, QStringLiteral("Copy failed"), QString::fromUtf8(e.what()));
    }
    // Checked again because the copy itself awaited.
    if (!self)
        co_return;
    emit toast(ok ? QStringLiteral("Copied to clipboard") : QStringLiteral("Could not copy item"), copyToastMs);
    if (ok)
        emit copied(clipId);
}

template <typename Action>
void PanelViewModel::afterGate(const QString &clipId, Action action)
{
    // An immediately invoked coroutine lambda that takes self, the id and the action by value, so
    // they live in the coroutine frame after afterGate has returned.
    [](QPointer<PanelViewModel> self, QString clipId, Action action) -> QCoro::Task<> {
        const auto clip = co_await self->clipPassingGate(clipId);
        if (self && clip)
            self->guarded([&] { action(*clip); });
    }(this, clipId, std::move(action));
}

void PanelViewModel::pin(const QString &clipId)
{
    afterGate(clipId, [this](const ClipboardItem &clip) {
        // togglePin flips the state, so pinning a pinned clip unpins it. refreshDashboard then
        // tells the main window to reload.
        services_.database->clipboardDao().togglePin(clip.id);
        refreshDashboard();
    });
}

void PanelViewModel::trash(const QString &clipId)
{
    afterGate(clipId, [this](const ClipboardItem &clip) {
        // The delete sound plays even though this page's list updates on its own through its live
        // source.
        services_.database->clipboardDao().deleteItem(clip.id);
        callHost(QStringLiteral("clipboard"), bridge::Methods::Clipboard::playSound, QStringLiteral("delete"));
        refreshDashboard();
    });
}

void PanelViewModel::toggleReveal(const QString &clipId)
{
    // Without a gate the card simply stays as it is.
    if (gate_)
        gate_->toggleReveal(clipId);
}

void PanelViewModel::dragOut(const QString &clipId)
{
    dragOutAsync(clipId);
}

QCoro::Task<> PanelViewModel::dragOutAsync(QString clipId)
{
    QPointer<PanelViewModel> self(this);
    const std::optional<ClipboardItem> clip = co_await clipPassingGate(clipId);
    if (!self || !clip)
        co_return;
    // An image kind with a stored path drags the file; any other clip drags its text; a clip with
    // neither starts no drag.
    const bool image = clip->type == ClipboardItemType::image || clip->type == ClipboardItemType::screenshot;
    if (image && clip->imagePath && !clip->imagePath->isEmpty())
        callHost(QStringLiteral("paneldrag"), bridge::Methods::PanelDrag::startNativeDragImage, QVariantMap{{"imagePath", *clip->imagePath}});
    else if (clip->textContent && !clip->textContent->isEmpty())
        callHost(QStringLiteral("paneldrag"), bridge::Methods::PanelDrag::startNativeDragText, QVariantMap{{"text", *clip->textContent}});
}

// ---- header

void PanelViewModel::openDashboard()
{
    callHost(QStringLiteral("panel"), Panel::openMainWindow);
}

void PanelViewModel::toggleCapture()
{
    callHost(QStringLiteral("panel"), Panel::toggleMonitoring);
}

void PanelViewModel::closePanel()
{
    callHost(QStringLiteral("panel"), Panel::hidePanel);
}

void PanelViewModel::dismissTip()
{
    // Stored so later panels hide the tip too; tipChanged fires even without a store.
    if (services_.preferences)
        services_.preferences->setBool(PrefKeys::quickPasteTipShown, true);
    emit tipChanged();
}

// ---- host

void PanelViewModel::callHost(const QString &channel, const QString &method, const QVariant &argument)
{
    // Each call builds its own channel named with the channel prefix plus the given suffix, and
    // never reads a reply. Without a messenger the call is dropped.
    if (!services_.messenger)
        return;
    // Fire and forget: the panel never waits on these.
    bridge::MethodChannel(services_.messenger, bridge::Messenger::Side::App, bridge::Channels::prefix + channel)
        .invokeMethod(method, bridge::Value::fromVariant(argument));
}

void PanelViewModel::refreshDashboard()
{
    callHost(QStringLiteral("panel"), Panel::refreshDashboard);
}
