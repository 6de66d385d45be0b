/*
 * Backs the dashboard page. It holds the DashboardListState and turns it into a live clip query
 * through requery. It derives the header, subtitle and empty-state texts from that state plus the
 * engine state, boards and preferences. Navigation setters change the state, close the preview and
 * requery. Board and clip actions write through the DAOs and then call notifyPanel so the panel
 * re-reads. Sensitive actions pass the vault and sensitive-action gates, which are set after
 * construction. A midnight timer renews today's count, and the first query is deferred to the
 * event loop.
 */
#include "features/shell/dashboard/dashboard_view_model.h"

#include "core/controls/hotkey_labels.h"
#include "core/controls/theme.h"
#include "core/records/sensitive_clip.h"
#include "core/utils/logger.h"
#include "data/local/app_database.h"
#include "data/local/board_dao.h"
#include "data/local/clip_display.h"
#include "data/local/clipboard_dao.h"
#include "data/local/store_listeners.h"
#include "core/state/engine_state.h"
#include "features/analytics/analytics_service.h"
#include "features/settings/preferences.h"

#include <QDesktopServices>
#include <QPointer>
#include <QUrl>

#include <algorithm>

namespace {

const QString tag = QStringLiteral("Dashboard");

QString clipsWord(int n)
{
    return n == 1 ? QStringLiteral("clip") : QStringLiteral("clips");
}

} // namespace

DashboardViewModel::DashboardViewModel(Services services, QObject *parent)
    : QObject(parent), services_(std::move(services)), clips_(std::make_shared<ClipListModel>()),
      pageLimit_(services_.pageSize)
{
    linkPreviews_ = new LinkPreviews(services_.fetchLinkPreview, this);
    wideLink_ = new WideLinkSplit(WideLinkSplit::Part::wideLink, clips_.get(), this);
    gridRest_ = new WideLinkSplit(WideLinkSplit::Part::rest, clips_.get(), this);
    // services_.database is dereferenced without a check by the timer below and by most methods.
    Q_ASSERT(services_.database);
    clips_->setTheme(services_.theme);
    // Count changes of the clips and of the trashed boards both feed listChanged, because
    // listState reads both.
    connect(clips_.get(), &KeyedListModel::countChanged, this, &DashboardViewModel::listChanged);
    if (services_.trashedBoards)
        connect(services_.trashedBoards.data(), &KeyedListModel::countChanged, this, &DashboardViewModel::listChanged);
    if (services_.boards) {
        // A renamed board changes the title; a board deleted elsewhere leaves the page.
        auto boardsChanged = [this] {
            // A viewed board whose name no longer resolves is treated as gone, and the page falls
            // back to All Clips.
            if (state_.viewedBoard && boardName(*state_.viewedBoard).isEmpty())
                selectBoard({});
            emit pageChanged();
            emit headerChanged();
            emit listChanged();
        };
        connect(services_.boards.data(), &QAbstractItemModel::dataChanged, this, boardsChanged);
        connect(services_.boards.data(), &QAbstractItemModel::rowsRemoved, this, boardsChanged);
        connect(services_.boards.data(), &QAbstractItemModel::rowsInserted, this, boardsChanged);
    }
    if (services_.boardCounts)
        connect(services_.boardCounts.data(), &LiveQueryBase::changed, this, &DashboardViewModel::boardCountsChanged);
    // Connects to today's count and stamps countedDay_ before the timer below compares against it.
    followTodayCount(services_.todayCount.data());
    midnight_.setSingleShot(true);
    connect(&midnight_, &QTimer::timeout, this, [this] {
        // On timeout the day is compared, not assumed to have changed. A timeout that comes early,
        // or one cut short by the hourly cap, only reschedules.
        if (services_.database->now().date() != countedDay_)
            rollOverDay();
        else
            scheduleDayRollOver();
    });
    scheduleDayRollOver();
    // The preview follows its clip: edits show, and a clip that leaves the list closes it.
    for (auto signal : {&QAbstractItemModel::rowsRemoved, &QAbstractItemModel::rowsInserted})
        connect(clips_.get(), signal, this, &DashboardViewModel::refreshPreview);
    connect(clips_.get(), &QAbstractItemModel::dataChanged, this, &DashboardViewModel::refreshPreview);
    connect(clips_.get(), &QAbstractItemModel::modelReset, this, &DashboardViewModel::refreshPreview);
    if (services_.state) {
        connect(services_.state.data(), &EngineState::currentBoardChanged, this, [this] {
            emit headerChanged();
            emit listChanged();
        });
        connect(services_.state.data(), &EngineState::capturePausedChanged, this, &DashboardViewModel::headerChanged);
        connect(services_.state.data(), &EngineState::boardViewSwitchChanged, this,
                [this] { selectBoard(services_.state->boardViewSwitch().value_or(QString())); });
    }
    if (services_.preferences)
        connect(services_.preferences.data(), &Preferences::quickSearchHotkeyChanged, this, &DashboardViewModel::hotkeyChanged);
    // Started and not awaited; it finishes on its own.
    checkTray();
    // The first page is read in the next turn of the event loop, so the window shows (loading)
    // before it.
    QTimer::singleShot(0, this, [this] {
        // Skipped when a navigation call has already queried before this turn.
        if (!pageAsked_)
            requery();
    });
}

