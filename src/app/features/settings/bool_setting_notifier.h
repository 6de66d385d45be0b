#pragma once

#include <QObject>
#include <QString>

#include <functional>

class PreferencesStore;

// A setting held as one bool preference. The state starts at the default and takes the stored
// value when there is one.
class BoolSettingNotifier : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool value READ state NOTIFY changed)
public:
    BoolSettingNotifier(PreferencesStore &store, QString key, bool defaultValue, QObject *parent = nullptr);

    bool state() const { return state_; }
    const QString &key() const { return key_; }

signals:
    void changed(bool value);

protected:
    void setState(bool value);
    void storeValue(bool value);

    PreferencesStore &store_;

private:
    QString key_;
    bool state_;
};

// "pref_ignore_confidential", "pref_ignore_transient" and "pref_show_during_screen_sharing".
// The screen-sharing toggle tells the host about each change through its callback.
class PrivacyToggleNotifier : public BoolSettingNotifier
{
    Q_OBJECT
public:
    using ChangeCallback = std::function<void(bool)>;
    PrivacyToggleNotifier(PreferencesStore &store, QString key, ChangeCallback onChange = {}, QObject *parent = nullptr);

    Q_INVOKABLE void set(bool value);

private:
    ChangeCallback onChange_;
};

// The quick-paste tip banner: counted as dismissed until the load finds nothing stored.
class QuickPasteTipShownNotifier : public BoolSettingNotifier
{
    Q_OBJECT
public:
    explicit QuickPasteTipShownNotifier(PreferencesStore &store, QObject *parent = nullptr);

    Q_INVOKABLE void dismiss();
};
