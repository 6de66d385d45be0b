#pragma once

#include "data/local/board_list_model.h"
#include "features/shell/panel/panel_clip_list_model.h"
#include "features/security/security_gate.h"
#include "features/shell/panel/panel_text.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AppDatabase;
class PanelHost;
class PreferencesStore;
class Theme;
namespace bridge {
class Messenger;
}

// The drawer's page: the viewed board, the filter tab, pinned-only and the search, the clips they
// list, and every card and header action. Made afresh each time the drawer opens.
class PanelViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The panel host makes the drawer's view model.")
    Q_PROPERTY(QString tab READ tab NOTIFY pageChanged)
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT)
    Q_PROPERTY(bool pinnedOnly READ pinnedOnly NOTIFY pageChanged)
    Q_PROPERTY(QString query READ query NOTIFY pageChanged)
    Q_PROPERTY(bool pinnedNoticeShown READ pinnedNoticeShown NOTIFY pageChanged)
    Q_PROPERTY(QString viewedBoardId READ viewedBoardId NOTIFY pageChanged)
    Q_PROPERTY(QString viewedBoardName READ viewedBoardName NOTIFY pageChanged)
    // "paused", "active" (the viewed board receives captures) or "idle": the header's dot.
    Q_PROPERTY(QString statusDot READ statusDot NOTIFY headerChanged)
    Q_PROPERTY(QString activeBoardId READ activeBoardId NOTIFY headerChanged)
    Q_PROPERTY(bool capturePaused READ capturePaused NOTIFY headerChanged)
    Q_PROPERTY(QObject *clips READ clipsModel CONSTANT)
    Q_PROPERTY(QObject *boards READ boardsModel CONSTANT)
    // "empty", "error" or "ready"; listError holds the error text.
    Q_PROPERTY(QString listState READ listState NOTIFY listChanged)
    Q_PROPERTY(QString listError READ listError NOTIFY listChanged)
    Q_PROPERTY(bool tipVisible READ tipVisible NOTIFY tipChanged)
    Q_PROPERTY(QStringList quickPasteKeys READ quickPasteKeys CONSTANT)
    // The same keys joined for reading aloud: "Super+Shift+V".
    Q_PROPERTY(QString quickPasteKeysLabel READ quickPasteKeysLabel CONSTANT)
    // The PIN gate of this screen; sensitive clips need it for every action.
    Q_PROPERTY(SecurityGate *gate READ gate WRITE setGate NOTIFY gateChanged)
public:
    struct Services
    {
        AppDatabase *database = nullptr;
        PreferencesStore *preferences = nullptr;
        Theme *theme = nullptr;
        // The panel engine's messenger: the panel, drag-out and clipboard channels.
        bridge::Messenger *messenger = nullptr;
        // Puts a clip back on the clipboard; true when it is there.
        std::function<QCoro::Task<bool>(ClipboardItem)> copyItem;
        std::function<void(const QString &event, const QVariantMap &parameters)> track;
    };
    static constexpr int copyToastMs = 2000;

    PanelViewModel(Services services, PanelHost *host, QObject *parent = nullptr);
    ~PanelViewModel() override;

    const PanelText::ListState &pageState() const { return state_; }
    QString tab() const { return state_.tab; }
    QStringList tabs() const { return PanelText::filterTabs(); }
    bool pinnedOnly() const { return state_.pinnedOnly; }
    QString query() const { return state_.query; }
    bool pinnedNoticeShown() const { return PanelText::showsPinnedNotice(state_); }
    QString viewedBoardId() const { return state_.viewedBoard.value_or(QString()); }
    QString viewedBoardName() const;
    QString statusDot() const;
    QString activeBoardId() const;
    bool capturePaused() const;
    PanelClipListModel *clips() const { return clips_.get(); }
    QObject *clipsModel() const { return clips_.get(); }
    QObject *boardsModel() const { return boards_.get(); }
    QString listState() const;
    QString listError() const;
    bool tipVisible() const;
    QStringList quickPasteKeys() const;
    QString quickPasteKeysLabel() const { return quickPasteKeys().join(QLatin1Char('+')); }
    SecurityGate *gate() const { return gate_; }
    void setGate(SecurityGate *gate);

    Q_INVOKABLE void selectTab(const QString &tab);
    Q_INVOKABLE void setPinnedOnly(bool on);
    Q_INVOKABLE void setQuery(const QString &query);
    // An empty id views All Clips.
    Q_INVOKABLE void viewBoard(const QString &boardId);
    Q_INVOKABLE void makeActive(const QString &boardId);
    Q_INVOKABLE void createBoard(const QString &name);
    Q_INVOKABLE void deleteBoard(const QString &boardId);
    Q_INVOKABLE QString boardName(const QString &boardId) const;

    Q_INVOKABLE void copy(const QString &clipId);
    Q_INVOKABLE void pin(const QString &clipId);
    Q_INVOKABLE void trash(const QString &clipId);
    // Masks a revealed card, else reveals it (asking for the PIN where required).
    Q_INVOKABLE void toggleReveal(const QString &clipId);
    // The drag handle was pulled: the gate, then the host drags the clip out.
    Q_INVOKABLE void dragOut(const QString &clipId);
    Q_INVOKABLE QString relativeTime(const QDateTime &time) const;

    Q_INVOKABLE void openDashboard();
    Q_INVOKABLE void toggleCapture();
    Q_INVOKABLE void closePanel();
    Q_INVOKABLE void dismissTip();

    // For callers that wait.
    QCoro::Task<> copyAsync(QString clipId);
    QCoro::Task<> dragOutAsync(QString clipId);

signals:
    void pageChanged();
    void headerChanged();
    void listChanged();
    void tipChanged();
    void gateChanged();
    void toast(const QString &text, int ms);
    // The copy button's done state.
    void copied(const QString &clipId);

private:
    void requery();
    void callHost(const QString &channel, const QString &method, const QVariant &argument = {});
    void refreshDashboard();
    std::optional<ClipboardItem> storedClip(const QString &clipId) const;
    // The whole clip when an action on it may go on (a sensitive one asks the gate).
    QCoro::Task<std::optional<ClipboardItem>> clipPassingGate(QString clipId);
    template <typename Action>
    void guarded(Action action);
    // Runs the action on the whole clip once the gate lets it (at once for a clip that is not sensitive).
    template <typename Action>
    void afterGate(const QString &clipId, Action action);

    Services services_;
    QPointer<PanelHost> host_;
    PanelText::ListState state_;
    std::unique_ptr<PanelClipListModel> clips_;
    std::unique_ptr<BoardListModel> boards_;
    QPointer<SecurityGate> gate_;
};
