#include "main/root_view.h"

#include "bridge/engine.h"
#include "core/controls/theme.h"
#include "core/state/scope.h"
#include "core/utils/logger.h"
#include "data/local/clip_list_model.h"
#include "data/local/providers.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

void loadRootView(bridge::Engine &engine, RootView view)
{
    QQuickWindow *window = engine.window();
    QQmlEngine *qml = engine.qmlEngine();
    if (!window || !qml)
        return;
    const QUrl url(view == RootView::dashboard ? QStringLiteral("qrc:/qt/qml/Copyloom/Dashboard/CopyloomApp.qml")
                                               : QStringLiteral("qrc:/qt/qml/Copyloom/Panel/PanelApp.qml"));
    QVariantMap properties;
    if (view == RootView::dashboard) {
        // The newest clips, kept alive by the engine's scope.
        ClipListModel *clips = state::Scope::of(engine).get(allItemsProvider).get();
        clips->setTheme(Theme::of(qml));
        properties.insert(QStringLiteral("clips"), QVariant::fromValue(clips));
        ClipListModel *lockedClips = state::Scope::of(engine).get(hiddenItemsProvider).get();
        lockedClips->setTheme(Theme::of(qml));
        properties.insert(QStringLiteral("lockedClips"), QVariant::fromValue(lockedClips));
    }
    QQmlComponent component(qml, url);
    QObject *root = component.isReady() ? component.createWithInitialProperties(properties) : nullptr;
    auto *item = qobject_cast<QQuickItem *>(root);
    if (!item) {
        Logger::error(QStringLiteral("Main"), QStringLiteral("root view failed"), component.errorString());
        delete root;
        return;
    }
    item->setParent(window->contentItem());
    item->setParentItem(window->contentItem());
    // Screen readers (Qt 6.4) see only the window's first item: the root view goes before the popup
    // overlay that its controls may already have made.
    if (const auto items = window->contentItem()->childItems(); items.first() != item)
        item->stackBefore(items.first());
    // The root view always fills the window.
    auto fit = [item, window] { item->setSize(window->size()); };
    fit();
    QObject::connect(window, &QQuickWindow::widthChanged, item, fit);
    QObject::connect(window, &QQuickWindow::heightChanged, item, fit);
    if (view == RootView::dashboard)
        window->setTitle(QStringLiteral("Copyloom"));
}
