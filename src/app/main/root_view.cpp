/*
 * Builds an engine's root QML view inside its window. For the dashboard it first makes a
 * DashboardViewModel whose callbacks reach the context's stores and host channels through a
 * guarded pointer, and passes it in as the viewModel property. Once the view exists, the model's
 * PIN gates are routed through the view's securityGate child. The root item is then put under the
 * window's content item, stacked first and kept at the window's size, and the clip image cache is
 * dropped whenever the window hides.
 */
#include "main/root_view.h"

#include "bridge/engine.h"
#include "bridge/wire_names.h"
#include "core/preferences/preference_keys.h"
#include "core/host/host_call.h"
#include "core/preferences/preferences_store.h"
#include "core/utils/logger.h"
#include "data/local/clip_image_provider.h"
#include "data/local/clip_lists.h"
#include "features/clipboard/services/clipboard_copy_service.h"
#include "features/clipboard/services/og_service.h"
#include "features/security/security_gate.h"
#include "features/shell/dashboard/dashboard_view_model.h"
#include "features/shell/services/status_bar_channel.h"
#include "main/engine_context.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// Awaits the call and swallows any exception, so fire-and-forget calls such as the panel refresh
// end quietly on failure.
QCoro::Task<> ignoreFailure(QCoro::Task<> call)
{
    try {
        co_await std::move(call);
    } catch (...) {
    }
}

QCoro::Task<std::optional<OgData>> fetchLinkPreview(QPointer<OgService> previews, QString link)
{
    // The service may be gone by the time the page asks. In that case no preview is returned, and
    // the pointer is never used.
    if (!previews)
        co_return std::nullopt;
    co_return co_await previews->fetch(std::move(link));
}

// Whether the desktop shows the host's tray icon (asked directly: the status bar channel's
// handler is installed only once capture runs).
QCoro::Task<bool> askTray(bridge::Messenger *messenger)
{
    const bridge::Value answer =
        co_await HostCall::call(messenger, bridge::Channels::statusbar, bridge::Methods::StatusBar::isTrayAvailable);
    // An answer that holds no boolean is taken as true: the tray is assumed to be there.
    co_return answer.toBool().value_or(true);
}

// The dashboard's page over the engine's stores and host channels.
DashboardViewModel *makeDashboardViewModel(bridge::Engine &engine, EngineContext &context, QObject *parent)
{
    // Every callback below checks this QPointer first because it may run after the context is
    // destroyed. It then does nothing or returns an empty or default value.
    QPointer<EngineContext> contextRef(&context);
    auto copyService = std::make_shared<ClipboardCopyService>(engine.messenger());
    ClipLists &lists = context.lists();
    DashboardViewModel::Services services{
        .database = &context.database(),
        .boards = lists.boards(),
        .trashedBoards = lists.trashedBoards(),
        .boardCounts = lists.boardCounts(),
        .todayCount = lists.todayCount(),
        .state = &context.state(),
        .preferences = &context.preferences(),
        .theme = &context.theme(),
        .pageSize = lists.pageLimit(),
        // The status bar channel is read when first needed: reading it registers its handler,
        // which the shell does once capture has started.
        .notifyPanel =
            [contextRef] {
                if (contextRef)
                    ignoreFailure(contextRef->statusBar().refreshPanel());
            },
        .toggleCapture =
            [contextRef] {
                if (!contextRef)
                    return;
                // The toggle runs as a detached coroutine over the channel, and a failure is
                // logged under Dashboard instead of escaping.
                [](QPointer<StatusBarChannel> channel) -> QCoro::Task<> {
                    try {
                        co_await channel->toggle();
                    } catch (const std::exception &e) {
                        Logger::error(QStringLiteral("Dashboard"), QStringLiteral("Pause toggle failed"),
                                      QString::fromUtf8(e.what()));
                    }
                }(&contextRef->statusBar());
            },
        .copyItem = [copyService](ClipboardItem item) { return copyService->copyItem(std::move(item)); },
        .feedbackAddress =
            [contextRef] {
                if (!contextRef)
                    return QString();
                // A missing preference reads as an empty string, and surrounding whitespace is
                // trimmed.
                return contextRef->store().getString(PrefKeys::feedbackAddress).value_or(QString()).trimmed();
            },
        .playSound =
            [messenger = engine.messenger()](const QString &name) {
                bridge::MethodChannel(messenger, bridge::Messenger::Side::App, bridge::Channels::clipboard)
                    .invokeMethod(bridge::Methods::Clipboard::playSound, name);
            },
        .fetchLinkPreview = [previews = QPointer<OgService>(&context.linkPreviews())](
                                QString link) { return fetchLinkPreview(previews, std::move(link)); },
        .renewTodayCount =
            [contextRef]() -> LiveQuery<int> * {
                if (!contextRef)
                    return nullptr;
                // The count is reset first and then read back, so the page is handed the query as
                // it stands after the reset.
                contextRef->lists().resetTodayCount();
                return contextRef->lists().todayCount();
            },
        .trayAvailable = [messenger = engine.messenger()] { return askTray(messenger); },
        .trayNoticeWasShown =
            [contextRef] {
                // With the context gone, the notice counts as already shown, so it is not offered
                // again.
                return !contextRef || contextRef->store().getBool(PrefKeys::trayNoticeShown).value_or(false);
            },
        .markTrayNoticeShown =
            [contextRef] {
                if (contextRef)
                    contextRef->store().setBool(PrefKeys::trayNoticeShown, true);
            },
    };
    return new DashboardViewModel(std::move(services), parent);
}

