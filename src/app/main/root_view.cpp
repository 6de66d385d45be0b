#include "main/root_view.h"

#include "bridge/engine.h"
#include "core/utils/logger.h"
#include "data/local/clip_image_provider.h"
#include "data/local/clip_lists.h"
#include "main/engine_context.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

void loadRootView(bridge::Engine &engine, EngineContext &context, RootView view, const QVariantMap &extraProperties)
{
    QQuickWindow *window = engine.window();
    QQmlEngine *qml = engine.qmlEngine();
    if (!window || !qml)
        return;
    const QUrl url(view == RootView::dashboard ? QStringLiteral("qrc:/qt/qml/Copyloom/Dashboard/CopyloomApp.qml")
                                               : QStringLiteral("qrc:/qt/qml/Copyloom/Panel/PanelApp.qml"));
    QVariantMap properties = extraProperties;
    if (view == RootView::dashboard) {
        // The newest clips and those hidden behind the PIN, kept by the engine's context.
        const std::pair<const char *, ClipListModel *> lists[] = {{"clips", context.lists().allItems()},
                                                                  {"lockedClips", context.lists().hiddenItems()}};
        for (const auto &[name, list] : lists) {
            list->setTheme(&context.theme());
            QQmlEngine::setObjectOwnership(list, QQmlEngine::CppOwnership);
            properties.insert(QString::fromLatin1(name), QVariant::fromValue(list));
        }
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
