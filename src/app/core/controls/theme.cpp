/*
 * Keeps the shown palette in step with the mode and the desktop scheme. update() picks the
 * brightness, then either swaps to the target palette at once or restarts a 0-to-1 animation whose
 * every step lerps from the colours shown at the switch toward the target.
 */
#include "core/controls/theme.h"

#include "core/controls/color_scheme_watcher.h"
#include "core/qml/engine_singletons.h"

Theme::Theme(ColorSchemeWatcher *desktop, QObject *parent) : QObject(parent), desktop_(desktop)
{
    blend_.setStartValue(0.0);
    blend_.setEndValue(1.0);
    blend_.setDuration(animationMs);
    connect(&blend_, &QVariantAnimation::valueChanged, this, [this](const QVariant &t) {
        shown_ = LmPalette::lerp(blendFrom_, target(), t.toDouble());
        emit paletteChanged();
    });
    if (desktop)
        connect(desktop, &ColorSchemeWatcher::prefersDarkChanged, this, &Theme::update);
    // Runs once so that dark_ and shown_ match the mode and the desktop from the start.
    update();
}

Theme::~Theme() = default;

QVariantList Theme::kindAccents() const
{
    QVariantList accents;
    for (const QColor &accent : shown_.kindAccents)
        accents.append(accent);
    return accents;
}

Theme *Theme::create(QQmlEngine *engine, QJSEngine *)
{
    return EngineSingletons::get<Theme>(engine);
}

void Theme::setMode(const QString &mode)
{
    if (mode == mode_)
        return;
    mode_ = mode;
    emit modeChanged();
    update();
}

void Theme::setFontScale(double scale)
{
    // Non-positive scales and scales fuzzily equal to the current one are ignored, so no signal
    // fires for them.
    if (scale <= 0 || qFuzzyCompare(scale, fontScale_))
        return;
    fontScale_ = scale;
    emit fontScaleChanged();
}

void Theme::update()
{
    const bool dark = mode_ == QLatin1String("dark")
                      || (mode_ != QLatin1String("light") && desktop_ && desktop_->prefersDark());
    // Returns only when the brightness and the shown colours are both settled; mid-blend, an
    // update restarts the blend from the colours shown now.
    if (dark == dark_ && shown_ == target())
        return;
    const bool flipped = dark != dark_;
    dark_ = dark;
    if (animated_) {
        blendFrom_ = shown_;
        blend_.stop();
        blend_.start();
    } else {
        shown_ = target();
        emit paletteChanged();
    }
    if (flipped)
        emit darkChanged();
}
