#include "main/engine_ui.h"

#include "bridge/engine.h"
#include "core/controls/icon_provider.h"
#include "core/controls/theme.h"
#include "core/qml/engine_singletons.h"
#include "core/state/scope.h"
#include "data/local/clip_image_provider.h"
#include "features/security/security_providers.h"
#include "features/settings/font_size_notifier.h"
#include "features/settings/settings_providers.h"
#include "features/settings/theme_mode_notifier.h"

#include <QQmlEngine>

void prepareQmlEngine(QQmlEngine &qml)
{
    qml.addImportPath(QStringLiteral("qrc:/qt/qml"));
    if (!qml.imageProvider(IconProvider::id))
        qml.addImageProvider(IconProvider::id, new IconProvider);
    if (!qml.imageProvider(ClipImageProvider::id))
        qml.addImageProvider(ClipImageProvider::id, new ClipImageProvider);
}

void prepareEngineUi(bridge::Engine &engine, bool animated)
{
    QQmlEngine *qml = engine.qmlEngine();
    if (!qml)
        return;
    prepareQmlEngine(*qml);
    Theme *theme = Theme::of(qml);
    state::Scope &scope = state::Scope::of(engine);
    auto mode = scope.get(themeModeProvider);
    auto font = scope.get(fontSizeProvider);
    theme->setMode(mode->modeName());
    theme->setFontScale(font->state());
    theme->setAnimated(animated);
    QObject::connect(mode.get(), &ThemeModeNotifier::changed, theme,
                     [theme, mode = mode.get()] { theme->setMode(mode->modeName()); });
    QObject::connect(font.get(), &FontSizeNotifier::changed, theme,
                     [theme, font = font.get()] { theme->setFontScale(font->state()); });
    EngineSingletons::provide(qml, scope.get(securityContextProvider).get());
}