DashboardViewModel::~DashboardViewModel() = default;

void DashboardViewModel::setVaultGate(VaultGate gate)
{
    vaultGate_ = std::move(gate);
    // Emitted so bindings that depend on the gates are re-read.
    emit seamsChanged();
}

void DashboardViewModel::setSensitiveActionGate(SensitiveActionGate gate)
{
    sensitiveGate_ = std::move(gate);
    emit seamsChanged();
}

// ---- state as the page shows it

QString DashboardViewModel::view() const
{
    return DashboardNavs::name(state_.view);
}

QString DashboardViewModel::viewedBoardName() const
{
    return state_.viewedBoard ? boardName(*state_.viewedBoard) : QString();
}

QString DashboardViewModel::subFilter() const
{
    return DashboardNavs::name(state_.subFilter);
}

QString DashboardViewModel::hiddenFilter() const
{
    return DashboardNavs::name(state_.hiddenFilter);
}

QString DashboardViewModel::shortDate(QDate date)
{
    // Month and day are not padded, and the year is its last two digits zero-padded, so the year
    // 2007 shows as 07.
    return QStringLiteral("%1/%2/%3").arg(date.month()).arg(date.day()).arg(date.year() % 100, 2, 10, QLatin1Char('0'));
}

QString DashboardViewModel::dateLabel() const
{
    if (!state_.dateRange)
        return QStringLiteral("Date");
    return shortDate(state_.dateRange->start) + QStringLiteral(" - ") + shortDate(state_.dateRange->end);
}

bool DashboardViewModel::tabsShown() const
{
    return state_.view != DashboardNav::vault && state_.view != DashboardNav::settings;
}

QString DashboardViewModel::currentTab() const
{
    using enum DashboardNav;
    // In pinned and trash the tab is held in subFilter. In other views the view itself is the tab.
    // A value that is not a kind view, such as vault, shows the all tab.
    const DashboardNav value = (state_.view == pinned || state_.view == trash) ? state_.subFilter : state_.view;
    return DashboardNavs::isKindView(value) ? DashboardNavs::name(value) : QStringLiteral("all");
}

QString DashboardViewModel::title() const
{
    using enum DashboardNav;
    // A viewed board titles the page even when a kind tab is selected, because selectTab keeps the
    // board.
    if (state_.viewedBoard)
        return viewedBoardName();
    switch (state_.view) {
    case pinned: return QStringLiteral("Pinned");
    case vault: return QStringLiteral("Locked Clips");
    case trash: return QStringLiteral("Trash");
    case settings: return QStringLiteral("Settings");
    default: return QStringLiteral("All Clips");
    }
}

