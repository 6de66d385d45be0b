/*
 * Declares the per-engine Theme singleton that QML binds to. Every colour property reads from the
 * shown palette and shares the one paletteChanged notification, so a single palette swap or
 * animation step refreshes all colour bindings together. QML can only read mode and fontScale,
 * because their properties have no WRITE; C++ changes them through setMode and setFontScale. dark
 * changes only when the brightness flips, while paletteChanged fires on every step of a blend. The
 * shown colours can therefore lag behind dark() for up to animationMs.
 */
#pragma once

#include "core/controls/lm_palette.h"

#include <QColor>
#include <QVariantList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

// Only pointers to these types are used here, so declarations suffice.
class ColorSchemeWatcher;
class QQmlEngine;
class QJSEngine;

// The look of one engine: the palette for the current brightness, the accent of each clip kind,
// the panel's glass tokens and the text scale. The brightness follows the theme mode: "light",
// "dark", or anything else for the desktop's colour scheme. Where animated (the main window) a
// change of brightness blends the colours over animationMs.
class Theme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
    Q_PROPERTY(double fontScale READ fontScale NOTIFY fontScaleChanged)
    Q_PROPERTY(QVariantList kindAccents READ kindAccents NOTIFY paletteChanged)
    Q_PROPERTY(QString monoFontFamily READ monoFontFamily CONSTANT)
    Q_PROPERTY(QColor pageBackground READ pageBackground NOTIFY paletteChanged)
    Q_PROPERTY(QColor secondarySurface READ secondarySurface NOTIFY paletteChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY paletteChanged)
    Q_PROPERTY(QColor inputFill READ inputFill NOTIFY paletteChanged)
    Q_PROPERTY(QColor selectedNavFill READ selectedNavFill NOTIFY paletteChanged)
    Q_PROPERTY(QColor subtleFill READ subtleFill NOTIFY paletteChanged)
    Q_PROPERTY(QColor border READ border NOTIFY paletteChanged)
    Q_PROPERTY(QColor strongBorder READ strongBorder NOTIFY paletteChanged)
    Q_PROPERTY(QColor cardHover READ cardHover NOTIFY paletteChanged)
    Q_PROPERTY(QColor cardHoverBorder READ cardHoverBorder NOTIFY paletteChanged)
    Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY paletteChanged)
    Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY paletteChanged)
    Q_PROPERTY(QColor textMuted READ textMuted NOTIFY paletteChanged)
    Q_PROPERTY(QColor textOnAccent READ textOnAccent NOTIFY paletteChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY paletteChanged)
    Q_PROPERTY(QColor accentText READ accentText NOTIFY paletteChanged)
    Q_PROPERTY(QColor accentFill READ accentFill NOTIFY paletteChanged)
    Q_PROPERTY(QColor accentFillHover READ accentFillHover NOTIFY paletteChanged)
    Q_PROPERTY(QColor accentFillPressed READ accentFillPressed NOTIFY paletteChanged)
    Q_PROPERTY(QColor accentTint READ accentTint NOTIFY paletteChanged)
    Q_PROPERTY(QColor accentTintBorder READ accentTintBorder NOTIFY paletteChanged)
    Q_PROPERTY(QColor purple READ purple NOTIFY paletteChanged)
    Q_PROPERTY(QColor divider READ divider NOTIFY paletteChanged)
    Q_PROPERTY(QColor success READ success NOTIFY paletteChanged)
    Q_PROPERTY(QColor successText READ successText NOTIFY paletteChanged)
    Q_PROPERTY(QColor successTint READ successTint NOTIFY paletteChanged)
    Q_PROPERTY(QColor warning READ warning NOTIFY paletteChanged)
    Q_PROPERTY(QColor warningText READ warningText NOTIFY paletteChanged)
    Q_PROPERTY(QColor warningTint READ warningTint NOTIFY paletteChanged)
    Q_PROPERTY(QColor danger READ danger NOTIFY paletteChanged)
    Q_PROPERTY(QColor dangerText READ dangerText NOTIFY paletteChanged)
    Q_PROPERTY(QColor dangerTint READ dangerTint NOTIFY paletteChanged)
    Q_PROPERTY(QColor scrim READ scrim NOTIFY paletteChanged)
    Q_PROPERTY(QColor shadow READ shadow NOTIFY paletteChanged)
    Q_PROPERTY(QColor codeBackground READ codeBackground NOTIFY paletteChanged)
    Q_PROPERTY(QColor glassTextPrimary READ glassTextPrimary NOTIFY paletteChanged)
    Q_PROPERTY(QColor glassTextSecondary READ glassTextSecondary NOTIFY paletteChanged)
    Q_PROPERTY(QColor glassTextMuted READ glassTextMuted NOTIFY paletteChanged)
    Q_PROPERTY(QColor glassFill READ glassFill NOTIFY paletteChanged)
    Q_PROPERTY(QColor glassFillHover READ glassFillHover NOTIFY paletteChanged)
    Q_PROPERTY(QColor glassBorder READ glassBorder NOTIFY paletteChanged)
    Q_PROPERTY(QColor glassFocus READ glassFocus NOTIFY paletteChanged)
    Q_PROPERTY(QColor glassBackgroundTop READ glassBackgroundTop NOTIFY paletteChanged)
    Q_PROPERTY(QColor glassBackgroundBottom READ glassBackgroundBottom NOTIFY paletteChanged)
    Q_PROPERTY(QColor glassHeaderTop READ glassHeaderTop NOTIFY paletteChanged)
    Q_PROPERTY(QColor glassHeaderBottom READ glassHeaderBottom NOTIFY paletteChanged)
    Q_PROPERTY(QColor glassRow READ glassRow NOTIFY paletteChanged)
    Q_PROPERTY(QColor glassRowHighlightTop READ glassRowHighlightTop NOTIFY paletteChanged)
    Q_PROPERTY(QColor glassRowHighlightBottom READ glassRowHighlightBottom NOTIFY paletteChanged)
    Q_PROPERTY(QColor glassMenuTop READ glassMenuTop NOTIFY paletteChanged)
    Q_PROPERTY(QColor glassMenuBottom READ glassMenuBottom NOTIFY paletteChanged)