// The sensitive-action gate's answer once the security gate is gone: the action is refused.
QCoro::Task<bool> refused()
{
    co_return false;
}

// The page's PIN gates go through the security gate its view made.
void useSecurityGate(DashboardViewModel *viewModel, SecurityGate *gate)
{
    QPointer<SecurityGate> gateRef(gate);
    // If the gate has been destroyed, opening the vault yields nothing instead of calling into a
    // dead object.
    viewModel->setVaultGate([gateRef]() -> QCoro::Task<SensitiveGates::VaultOpening> {
        if (!gateRef)
            return []() -> QCoro::Task<SensitiveGates::VaultOpening> { co_return SensitiveGates::VaultOpening::nothing; }();
        return gateRef->vaultOpening();
    });
    viewModel->setSensitiveActionGate([gateRef](QList<ClipboardItem> items) -> QCoro::Task<bool> {
        return gateRef ? gateRef->allowAction(std::nullopt, std::move(items)) : refused();
    });
}

} // namespace

void loadRootView(bridge::Engine &engine, EngineContext &context, RootView view, const QVariantMap &extraProperties)
{
    QQuickWindow *window = engine.window();
    QQmlEngine *qml = engine.qmlEngine();
    if (!window || !qml)
        return;
    const QUrl url(view == RootView::dashboard ? QStringLiteral("qrc:/qt/qml/Copyloom/Dashboard/CopyloomApp.qml")
                                               : QStringLiteral("qrc:/qt/qml/Copyloom/Panel/PanelApp.qml"));
    QVariantMap properties = extraProperties;
    DashboardViewModel *viewModel = nullptr;
    if (view == RootView::dashboard) {
        // The window parents the model, so the model lives as long as the window.
        viewModel = makeDashboardViewModel(engine, context, window);
        properties.insert(QStringLiteral("viewModel"), QVariant::fromValue(viewModel));
    }
    QQmlComponent component(qml, url);
    // A component that failed to load gives no root, and the error branch below then logs its
    // errors.
    QObject *root = component.isReady() ? component.createWithInitialProperties(properties) : nullptr;
    if (viewModel && root) {
        // The gate is looked up by object name. Without it, the dashboard still shows, and its
        // gates are left as they were.
        if (auto *gate = root->findChild<SecurityGate *>(QStringLiteral("securityGate")))
            useSecurityGate(viewModel, gate);
        else
            Logger::error(QStringLiteral("Main"), QStringLiteral("dashboard without a security gate"));
    }
    auto *item = qobject_cast<QQuickItem *>(root);
    if (!item) {
        Logger::error(QStringLiteral("Main"), QStringLiteral("root view failed"), component.errorString());
        // A root that is not a QQuickItem is deleted here because nothing else owns it.
        delete root;
        return;
    }
    // Both the QObject parent (ownership) and the visual parent are set, so the item is drawn
    // inside the content item and destroyed with it.
    item->setParent(window->contentItem());
    item->setParentItem(window->contentItem());
    // Screen readers (Qt 6.4) see only the window's first item: the root view goes before the popup
    // overlay that its controls may already have made.
    if (const auto items = window->contentItem()->childItems(); items.first() != item)
        item->stackBefore(items.first());
    // The root view always fills the window.
    auto fit = [item, window] { item->setSize(window->size()); };
    fit();
    // Width and height are watched separately, and each change refits the item. The connections
    // end with the item.
    QObject::connect(window, &QQuickWindow::widthChanged, item, fit);
    QObject::connect(window, &QQuickWindow::heightChanged, item, fit);
    // A hidden window's decoded images are let go: the app spends most of the day hidden.
    if (auto *images = dynamic_cast<ClipImageProvider *>(qml->imageProvider(ClipImageProvider::id))) {
        QObject::connect(window, &QWindow::visibleChanged, item, [images](bool visible) {
            if (!visible)
                images->clearCache();
        });
    }
    if (view == RootView::dashboard)
        window->setTitle(QStringLiteral("Copyloom"));
}
