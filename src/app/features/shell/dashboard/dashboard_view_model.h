#pragma once

#include "core/state/engine_state.h"
#include "data/local/board_list_model.h"
#include "data/local/clip_list_model.h"
#include "data/local/live_query.h"
#include "features/security/sensitive_gates.h"
#include "features/settings/preferences.h"
#include "features/shell/dashboard/dashboard_list_rule.h"
#include "features/shell/dashboard/link_previews.h"
#include "features/shell/dashboard/wide_link_split.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AppDatabase;
class Theme;

// The dashboard page: what it shows (view, viewed board, filters, query, date range, grid or list)
// and every operation of the page, each through the stores. The clips listed follow the page
// state, one page of the newest at a time; lists redraw by themselves after a write.
class DashboardViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The host makes the dashboard's view model with the engine's stores.")
    Q_PROPERTY(QString view READ view NOTIFY pageChanged)
    Q_PROPERTY(QString viewedBoardId READ viewedBoardId NOTIFY pageChanged)
    Q_PROPERTY(QString viewedBoardName READ viewedBoardName NOTIFY pageChanged)
    Q_PROPERTY(QString subFilter READ subFilter NOTIFY pageChanged)
    Q_PROPERTY(QString hiddenFilter READ hiddenFilter NOTIFY pageChanged)
    Q_PROPERTY(bool vaultUnlocked READ vaultUnlocked NOTIFY pageChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery NOTIFY pageChanged)
    Q_PROPERTY(bool gridMode READ gridMode WRITE setGridMode NOTIFY pageChanged)
    Q_PROPERTY(bool selectionMode READ selectionMode NOTIFY selectionChanged)
    // The checked clips in the order they were checked; isSelected() answers for one.
    Q_PROPERTY(QStringList selectedIds READ selectedIds NOTIFY selectionChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    // How many checked clips each board already holds (board id -> count).
    Q_PROPERTY(QVariantMap selectedPerBoard READ selectedPerBoard NOTIFY selectionChanged)
    // The bulk action under way ("selectAll", "move", "duplicate", "delete"), or "".
    Q_PROPERTY(QString bulkAction READ bulkAction NOTIFY bulkActionChanged)
    // The clip open in the preview ("" when none) and what the preview shows of it: the list
    // roles of the clip, its whole text and its tags.
    Q_PROPERTY(QString previewClipId READ previewClipId NOTIFY previewChanged)
    Q_PROPERTY(QVariantMap previewClip READ previewClip NOTIFY previewChanged)
    Q_PROPERTY(LinkPreviews *linkPreviews READ linkPreviews CONSTANT)
    // The desktop shows no tray: said once, until dismissed.
    Q_PROPERTY(bool trayNoticeShown READ trayNoticeShown NOTIFY trayNoticeChanged)
    Q_PROPERTY(bool hasDateRange READ hasDateRange NOTIFY pageChanged)
    // The first moments of the range's days, for the date dialog.
    Q_PROPERTY(QDateTime dateStart READ dateStartTime NOTIFY pageChanged)
    Q_PROPERTY(QDateTime dateEnd READ dateEndTime NOTIFY pageChanged)
    Q_PROPERTY(QString dateLabel READ dateLabel NOTIFY pageChanged)
    // The filter tab underlined, and whether the tabs set the sub-filter (Pinned, Trash).
    Q_PROPERTY(QString currentTab READ currentTab NOTIFY pageChanged)
    Q_PROPERTY(bool tabsShown READ tabsShown NOTIFY pageChanged)
    Q_PROPERTY(QString title READ title NOTIFY headerChanged)
    // "trash", "paused", "vault", "active", "today" or "makeActive"; subtitle is its text (styled).
    Q_PROPERTY(QString subtitleKind READ subtitleKind NOTIFY headerChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY headerChanged)
    Q_PROPERTY(QString statusBadge READ statusBadge NOTIFY headerChanged)
    Q_PROPERTY(QString activeBoardId READ activeBoardId NOTIFY headerChanged)
    Q_PROPERTY(bool capturePaused READ capturePaused NOTIFY headerChanged)
    Q_PROPERTY(int todayCount READ todayCount NOTIFY headerChanged)
    Q_PROPERTY(QObject *clips READ clipsModel CONSTANT)
    // The grid's share of the clips: a first clip that is a link alone (shown wide), the rest.
    Q_PROPERTY(QObject *wideLinkClips READ wideLinkClips CONSTANT)
    Q_PROPERTY(QObject *gridClips READ gridClips CONSTANT)
    Q_PROPERTY(int clipCount READ clipCount NOTIFY listChanged)
    Q_PROPERTY(QObject *boards READ boardsModel CONSTANT)
    Q_PROPERTY(QObject *trashedBoards READ trashedBoardsModel CONSTANT)
    Q_PROPERTY(int trashedBoardCount READ trashedBoardCount NOTIFY listChanged)
    Q_PROPERTY(QVariantMap boardCounts READ boardCounts NOTIFY boardCountsChanged)
    // "loading" (until the first page is read, after the first frame), "empty", "error" or "ready".
    Q_PROPERTY(QString listState READ listState NOTIFY listChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY listChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY listChanged)
    // "quickPaste", "makeActive" or ""; emptyShowsHotkey adds the quick-paste keycaps.
    Q_PROPERTY(QString emptyAction READ emptyAction NOTIFY listChanged)
    Q_PROPERTY(QString emptyActionText READ emptyActionText NOTIFY listChanged)
    Q_PROPERTY(bool emptyShowsHotkey READ emptyShowsHotkey NOTIFY listChanged)
    Q_PROPERTY(int quickPasteModifiers READ quickPasteModifiers NOTIFY hotkeyChanged)
    Q_PROPERTY(QString quickPasteKey READ quickPasteKey NOTIFY hotkeyChanged)
    // Seams filled by other parts of the app; until then their controls are disabled.
    Q_PROPERTY(bool vaultAvailable READ vaultAvailable NOTIFY seamsChanged)
    Q_PROPERTY(bool sensitiveActionsAvailable READ sensitiveActionsAvailable NOTIFY seamsChanged)
    Q_PROPERTY(bool copyAvailable READ copyAvailable NOTIFY seamsChanged)
    Q_PROPERTY(bool captureToggleAvailable READ captureToggleAvailable NOTIFY seamsChanged)
public:
    // What the page works with; everything but the database may be missing in a test.
    struct Services
    {
        AppDatabase *database = nullptr;
        QPointer<BoardListModel> boards;
        QPointer<BoardListModel> trashedBoards;
        QPointer<LiveQuery<QHash<QString, int>>> boardCounts;
        QPointer<LiveQuery<int>> todayCount;
        // The board new captures go to (none: All Clips), whether capture is paused, and the
        // boards other parts of the app ask the dashboard to show.
        QPointer<EngineState> state;
        // The quick-paste hotkey shown in the empty states.
        QPointer<Preferences> preferences;
        Theme *theme = nullptr;
        int pageSize = 500;
        // Tells the menu bar panel to re-read; failures are the caller's to swallow.
        std::function<void()> notifyPanel;
        // Pauses or resumes capture through the host.
        std::function<void()> toggleCapture;
        // Puts a clip back on the clipboard; true when it is there.
        std::function<QCoro::Task<bool>(ClipboardItem)> copyItem;
        // The address feedback mail goes to (the feedback_address setting); empty: none.
        std::function<QString()> feedbackAddress;
        // Plays one of the app's sound effects ("delete", "select", "deselect").
        std::function<void(QString)> playSound;
        // A link's preview (title, description, image); nothing when it has none.
        LinkPreviews::Fetch fetchLinkPreview;
        // Starts today's count anew at local midnight and gives the new query.
        std::function<LiveQuery<int> *()> renewTodayCount;
        // Whether the desktop shows the tray icon, and the flag that the user was told it does not.
        std::function<QCoro::Task<bool>()> trayAvailable;
        std::function<bool()> trayNoticeWasShown;
        std::function<void()> markTrayNoticeShown;
    };
    // Opens the locked-clips view: asks for the PIN where one is required.
    using VaultGate = std::function<QCoro::Task<SensitiveGates::VaultOpening>()>;
    // Whether an action on these clips may go on (asks for the PIN where needed).
    using SensitiveActionGate = std::function<QCoro::Task<bool>(QList<ClipboardItem>)>;

    static constexpr int copyToastMs = 2000;
    static constexpr int quickPasteToastMs = 2600;
    static constexpr int moveToastMs = 3600;
    static constexpr int duplicateToastMs = 2000;
    static constexpr int bulkToastMs = 3000;

    explicit DashboardViewModel(Services services, QObject *parent = nullptr);
    ~DashboardViewModel() override;

    void setVaultGate(VaultGate gate);
    void setSensitiveActionGate(SensitiveActionGate gate);

    // The state the list rule reads.
    const DashboardListState &pageState() const { return state_; }
    QString view() const;
    QString viewedBoardId() const { return state_.viewedBoard.value_or(QString()); }
    QString viewedBoardName() const;
    QString subFilter() const;
    QString hiddenFilter() const;
    bool vaultUnlocked() const { return state_.vaultUnlocked; }
    QString searchQuery() const { return state_.query; }
    bool gridMode() const { return gridMode_; }
    void setGridMode(bool grid);
    bool selectionMode() const { return selectionMode_; }
    QStringList selectedIds() const { return selectedIds_; }
    int selectedCount() const { return int(selectedIds_.size()); }
    QVariantMap selectedPerBoard() const;
    QString bulkAction() const { return bulkAction_; }
    QString previewClipId() const { return previewId_; }
    QVariantMap previewClip() const { return previewClip_; }
    LinkPreviews *linkPreviews() const { return linkPreviews_; }
    QAbstractItemModel *wideLinkClips() const { return wideLink_; }
    QAbstractItemModel *gridClips() const { return gridRest_; }
    bool trayNoticeShown() const { return trayNotice_; }
    Q_INVOKABLE void dismissTrayNotice();
    // Asks the host whether there is a tray, once (made with the page).
    QCoro::Task<> checkTray();
    bool hasDateRange() const { return state_.dateRange.has_value(); }
    QDate dateStart() const { return state_.dateRange ? state_.dateRange->start : QDate(); }
    QDate dateEnd() const { return state_.dateRange ? state_.dateRange->end : QDate(); }
    QDateTime dateStartTime() const { return dateStart().startOfDay(); }
    QDateTime dateEndTime() const { return dateEnd().startOfDay(); }
    QString dateLabel() const;
    QString currentTab() const;
    bool tabsShown() const;
    QString title() const;
    QString subtitleKind() const;
    QString subtitle() const;
    QString statusBadge() const;
    QString activeBoardId() const;
    bool capturePaused() const;
    int todayCount() const;
    ClipListModel *clips() const { return clips_.get(); }
    BoardListModel *boards() const { return services_.boards.data(); }
    BoardListModel *trashedBoards() const { return services_.trashedBoards.data(); }
    QAbstractItemModel *clipsModel() const { return clips_.get(); }
    QAbstractItemModel *boardsModel() const { return services_.boards.data(); }
    QAbstractItemModel *trashedBoardsModel() const { return services_.trashedBoards.data(); }
    int clipCount() const { return clips_->count(); }
    int trashedBoardCount() const { return services_.trashedBoards ? services_.trashedBoards->count() : 0; }
    QVariantMap boardCounts() const;
    QString listState() const;
    QString emptyTitle() const;
    QString emptyText() const;
    QString emptyAction() const;
    QString emptyActionText() const;
    bool emptyShowsHotkey() const;
    int quickPasteModifiers() const;
    QString quickPasteKey() const;
    bool vaultAvailable() const { return bool(vaultGate_); }
    bool sensitiveActionsAvailable() const { return bool(sensitiveGate_); }
    bool copyAvailable() const { return bool(services_.copyItem); }
    bool captureToggleAvailable() const { return bool(services_.toggleCapture); }

    // Navigation.
    Q_INVOKABLE void selectNav(const QString &nav);
    Q_INVOKABLE void selectTab(const QString &nav);
    Q_INVOKABLE void selectBoard(const QString &boardId);
    Q_INVOKABLE void makeActive(const QString &boardId);
    // The sidebar's status badge: the active board, or All Clips.
    Q_INVOKABLE void showActiveBoard();
    Q_INVOKABLE void setHiddenFilter(const QString &filter);
    Q_INVOKABLE void setSearchQuery(const QString &text);
    // Days in either order; an invalid end is the start's day.
    void setDateRange(QDate start, QDate end);
    Q_INVOKABLE void applyDateRange(const QDateTime &start, const QDateTime &end) { setDateRange(start.date(), end.date()); }
    Q_INVOKABLE void clearDateRange();
    Q_INVOKABLE void loadMore();

    // Selection (a long press enters it with a clip; a tap then checks or unchecks clips).
    Q_INVOKABLE bool isSelected(const QString &clipId) const { return selectedBoards_.contains(clipId); }
    Q_INVOKABLE void enterSelectionMode(const QString &clipId);
    Q_INVOKABLE void toggleSelection(const QString &clipId);
    // The header's select button: in with nothing checked, or out.
    Q_INVOKABLE void toggleSelectionMode();
    Q_INVOKABLE void exitSelectionMode();
    Q_INVOKABLE void deselectAll() { exitSelectionMode(); }
    // Checks every clip the view lists, not only the page shown.
    Q_INVOKABLE void selectAllCurrentView();
    Q_INVOKABLE void bulkMoveToBoard(const QString &boardId);
    Q_INVOKABLE void bulkDuplicate(const QString &boardId);
    // To the trash, or for good in Trash.
    Q_INVOKABLE void bulkDelete();
    // A clip dropped on a board row ("" for All Clips): the whole selection when the clip is
    // checked, else the clip.
    Q_INVOKABLE void dropOnBoard(const QString &clipId, const QString &boardId);

    // The preview.
    Q_INVOKABLE void openPreview(const QString &clipId);
    Q_INVOKABLE void closePreview();

    // Boards.
    Q_INVOKABLE void createBoard(const QString &name);
    Q_INVOKABLE void renameBoard(const QString &boardId, const QString &name);
    Q_INVOKABLE void deleteBoard(const QString &boardId);
    Q_INVOKABLE void restoreBoard(const QString &boardId);
    Q_INVOKABLE void permanentlyDeleteBoard(const QString &boardId);
    Q_INVOKABLE QString boardName(const QString &boardId) const;
    // Rename's Save: a name that is not blank and not the current one.
    Q_INVOKABLE bool canRename(const QString &current, const QString &edited) const;
    // When a board trashed at deletedAt goes for good: {label, urgent}.
    Q_INVOKABLE QVariantMap boardExpiry(const QDateTime &deletedAt) const;
    // Read each time the feedback dialog opens.
    Q_INVOKABLE QString feedbackAddress() const
    {
        return services_.feedbackAddress ? services_.feedbackAddress() : QString();
    }

    // One clip.
    Q_INVOKABLE void copy(const QString &clipId);
    Q_INVOKABLE void pin(const QString &clipId);
    Q_INVOKABLE void trash(const QString &clipId);
    Q_INVOKABLE void permanentlyDelete(const QString &clipId);
    Q_INVOKABLE void restore(const QString &clipId);
    // Opens a link clip in the browser, or writes to an email clip's address; other texts,
    // and links that are not web addresses, are left alone.
    Q_INVOKABLE void openExternally(const QString &clipId);
    // The address openExternally opens for a clip of this kind and text (empty: none).
    static QUrl externalUrl(ClipboardItemType type, const QString &text);
    // A link's host without a leading "www.".
    Q_INVOKABLE QString domainOf(const QString &link) const;
    // Whether a clip's copy, share and trash may be offered now.
    Q_INVOKABLE bool canActOn(bool sensitive) const;

    Q_INVOKABLE void toggleCapture();
    Q_INVOKABLE void showQuickPasteHint();

    // Dates as the header shows them: month/day/two-digit year without leading zeros.
    static QString shortDate(QDate date);

    // For callers that must wait: the copy and the gated actions.
    QCoro::Task<> copyAsync(QString clipId);
    QCoro::Task<> trashAsync(QString clipId, bool permanently);
    QCoro::Task<> openVault();
    QCoro::Task<> bulkDeleteAsync();
    // Today's count starts again (run at local midnight).
    void rollOverDay();

signals:
    void pageChanged();
    void headerChanged();
    void listChanged();
    void boardCountsChanged();
    void hotkeyChanged();
    void seamsChanged();
    void selectionChanged();
    void bulkActionChanged();
    void previewChanged();
    void trayNoticeChanged();
    void toast(const QString &text, int ms);
    // No PIN is set: the page offers "Go to Settings".
    void pinRequired();

private:
    void leaveVault();
    void setView(DashboardNav nav);
    void requery();
    void followTodayCount(LiveQuery<int> *count);
    void scheduleDayRollOver();
    // The checked clips (with their boards) and whether selection mode stays on.
    void setSelection(const QList<ClipboardItem> &items, bool mode);
    void checkClip(const QString &clipId);
    bool beginBulkAction(const QString &name);
    void endBulkAction();
    // The sensitive ones of these clips pass the gate (never without one).
    QCoro::Task<bool> passGate(QList<ClipboardItem> items);
    void refreshPreview();
    void moveToBoard(const QStringList &ids, const QString &boardId);
    void playSound(const QString &name);
    void notifyPanel();
    void track(const QString &event, const QVariantMap &parameters = {});
    std::optional<ClipboardItem> storedClip(const QString &clipId);
    // The stored clip when an action on it may go on: at once for a clip that is not sensitive,
    // else when the gate lets it (never without a gate).
    QCoro::Task<std::optional<ClipboardItem>> clipPassingGate(QString clipId);
    template <typename Action>
    void guarded(const char *what, Action action);

    Services services_;
    std::shared_ptr<ClipListModel> clips_;
    DashboardListState state_;
    bool gridMode_ = true;
    bool selectionMode_ = false;
    QStringList selectedIds_;
    QHash<QString, QString> selectedBoards_; // checked clip -> its board ("" for none)
    QString bulkAction_;
    QString previewId_;
    QVariantMap previewClip_;
    LinkPreviews *linkPreviews_ = nullptr;
    WideLinkSplit *wideLink_ = nullptr;
    WideLinkSplit *gridRest_ = nullptr;
    QTimer midnight_;
    QDate countedDay_;
    bool pageAsked_ = false;
    bool trayNotice_ = false;
    int pageLimit_;
    VaultGate vaultGate_;
    SensitiveActionGate sensitiveGate_;
};
