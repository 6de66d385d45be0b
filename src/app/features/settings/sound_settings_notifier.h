#pragma once

#include "bridge/messenger.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class PreferencesStore;

enum class SoundEffect { copy, paste, delete_, select, deselect };

// The master switch of sound effects and one switch per effect; everything defaults to on.
class SoundSettingsNotifier : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
public:
    SoundSettingsNotifier(PreferencesStore &store, bridge::Messenger *messenger, QObject *parent = nullptr);

    bool enabled() const { return enabled_; }
    bool effectEnabled(SoundEffect effect) const { return effects_.value(effect, true); }

    Q_INVOKABLE void setEnabled(bool value);
    // Turning an effect on plays it once ("playSound" on the clipboard channel; failures are swallowed).
    void setEffect(SoundEffect effect, bool value);

    static const QList<SoundEffect> &allEffects();
    // "copy", "paste", "delete", "select", "deselect".
    static QString name(SoundEffect effect);

signals:
    void changed();

private:
    PreferencesStore &store_;
    QPointer<bridge::Messenger> messenger_;
    bool enabled_ = true;
    QMap<SoundEffect, bool> effects_;
};