QString DashboardViewModel::subtitleKind() const
{
    // Order decides: trash beats paused and paused beats vault. A board reaches active or
    // makeActive only when none of these apply.
    if (state_.view == DashboardNav::trash)
        return QStringLiteral("trash");
    if (capturePaused())
        return QStringLiteral("paused");
    if (state_.view == DashboardNav::vault)
        return QStringLiteral("vault");
    if (state_.viewedBoard && state_.viewedBoard->compare(activeBoardId()) == 0)
        return QStringLiteral("active");
    if (!state_.viewedBoard)
        return QStringLiteral("today");
    // Left for a viewed board that is not the engine's current one.
    return QStringLiteral("makeActive");
}

QString DashboardViewModel::subtitle() const
{
    const QString kind = subtitleKind();
    if (kind == QLatin1String("trash"))
        return QStringLiteral("Items in Trash are <b>permanently deleted</b> after 30 days.");
    if (kind == QLatin1String("paused"))
        return QStringLiteral("Paused. New copies aren't being saved.");
    if (kind == QLatin1String("vault"))
        return QStringLiteral("Unlock with your PIN to see these clips.");
    if (kind == QLatin1String("active"))
        return QStringLiteral("Active board. New clips are saved here.");
    if (kind == QLatin1String("today")) {
        const int n = todayCount();
        return QStringLiteral("%1 new %2 today").arg(n).arg(clipsWord(n));
    }
    return QStringLiteral("Make %1 the active board").arg(viewedBoardName());
}

