#pragma once

#include "bridge/value.h"

#include <QObject>
#include <QString>

class AnalyticsSink;
class PreferencesStore;

// A global shortcut: the lower-cased key label and the sum of its modifier flags
// (Command/Super 1048576, Option/Alt 524288, Control 262144, Shift 131072).
struct Hotkey
{
    QString character;
    qint64 modifiers = 0;

    static constexpr qint64 commandShift = 1179648;
    static constexpr qint64 optionShift = 655360;

    // {"char", "modifiers"}, as the host channels take it.
    bridge::Value toValue() const;
    bool operator==(const Hotkey &) const = default;
};

// The shortcut of quick search or quick share, kept under a char key and a modifiers key. A
// stored shortcut is taken only when both parts are stored; the load mends a known earlier default.
class HotkeyNotifier : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString character READ character NOTIFY changed)
    Q_PROPERTY(qint64 modifiers READ modifiers NOTIFY changed)
public:
    const Hotkey &state() const { return state_; }
    QString character() const { return state_.character; }
    qint64 modifiers() const { return state_.modifiers; }

    void save(const Hotkey &hotkey);
    Q_INVOKABLE void save(const QString &character, qint64 modifiers) { save(Hotkey{character, modifiers}); }

signals:
    void changed();

protected:
    struct Keys
    {
        QString character;
        QString modifiers;
        QString feature; // "feature" of the "hotkey_changed" event
    };
    // Loads the stored shortcut; one equal to the default of an earlier version is stored anew as
    // today's default.
    HotkeyNotifier(PreferencesStore &store, AnalyticsSink &analytics, Keys keys, Hotkey defaults,
                   const Hotkey &earlierDefault, QObject *parent);

private:
    PreferencesStore &store_;
    AnalyticsSink &analytics_;
    Keys keys_;
    Hotkey state_;
};

// Default Command+Shift+V. An earlier default ("s", Command+Shift) is rewritten to "v".
class QuickSearchHotkeyNotifier : public HotkeyNotifier
{
    Q_OBJECT
public:
    QuickSearchHotkeyNotifier(PreferencesStore &store, AnalyticsSink &analytics, QObject *parent = nullptr);
};

// Default Command+Shift+S. An earlier default ("s", Option+Shift) is rewritten to Command+Shift.
class QuickShareHotkeyNotifier : public HotkeyNotifier
{
    Q_OBJECT
public:
    QuickShareHotkeyNotifier(PreferencesStore &store, AnalyticsSink &analytics, QObject *parent = nullptr);
};