public:
    // Length of the brightness blend in milliseconds, handed to blend_ in the constructor.
    static constexpr int animationMs = 200;

    // Follows the desktop's scheme through the watcher given (none: always light for "system").
    explicit Theme(ColorSchemeWatcher *desktop, QObject *parent = nullptr);
    ~Theme() override;

    // The calling engine's instance (see core/qml/engine_singletons.h).
    static Theme *create(QQmlEngine *engine, QJSEngine *);

    QString mode() const { return mode_; }
    // Emits modeChanged and re-evaluates the brightness only when the text differs; any text other
    // than "light" or "dark" follows the desktop.
    void setMode(const QString &mode);
    // The target brightness. It is set before a blend starts, so it can lead the shown colours
    // until the blend ends.
    bool dark() const { return dark_; }
    // A multiplier that starts at 1.0.
    double fontScale() const { return fontScale_; }
    // Only a positive scale that differs from the current one is stored and announced.
    void setFontScale(double scale);
    // Blends colour changes over animationMs from now on.
    void setAnimated(bool animated) { animated_ = animated; }

    // The colours shown now (mid-blend while animating) and those of the current brightness.
    const LmPalette &palette() const { return shown_; }
    // Returns one of LmPalette's static instances, so the reference stays valid across brightness
    // flips.
    const LmPalette &target() const { return dark_ ? LmPalette::dark() : LmPalette::light(); }
    // By kind index, for bindings that must follow the palette.
    QVariantList kindAccents() const;
    // A constant family name for code text, never notified.
    QString monoFontFamily() const { return QStringLiteral("JetBrains Mono"); }

    // Each getter returns a copy of the member from shown_, so reads during a blend give the
    // interpolated colour.
    QColor pageBackground() const { return shown_.pageBackground; }
    QColor secondarySurface() const { return shown_.secondarySurface; }
    QColor surface() const { return shown_.surface; }
    QColor inputFill() const { return shown_.inputFill; }
    QColor selectedNavFill() const { return shown_.selectedNavFill; }
    QColor subtleFill() const { return shown_.subtleFill; }
    QColor border() const { return shown_.border; }
    QColor strongBorder() const { return shown_.strongBorder; }
    QColor cardHover() const { return shown_.cardHover; }
    QColor cardHoverBorder() const { return shown_.cardHoverBorder; }
    QColor textPrimary() const { return shown_.textPrimary; }
    QColor textSecondary() const { return shown_.textSecondary; }
    QColor textMuted() const { return shown_.textMuted; }
    QColor textOnAccent() const { return shown_.textOnAccent; }
    QColor accent() const { return shown_.accent; }
    QColor accentText() const { return shown_.accentText; }
    QColor accentFill() const { return shown_.accentFill; }
    QColor accentFillHover() const { return shown_.accentFillHover; }
    QColor accentFillPressed() const { return shown_.accentFillPressed; }
    QColor accentTint() const { return shown_.accentTint; }
    QColor accentTintBorder() const { return shown_.accentTintBorder; }
    QColor purple() const { return shown_.purple; }
    QColor divider() const { return shown_.divider; }
    QColor success() const { return shown_.success; }
    QColor successText() const { return shown_.successText; }
    QColor successTint() const { return shown_.successTint; }
    QColor warning() const { return shown_.warning; }
    QColor warningText() const { return shown_.warningText; }
    QColor warningTint() const { return shown_.warningTint; }
    QColor danger() const { return shown_.danger; }
    QColor dangerText() const { return shown_.dangerText; }
    QColor dangerTint() const { return shown_.dangerTint; }
    QColor scrim() const { return shown_.scrim; }
    QColor shadow() const { return shown_.shadow; }
    QColor codeBackground() const { return shown_.codeBackground; }
    QColor glassTextPrimary() const { return shown_.glassTextPrimary; }
    QColor glassTextSecondary() const { return shown_.glassTextSecondary; }
    QColor glassTextMuted() const { return shown_.glassTextMuted; }
    QColor glassFill() const { return shown_.glassFill; }
    QColor glassFillHover() const { return shown_.glassFillHover; }
    QColor glassBorder() const { return shown_.glassBorder; }
    QColor glassFocus() const { return shown_.glassFocus; }
    QColor glassBackgroundTop() const { return shown_.glassBackgroundTop; }
    QColor glassBackgroundBottom() const { return shown_.glassBackgroundBottom; }
    QColor glassHeaderTop() const { return shown_.glassHeaderTop; }
    QColor glassHeaderBottom() const { return shown_.glassHeaderBottom; }
    QColor glassRow() const { return shown_.glassRow; }
    QColor glassRowHighlightTop() const { return shown_.glassRowHighlightTop; }
    QColor glassRowHighlightBottom() const { return shown_.glassRowHighlightBottom; }
    QColor glassMenuTop() const { return shown_.glassMenuTop; }
    QColor glassMenuBottom() const { return shown_.glassMenuBottom; }

