/*
 * Readies a QML engine for the app's modules: the import path and image providers, then, for an
 * engine that has a QML engine, the theme's animation and the security singleton.
 */
#include "main/engine_ui.h"

#include "bridge/engine.h"
#include "core/controls/icon_provider.h"
#include "core/controls/theme.h"
#include "core/qml/engine_singletons.h"
#include "data/local/clip_image_provider.h"
#include "features/security/security_context.h"
#include "main/engine_context.h"

#include <QQmlEngine>

void prepareQmlEngine(QQmlEngine &qml)
{
    qml.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // A provider is added only when none is registered under its id yet, so a second call on the
    // same engine keeps the first ones.
    if (!qml.imageProvider(IconProvider::id))
        qml.addImageProvider(IconProvider::id, new IconProvider);
    if (!qml.imageProvider(ClipImageProvider::id))
        qml.addImageProvider(ClipImageProvider::id, new ClipImageProvider);
}

void prepareEngineUi(bridge::Engine &engine, EngineContext &context, bool animated)
{
    QQmlEngine *qml = engine.qmlEngine();
    if (!qml)
        return;
    prepareQmlEngine(*qml);
    context.theme().setAnimated(animated);
    EngineSingletons::provide(qml, &context.security());
}
