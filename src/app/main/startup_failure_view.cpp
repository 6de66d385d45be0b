/*
 * Shows the start-up failure screen in the engine's own window and answers its actions. show logs
 * the failure, loads the failure QML with this object as its failure property, keeps it at the
 * window's size and brings it forward. Quitting or closing the window ends the app with code 1.
 * Moving the damaged file aside exits with the restart code, or publishes the error to the view
 * when the rename fails.
 */
#include "main/startup_failure_view.h"

#include "bridge/engine.h"
#include "bridge/entries.h"
#include "core/utils/logger.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {
const QString tag = QStringLiteral("Main");
} // namespace

StartupFailureView::StartupFailureView(StartupFailure failure, QObject *parent)
    : QObject(parent), failure_(std::move(failure))
{
}

void StartupFailureView::show(bridge::Engine &engine, const StartupFailure &failure)
{
    Logger::error(tag, QStringLiteral("start-up failed: %1 (%2)").arg(failure.what, failure.file), failure.detail);
    QQuickWindow *window = engine.window();
    QQmlEngine *qml = engine.qmlEngine();
    if (!window || !qml) {
        // With no window to show the failure in, the app ends at once with code 1.
        QCoreApplication::exit(1);
        return;
    }
    // Parented to the window, so it lasts as long as the failure screen.
    auto *view = new StartupFailureView(failure, window);
    QQmlComponent component(qml, QUrl(QStringLiteral("qrc:/copyloom/main/StartupFailure.qml")));
    auto *item = qobject_cast<QQuickItem *>(
        component.createWithInitialProperties({{QStringLiteral("failure"), QVariant::fromValue<QObject *>(view)}}));
    if (!item) {
        Logger::error(tag, QStringLiteral("the start-up failure window failed"), component.errorString());
        QCoreApplication::exit(1);
        return;
    }
    item->setParent(window->contentItem());
    item->setParentItem(window->contentItem());
    auto fit = [item, window] { item->setSize(window->size()); };
    QObject::connect(window, &QQuickWindow::widthChanged, item, fit);
    QObject::connect(window, &QQuickWindow::heightChanged, item, fit);
    window->setTitle(QStringLiteral("Copyloom could not start"));
    window->resize(640, 360);
    window->setMinimumSize(QSize(480, 300));
    fit();
    // With nothing else to show, closing the window ends the app.
    QObject::connect(window, &QWindow::visibleChanged, view, [view](bool visible) {
        if (!visible)
            view->quit();
    });
    window->show();
    window->raise();
    window->requestActivate();
    item->forceActiveFocus();
}

void StartupFailureView::moveAsideAndStartFresh()
{
    try {
        const QString kept = moveDamagedFileAside(failure_.file);
        Logger::info(tag, QStringLiteral("moved the damaged file %1 aside to %2; starting afresh").arg(failure_.file, kept));
        // Exits with the restart code from the entries header instead of the failure code 1.
        QCoreApplication::exit(copyloom::entries::restartExitCode);
    } catch (const std::exception &e) {
        // The message is kept for the view to read after the change signal.
        actionError_ = QString::fromUtf8(e.what());
        emit actionErrorChanged();
    }
}

void StartupFailureView::quit()
{
    QCoreApplication::exit(1);
}