QString DashboardViewModel::statusBadge() const
{
    if (capturePaused())
        return QStringLiteral("Paused");
    // An active board id with no matching board falls back to All Clips.
    const QString active = activeBoardId();
    if (!active.isEmpty()) {
        const QString name = boardName(active);
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("All Clips");
}

QString DashboardViewModel::activeBoardId() const
{
    return services_.state ? services_.state->currentBoard().value_or(QString()) : QString();
}

bool DashboardViewModel::capturePaused() const
{
    return services_.state && services_.state->capturePaused();
}

int DashboardViewModel::todayCount() const
{
    return services_.todayCount ? services_.todayCount->value() : 0;
}

QVariantMap DashboardViewModel::boardCounts() const
{
    QVariantMap counts;
    if (!services_.boardCounts)
        return counts;
    const auto value = services_.boardCounts->value();
    for (auto it = value.begin(); it != value.end(); ++it)
        counts.insert(it.key(), it.value());
    return counts;
}

QString DashboardViewModel::listState() const
{
    // Loading until the first requery has set a source.
    if (!pageAsked_)
        return QStringLiteral("loading");
    const auto &source = clips_->source();
    if (source && source->error())
        return QStringLiteral("error");
    // The trash counts as ready while trashed boards exist and no search runs, even if it holds no
    // clips.
    const bool trashHasBoards = state_.view == DashboardNav::trash && services_.trashedBoards
                                && services_.trashedBoards->count() > 0 && state_.query.trimmed().isEmpty();
    return clips_->count() == 0 && !trashHasBoards ? QStringLiteral("empty") : QStringLiteral("ready");
}

QString DashboardViewModel::emptyTitle() const
{
    using enum DashboardNav;
    if (!state_.query.trimmed().isEmpty())
        return QStringLiteral("No results for \"%1\"").arg(state_.query.trimmed());
    if (state_.viewedBoard)
        return QStringLiteral("Nothing in %1 yet").arg(viewedBoardName());
    switch (state_.view) {
    case all: return QStringLiteral("No clips yet");
    case pinned: return QStringLiteral("No pinned clips yet");
    case vault: return QStringLiteral("No locked clips");
    case trash: return QStringLiteral("Trash is empty");
    case settings: return {};
    default: return QStringLiteral("No clips of this type yet");
    }
}

QString DashboardViewModel::emptyText() const
{
    using enum DashboardNav;
    if (!state_.query.trimmed().isEmpty())
        return QStringLiteral("Try a different word, or clear the date and type filters.");
    if (state_.viewedBoard) {
        const QString name = viewedBoardName();
        if (*state_.viewedBoard == activeBoardId())
            return QStringLiteral("%1 is your active board, so everything you copy now is saved here.").arg(name);
        return QStringLiteral("Make %1 your active board to save new clips here, or drag clips onto it from All Clips.")
            .arg(name);
    }
    switch (state_.view) {
    case all:
        return QStringLiteral("Copy anything on your computer and it shows up here. Press the Quick Paste shortcut to "
                              "paste it back from any app.");
    case pinned: return QStringLiteral("Pin a clip to keep it here, ready to reuse.");
    case vault:
        return QStringLiteral("Passwords, API keys and cards are locked automatically. You can also lock any clip from "
                              "its preview.");
    case trash: return QStringLiteral("Deleted clips stay here for 30 days before they are removed for good.");
    case settings: return {};
    default: return QStringLiteral("Clips you copy are sorted into types automatically.");
    }
}

QString DashboardViewModel::emptyAction() const
{
    if (!state_.query.trimmed().isEmpty() || !state_.viewedBoard)
        return {};
    // With a board viewed and no query, the active board offers Quick Paste and any other board
    // offers to become active.
    return *state_.viewedBoard == activeBoardId() ? QStringLiteral("quickPaste") : QStringLiteral("makeActive");
}

QString DashboardViewModel::emptyActionText() const
{
    const QString action = emptyAction();
    if (action == QLatin1String("quickPaste"))
        return QStringLiteral("Try Quick Paste");
    if (action == QLatin1String("makeActive"))
        return QStringLiteral("Make %1 the active board").arg(viewedBoardName());
    return {};
}

bool DashboardViewModel::emptyShowsHotkey() const
{
    // The hotkey shows with the Quick Paste action, and also on the plain All Clips view with no
    // query.
    return emptyAction() == QLatin1String("quickPaste")
           || (state_.query.trimmed().isEmpty() && !state_.viewedBoard && state_.view == DashboardNav::all);
}

int DashboardViewModel::quickPasteModifiers() const
{
    return services_.preferences ? int(services_.preferences->quickSearchHotkey().modifiers) : 0;
}

QString DashboardViewModel::quickPasteKey() const
{
    return services_.preferences ? services_.preferences->quickSearchHotkey().character : QString();
}

QString DashboardViewModel::boardName(const QString &boardId) const
{
    // Linear scan of the boards model. An unknown id or a missing model gives an empty name, which
    // callers take as a missing board.
    if (!services_.boards)
        return {};
    for (const Board &board : services_.boards->boards()) {
        if (board.id == boardId)
            return board.name;
    }
    return {};
}

QVariantMap DashboardViewModel::boardExpiry(const QDateTime &deletedAt) const
{
    const auto expiry = ClipDisplay::expiry(deletedAt, services_.database->now());
    return {{QStringLiteral("label"), expiry.label}, {QStringLiteral("urgent"), expiry.urgent}};
}

bool DashboardViewModel::canRename(const QString &current, const QString &edited) const
{
    // Example: renaming "Work" to " Work " is refused because trimming leaves it unchanged. A name
    // of whitespace alone is refused too.
    const QString name = edited.trimmed();
    return !name.isEmpty() && name != current;
}

QUrl DashboardViewModel::externalUrl(ClipboardItemType type, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (type == ClipboardItemType::email) {
        const QUrl url(QStringLiteral("mailto:") + trimmed, QUrl::StrictMode);
        // An email becomes a mailto link only if it has an @, has no ?, and strict parsing accepts
        // it.
        return trimmed.contains(QLatin1Char('@')) && !trimmed.contains(QLatin1Char('?')) && url.isValid() ? url : QUrl();
    }
    if (type != ClipboardItemType::link)
        return {};
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Only http or https with a host opens. A bare host with no scheme parses without a host, so
    // it gives an empty url.
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
               ? url
               : QUrl();
}

void DashboardViewModel::openExternally(const QString &clipId)
{
    const auto item = storedClip(clipId);
    if (!item || !item->textContent)
        return;
    const QUrl url = externalUrl(item->type, *item->textContent);
    if (url.isValid() && !url.isEmpty())
        QDesktopServices::openUrl(url);
}

QString DashboardViewModel::domainOf(const QString &link) const
{
    const QString host = QUrl(link.trimmed()).host();
    return host.startsWith(QLatin1String("www.")) ? host.mid(4) : host;
}

bool DashboardViewModel::canActOn(bool sensitive) const
{
    return !sensitive || sensitiveActionsAvailable();
}

// ---- navigation

void DashboardViewModel::leaveVault()
{
    if (state_.view != DashboardNav::vault)
        return;
    // Leaving the vault relocks it and resets its chip, so the vault lists nothing until openVault
    // unlocks it again.
    state_.vaultUnlocked = false;
    state_.hiddenFilter = HiddenViewFilter::all;
}

void DashboardViewModel::setView(DashboardNav nav)
{
    leaveVault();
    state_.view = nav;
    state_.viewedBoard.reset();
    state_.subFilter = DashboardNav::all;
    // Entering the trash clears any date range.
    if (nav == DashboardNav::trash)
        state_.dateRange.reset();
    closePreview();
    requery();
}

void DashboardViewModel::selectNav(const QString &name)
{
    const auto nav = DashboardNavs::fromName(name);
    if (!nav)
        return;
    // The vault is never entered directly; it waits on the vault gate.
    if (*nav == DashboardNav::vault) {
        openVault();
        return;
    }
    setView(*nav);
}

QCoro::Task<> DashboardViewModel::openVault()
{
    // Without a gate the vault cannot be opened.
    if (!vaultGate_)
        co_return;
    QPointer<DashboardViewModel> self(this);
    SensitiveGates::VaultOpening opening = SensitiveGates::VaultOpening::nothing;
    try {
        // A gate that throws counts as nothing opened.
        opening = co_await vaultGate_();
    } catch (const std::exception &e) {
        Logger::error(tag, QStringLiteral("Vault gate failed"), QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    if (opening == SensitiveGates::VaultOpening::pinRequired) {
        emit pinRequired();
    } else if (opening == SensitiveGates::VaultOpening::unlocked) {
        // setView requeries while the vault is still locked. The flag is therefore set afterwards,
        // and the list is queried again.
        setView(DashboardNav::vault);
        state_.vaultUnlocked = true;
        requery();
    }
}

void DashboardViewModel::selectTab(const QString &name)
{
    const auto nav = DashboardNavs::fromName(name);
    // Only all and kind names are tabs, so vault, trash or pinned passed as a tab are ignored.
    if (!nav || !(*nav == DashboardNav::all || DashboardNavs::isKindView(*nav)))
        return;
    if (state_.view == DashboardNav::pinned || state_.view == DashboardNav::trash)
        state_.subFilter = *nav;
    else if (tabsShown())
        state_.view = *nav; // the viewed board stays: a kind tab filters it
    else
        return;
    closePreview();
    requery();
}

void DashboardViewModel::selectBoard(const QString &boardId)
{
    leaveVault();
    state_.view = DashboardNav::all;
    state_.subFilter = DashboardNav::all;
    // An empty id means no board, and the page shows All Clips.
    state_.viewedBoard = boardId.isEmpty() ? std::nullopt : std::optional<QString>(boardId);
    closePreview();
    track(QStringLiteral("board_switch"),
          {{QStringLiteral("target"), boardId.isEmpty() ? QStringLiteral("all") : QStringLiteral("board")}});
    requery();
}

void DashboardViewModel::makeActive(const QString &boardId)
{
    // The engine's current board changes first, and then the page moves to it.
    if (services_.state)
        services_.state->setCurrentBoard(boardId.isEmpty() ? std::nullopt : std::optional<QString>(boardId));
    if (boardId.isEmpty())
        setView(DashboardNav::all);
    else
        selectBoard(boardId);
}

void DashboardViewModel::showActiveBoard()
{
    const QString active = activeBoardId();
    if (active.isEmpty())
        setView(DashboardNav::all);
    else
        selectBoard(active);
}

void DashboardViewModel::setHiddenFilter(const QString &name)
{
    const auto filter = DashboardNavs::hiddenFilterFromName(name);
    if (!filter || *filter == state_.hiddenFilter)
        return;
    state_.hiddenFilter = *filter;
    requery();
}

void DashboardViewModel::setSearchQuery(const QString &text)
{
    if (text == state_.query)
        return;
    // search_used is tracked only when a search starts from an empty query, not on every
    // keystroke.
    const bool started = state_.query.isEmpty() && !text.isEmpty();
    state_.query = text;
    if (started)
        track(QStringLiteral("search_used"));
    closePreview();
    requery();
}

void DashboardViewModel::setDateRange(QDate start, QDate end)
{
    // An invalid start clears the filter and an invalid end gives a single-day range. Reversed
    // days are swapped, so picking the 10th and then the 3rd gives the 3rd to the 10th.
    if (!start.isValid())
        return clearDateRange();
    if (!end.isValid())
        end = start;
    if (end < start)
        std::swap(start, end);
    state_.dateRange = DateRange{start, end};
    closePreview();
    requery();
}

void DashboardViewModel::clearDateRange()
{
    if (!state_.dateRange)
        return;
    state_.dateRange.reset();
    closePreview();
    requery();
}

void DashboardViewModel::setGridMode(bool grid)
{
    if (grid == gridMode_)
        return;
    gridMode_ = grid;
    emit pageChanged();
}

void DashboardViewModel::loadMore()
{
    // A count below the limit means the last page came back short. Example: with a page size of 50
    // and 50 rows shown, the limit grows to 100; if 73 rows then come back, it stays at 100.
    if (clips_->count() < pageLimit_)
        return; // the whole list is shown
    pageLimit_ += services_.pageSize;
    requery();
}

void DashboardViewModel::requery()
{
    // Setting pageAsked_ stops the constructor's deferred query and ends the loading state.
    pageAsked_ = true;
    const auto filter = DashboardListRule::filterFor(state_);
    auto &dao = services_.database->clipboardDao();
    // For Settings or a locked vault, the list gets a LiveQuery built with an empty set and no
    // reader, in place of the previous view's source.
    if (filter)
        clips_->setSource(dao.watchItemsMatching(*filter, pageLimit_));
    else
        clips_->setSource(std::make_shared<LiveQuery<QList<ClipboardItem>>>(&services_.database->connection(),
                                                                           QSet<QString>{}, nullptr));
    emit pageChanged();
    emit headerChanged();
    emit listChanged();
}

// ---- boards

template <typename Action>
void DashboardViewModel::guarded(const char *what, Action action)
{
    // Logs and swallows any std::exception. Steps that ran before the throw stay done.
    try {
        action();
    } catch (const std::exception &e) {
        Logger::error(tag, QString::fromLatin1(what) + QStringLiteral(" failed"), QString::fromUtf8(e.what()));
    }
}

void DashboardViewModel::createBoard(const QString &name)
{
    guarded("Create board", [&] {
        const Board board = services_.database->boardDao().createBoardWithAvailableName(name);
        // A new board also becomes the active board and the viewed one.
        if (services_.state)
            services_.state->setCurrentBoard(board.id);
        selectBoard(board.id);
        track(QStringLiteral("board_create"));
        notifyPanel();
    });
}

void DashboardViewModel::renameBoard(const QString &boardId, const QString &name)
{
    // Unknown boards and blank names are ignored, and the name is stored trimmed.
    if (boardName(boardId).isEmpty() || name.trimmed().isEmpty())
        return;
    guarded("Rename board", [&] {
        services_.database->boardDao().renameBoard(boardId, name.trimmed());
        notifyPanel();
    });
}

void DashboardViewModel::deleteBoard(const QString &boardId)
{
    guarded("Delete board", [&] {
        // The active and viewed references are cleared before the soft delete, so neither points
        // at the deleted board.
        if (services_.state && activeBoardId() == boardId)
            services_.state->setCurrentBoard(std::nullopt);
        if (state_.viewedBoard == boardId)
            selectBoard({});
        services_.database->boardDao().softDeleteBoard(boardId);
        track(QStringLiteral("board_delete"));
        notifyPanel();
    });
}

void DashboardViewModel::restoreBoard(const QString &boardId)
{
    guarded("Restore board", [&] {
        services_.database->boardDao().restoreBoard(boardId);
        notifyPanel();
    });
}

void DashboardViewModel::permanentlyDeleteBoard(const QString &boardId)
{
    guarded("Delete board forever", [&] {
        services_.database->boardDao().permanentlyDeleteBoard(boardId);
        notifyPanel();
    });
}

// ---- clips

std::optional<ClipboardItem> DashboardViewModel::storedClip(const QString &clipId)
{
    // Reads the stored row because the list row may hold only the start of a long text.
    const auto found = services_.database->clipboardDao().getItemsByIds({clipId});
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

QCoro::Task<std::optional<ClipboardItem>> DashboardViewModel::clipPassingGate(QString clipId)
{
    const auto item = storedClip(clipId);
    if (!item)
        co_return std::nullopt;
    // Non-sensitive clips pass without the gate. Sensitive ones need a gate that approves them,
    // and a missing gate means refusal.
    if (!isSensitiveClip(*item))
        co_return item;
    if (!sensitiveGate_)
        co_return std::nullopt;
    QList<ClipboardItem> items;
    items.append(*item);
    if (co_await sensitiveGate_(items))
        co_return item;
    co_return std::nullopt;
}

void DashboardViewModel::copy(const QString &clipId)
{
    copyAsync(clipId);
}

QCoro::Task<> DashboardViewModel::copyAsync(QString clipId)
{
    if (!services_.copyItem)
        co_return;
    QPointer<DashboardViewModel> self(this);
    bool copied = false;
    try {
        const auto item = co_await clipPassingGate(clipId);
        // The view model may be gone after the gate. A missing or refused clip ends without a
        // toast.
        if (!self || !item)
            co_return;
        copied = co_await services_.copyItem(*item);
    } catch (const std::exception &e) {
        Logger::error(tag, QStringLiteral("Copy failed"), QString::fromUtf8(e.what()));
    }
    // copied stays false after a throw, so a failure shows the could-not-copy toast.
    if (self)
        emit toast(copied ? QStringLiteral("Copied to clipboard") : QStringLiteral("Could not copy item"), copyToastMs);
}

void DashboardViewModel::pin(const QString &clipId)
{
    guarded("Pin", [&] { services_.database->clipboardDao().togglePin(clipId); });
}

void DashboardViewModel::trash(const QString &clipId)
{
    trashAsync(clipId, false);
}

void DashboardViewModel::permanentlyDelete(const QString &clipId)
{
    trashAsync(clipId, true);
}

QCoro::Task<> DashboardViewModel::trashAsync(QString clipId, bool permanently)
{
    QPointer<DashboardViewModel> self(this);
    try {
        const auto item = co_await clipPassingGate(clipId);
        if (!self || !item)
            co_return;
        if (permanently)
            services_.database->clipboardDao().permanentlyDeleteItem(clipId);
        else
            services_.database->clipboardDao().deleteItem(clipId);
        playSound(QStringLiteral("delete"));
        notifyPanel();
        // The deleted clip's preview is closed here directly, in addition to the row signals.
        if (previewId_ == clipId)
            closePreview();
    } catch (const std::exception &e) {
        Logger::error(tag, permanently ? QStringLiteral("Delete forever failed") : QStringLiteral("Delete failed"),
                      QString::fromUtf8(e.what()));
    }
}

void DashboardViewModel::restore(const QString &clipId)
{
    guarded("Restore", [&] {
        services_.database->clipboardDao().restoreItem(clipId);
        notifyPanel();
        if (previewId_ == clipId)
            closePreview();
    });
}

void DashboardViewModel::toggleCapture()
{
    if (services_.toggleCapture)
        services_.toggleCapture();
}

void DashboardViewModel::showQuickPasteHint()
{
    const QString keys = hotkeyKeys(quickPasteModifiers(), quickPasteKey()).join(QLatin1Char('+'));
    emit toast(QStringLiteral("Press %1 in any app to open Quick Paste.").arg(keys), quickPasteToastMs);
}

void DashboardViewModel::notifyPanel()
{
    if (!services_.notifyPanel)
        return;
    try {
        services_.notifyPanel();
    } catch (...) {
        // The panel re-reads on its next opening anyway.
    }
}

QCoro::Task<> DashboardViewModel::checkTray()
{
    // Runs only when both hooks exist and the notice has not been shown before, so the notice
    // appears at most once.
    if (!services_.trayAvailable || !services_.trayNoticeWasShown || services_.trayNoticeWasShown())
        co_return;
    QPointer<DashboardViewModel> self(this);
    // A check that throws counts as available, so an error never raises the notice.
    bool available = true;
    try {
        available = co_await services_.trayAvailable();
    } catch (const std::exception &e) {
        Logger::error(tag, QStringLiteral("Tray check failed"), QString::fromUtf8(e.what()));
    }
    if (!self || available)
        co_return;
    trayNotice_ = true;
    // Marked as shown when it appears, not when it is dismissed.
    if (services_.markTrayNoticeShown)
        services_.markTrayNoticeShown();
    emit trayNoticeChanged();
}

void DashboardViewModel::dismissTrayNotice()
{
    if (!trayNotice_)
        return;
    trayNotice_ = false;
    emit trayNoticeChanged();
}

void DashboardViewModel::playSound(const QString &name)
{
    if (services_.playSound)
        services_.playSound(name);
}

// ---- today's count

void DashboardViewModel::followTodayCount(LiveQuery<int> *count)
{
    // Switching to a different count object drops all of the old one's connections to this object.
    // UniqueConnection prevents a second connection to the same object.
    if (services_.todayCount && services_.todayCount != count)
        disconnect(services_.todayCount.data(), nullptr, this, nullptr);
    services_.todayCount = count;
    if (count)
        connect(count, &LiveQueryBase::changed, this, &DashboardViewModel::headerChanged, Qt::UniqueConnection);
    // countedDay_ is the day the count belongs to; the midnight timer compares it with the current
    // day.
    countedDay_ = services_.database->now().date();
}

void DashboardViewModel::scheduleDayRollOver()
{
    // Checked at least hourly: a machine asleep over midnight wakes with the timer late.
    const QDateTime now = services_.database->now();
    // Example: at 23:59:30 toMidnight is 30000 ms, so the timer waits 30050 ms. At noon the wait
    // is capped at one hour, and near midnight it is at least one second.
    const qint64 toMidnight = now.msecsTo(now.date().addDays(1).startOfDay());
    midnight_.start(int(std::clamp<qint64>(toMidnight + 50, 1000, 60 * 60 * 1000)));
}

void DashboardViewModel::rollOverDay()
{
    if (services_.renewTodayCount)
        followTodayCount(services_.renewTodayCount());
    else
        countedDay_ = services_.database->now().date();
    emit headerChanged();
    scheduleDayRollOver();
}

void DashboardViewModel::track(const QString &event, const QVariantMap &parameters)
{
    services_.database->analytics().track(event, parameters);
}
