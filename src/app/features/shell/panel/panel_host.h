#pragma once

#include "bridge/method_channel.h"
#include "features/shell/panel/panel_view_model.h"
#include "features/shell/panel/quick_search_view_model.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

// The panel engine's end of "com.snipwell/panel": what the host asked the panel window to show
// (the drawer, Quick Paste or quick share), whether capture is paused, the active board and
// whether the window can be see-through. It makes each screen's view model when the screen opens
// and drops it, with the decoded images, when the panel closes.
class PanelHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The panel engine makes its host at start.")
    Q_PROPERTY(bool active READ active NOTIFY presentationChanged)
    Q_PROPERTY(bool quickSearchVisible READ quickSearchVisible NOTIFY presentationChanged)
    Q_PROPERTY(bool quickShareVisible READ quickShareVisible NOTIFY presentationChanged)
    Q_PROPERTY(bool compositing READ compositing NOTIFY compositingChanged)
    Q_PROPERTY(PanelViewModel *panel READ panel NOTIFY presentationChanged)
    Q_PROPERTY(QuickSearchViewModel *quickSearch READ quickSearch NOTIFY presentationChanged)
    // The newest clip, for quick share (null without clips).
    Q_PROPERTY(QVariantMap latestClip READ latestClip NOTIFY presentationChanged)
public:
    struct Services
    {
        PanelViewModel::Services panel;
        QuickSearchViewModel::Services quickSearch;
        // Applies the theme mode the main engine chose ("light", "dark", else the system's).
        std::function<void(const QString &mode)> applyTheme;
        // Starts a sync download when the drawer opens.
        std::function<void()> downloadAndMerge;
        // Lets go of decoded images and link previews when the panel closes.
        std::function<void()> releaseCaches;
    };
    // How long "refresh" waits before the lists read the database again.
    static constexpr int refreshDelayMs = 100;

    PanelHost(Services services, bridge::Messenger *messenger, QObject *parent = nullptr);
    ~PanelHost() override;

    bool active() const { return active_; }
    bool quickSearchVisible() const { return quickSearchVisible_; }
    bool quickShareVisible() const { return quickShareVisible_; }
    bool compositing() const { return compositing_; }
    bool capturePaused() const { return capturePaused_; }
    std::optional<QString> activeBoard() const { return activeBoard_; }
    void setActiveBoard(std::optional<QString> boardId);
    PanelViewModel *panel() const { return panel_; }
    QuickSearchViewModel *quickSearch() const { return quickSearch_; }
    QVariantMap latestClip() const;

    // Quick share's close: the flag goes and the host hides the panel.
    Q_INVOKABLE void closeQuickShare();

signals:
    void presentationChanged();
    void compositingChanged();
    // Capture paused or resumed, or the active board changed.
    void stateChanged();

private:
    bridge::MethodResult handle(const bridge::MethodCall &call);
    void setActive(bool active);
    void refresh();
    void track(const QString &event);
    template <typename ViewModel>
    static void drop(QPointer<ViewModel> &viewModel);

    Services services_;
    bridge::MethodChannel channel_;
    bool active_ = false;
    bool quickSearchVisible_ = false;
    bool quickShareVisible_ = false;
    bool compositing_ = true;
    bool capturePaused_ = false;
    std::optional<QString> activeBoard_;
    // Let go of later than the screens that show them: those go at the end of this turn.
    QPointer<PanelViewModel> panel_;
    QPointer<QuickSearchViewModel> quickSearch_;
};
