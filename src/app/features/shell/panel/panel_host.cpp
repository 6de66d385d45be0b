/*
 * Answers the panel channel's method calls from the host and keeps the panel's presentation state:
 * whether it is active, which overlays show, whether capture is paused, the active board, and
 * compositing. The drawer's PanelViewModel and the QuickSearchViewModel are created on demand as
 * children and dropped with deleteLater. Each recognised call answers success at once, and a
 * refresh runs later on a timer.
 */
#include "features/shell/panel/panel_host.h"

#include "bridge/wire_names.h"
#include "core/controls/clip_kinds.h"
#include "data/local/app_database.h"
#include "data/local/clip_display.h"
#include "data/local/clipboard_dao.h"

#include <QTimer>

using bridge::MethodResult;
namespace Panel = bridge::Methods::Panel;

PanelHost::PanelHost(Services services, bridge::Messenger *messenger, QObject *parent)
    : QObject(parent), services_(std::move(services)), channel_(messenger, bridge::Messenger::Side::App, bridge::Channels::panel)
{
    channel_.setMethodCallHandler([this](const bridge::MethodCall &call, const bridge::MethodChannel::Responder &respond) {
        respond(handle(call));
    });
}

PanelHost::~PanelHost() = default;

MethodResult PanelHost::handle(const bridge::MethodCall &call)
{
    const QString &m = call.method;
    if (m == Panel::refresh) {
        // The refresh runs after refreshDelayMs, while the call is answered right away.
        QTimer::singleShot(refreshDelayMs, this, &PanelHost::refresh);
    } else if (m == Panel::panelOpened) {
        setActive(true);
        track(QStringLiteral("panel_open"));
        if (services_.downloadAndMerge)
            services_.downloadAndMerge();
    } else if (m == Panel::panelClosed) {
        track(QStringLiteral("panel_close"));
        // Both overlays are cleared before setActive(false), so the presentationChanged it emits
        // already shows them hidden.
        quickSearchVisible_ = false;
        quickShareVisible_ = false;
        setActive(false);
        if (services_.releaseCaches)
            services_.releaseCaches();
    } else if (m == Panel::monitoringStateChanged) {
        // A missing or non-boolean argument counts as not paused.
        capturePaused_ = call.arguments.toBool().value_or(false);
        emit stateChanged();
    } else if (m == Panel::showQuickShare) {
        quickShareVisible_ = true;
        setActive(true);
        track(QStringLiteral("quick_share_open"));
    } else if (m == Panel::showQuickSearch) {
        quickSearchVisible_ = true;
        // Each showing gets a fresh quick search view model; the previous one is dropped first.
        drop(quickSearch_);
        quickSearch_ = new QuickSearchViewModel(services_.quickSearch, this);
        setActive(true);
        track(QStringLiteral("quick_search_open"));
    } else if (m == Panel::hideQuickSearch) {
        quickSearchVisible_ = false;
        emit presentationChanged();
        drop(quickSearch_);
    } else if (m == Panel::setDestinationBoard) {
        setActiveBoard(call.arguments.toString());
    } else if (m == Panel::themeModeChanged) {
        if (services_.applyTheme)
            services_.applyTheme(call.arguments.toString().value_or(QString()));
    } else if (m == Panel::compositingChanged) {
        // Compositing counts as on when the argument is not a boolean.
        compositing_ = call.arguments.toBool().value_or(true);
        emit compositingChanged();
    } else {
        return MethodResult::notImplemented();
    }
    return MethodResult::success();
}

template <typename ViewModel>
void PanelHost::drop(QPointer<ViewModel> &viewModel)
{
    if (viewModel)
        viewModel->deleteLater();
    // The pointer is cleared at once, while deletion waits for the event loop.
    viewModel = nullptr;
}

void PanelHost::setActive(bool active)
{
    active_ = active;
    // Going inactive drops both view models. Going active creates the drawer's view model only
    // when none exists and quick search is not showing.
    if (!active) {
        drop(panel_);
        drop(quickSearch_);
    } else if (!panel_ && !quickSearchVisible_) {
        // The drawer's page (quick share shows inside it); Quick Paste needs none.
        panel_ = new PanelViewModel(services_.panel, this);
    }
    emit presentationChanged();
}

void PanelHost::setActiveBoard(std::optional<QString> boardId)
{
    // Setting the same board again emits nothing.
    if (activeBoard_ == boardId)
        return;
    activeBoard_ = std::move(boardId);
    emit stateChanged();
}

void PanelHost::refresh()
{
    // The main engine wrote through its own connection: every list of this one reads again.
    if (AppDatabase *database = services_.panel.database)
        database->connection().noteWritesElsewhere();
}

QVariantMap PanelHost::latestClip() const
{
    AppDatabase *database = services_.panel.database;
    // The latest clip is read only while the panel is active with quick share showing and a
    // database is set; otherwise the map is empty.
    if (!active_ || !quickShareVisible_ || !database)
        return {};
    const auto query = database->clipboardDao().watchAllItems(1);
    const QList<ClipboardItem> items = query->value();
    if (items.isEmpty())
        return {};
    const ClipboardItem &clip = items.first();
    // A card number, key or password is not put on screen for anyone passing by.
    const bool sensitive = ClipDisplay::isSensitive(clip);
    QString text = sensitive ? ClipDisplay::maskedTitle(clip) : clip.textContent.value_or(QString()).trimmed();
    // Text that is still empty falls back to a label chosen by whether the clip has an image path.
    if (text.isEmpty())
        text = clip.imagePath ? QStringLiteral("Image") : QStringLiteral("Copied item");
    return {{"kind", ClipboardItemTypes::name(clip.type)},
            {"icon", ClipKinds::iconName(clip.type)},
            {"sensitive", sensitive},
            {"text", text}};
}

void PanelHost::closeQuickShare()
{
    quickShareVisible_ = false;
    emit presentationChanged();
    // A second channel object on the same messenger and channel name sends hidePanel to the host.
    bridge::MethodChannel(channel_.messenger(), bridge::Messenger::Side::App, bridge::Channels::panel)
        .invokeMethod(Panel::hidePanel);
}

void PanelHost::track(const QString &event)
{
    // Events are dropped when no tracking function is given.
    if (services_.panel.track)
        services_.panel.track(event, {});
}