signals:
    // Fires on each setMode call that changes the text, even when the brightness stays the same.
    void modeChanged();
    // Emitted by update() after the new palette has been set or its blend started.
    void darkChanged();
    void fontScaleChanged();
    // Notifies every colour property and kindAccents, and fires once per animation step while
    // blending.
    void paletteChanged();

private:
    // Recomputes the brightness from mode_ and the watcher. It is also connected to the watcher's
    // prefersDarkChanged.
    void update();

    // The QPointer becomes null if the watcher is destroyed first, and update() then treats any
    // mode other than "dark" as light.
    QPointer<ColorSchemeWatcher> desktop_;
    // Starts at "system", so the desktop decides until setMode is called.
    QString mode_ = QStringLiteral("system");
    // Starts false to match shown_'s light palette before the constructor runs update().
    bool dark_ = false;
    double fontScale_ = 1.0;
    // Off by default, so changes swap the palette at once.
    bool animated_ = false;
    // Starts light. If the desktop is dark, the constructor's update() swaps it at once, because
    // animated_ is still false then.
    LmPalette shown_ = LmPalette::light();
    // The colours shown at the moment the latest blend started, which are the t = 0 end of each
    // lerp.
    LmPalette blendFrom_;
    // Runs t from 0.0 to 1.0 over animationMs, and its valueChanged handler writes shown_.
    QVariantAnimation blend_;
};
