#pragma once

#include "bridge/messenger.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

class PreferencesStore;

enum class ThemeMode { system, light, dark };

// The colour theme. Set in the main engine (stored and told to the host, which passes it on to
// the panel); the panel adopts what the host tells it without storing.
class ThemeModeNotifier : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString mode READ modeName NOTIFY changed)
public:
    ThemeModeNotifier(PreferencesStore &store, bridge::Messenger *messenger, QObject *parent = nullptr);

    ThemeMode state() const { return state_; }
    QString modeName() const { return name(state_); }

    // Stores the mode and sends "setAppearance" on the status bar channel; finishes after the reply.
    QCoro::Task<> setMode(ThemeMode mode);
    Q_INVOKABLE void setModeByName(const QString &modeName) { setMode(fromName(modeName)); }
    // The mode the host announced ("themeModeChanged"); nothing is stored.
    Q_INVOKABLE void applyFromNative(const QString &modeName);

    static QString name(ThemeMode mode);
    // "light" and "dark"; anything else follows the system.
    static ThemeMode fromName(const QString &name);

signals:
    void changed();

private:
    void setState(ThemeMode mode);

    PreferencesStore &store_;
    QPointer<bridge::Messenger> messenger_;
    ThemeMode state_ = ThemeMode::system;
};
