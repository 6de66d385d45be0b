/*
 * Declares the text-scale notifier that QML reads through its scale property and updates with
 * setScale.
 */
#pragma once

#include <QObject>

class PreferencesStore;

// The text scale of the interface: 0.85, 1.0, 1.2 or 1.4.
class FontSizeNotifier : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double scale READ state NOTIFY changed)
public:
    explicit FontSizeNotifier(PreferencesStore &store, QObject *parent = nullptr);

    double state() const { return state_; }
    Q_INVOKABLE void setScale(double scale);

signals:
    void changed();

private:
    PreferencesStore &store_;
    // Stays 1.0 until the constructor reads the store.
    double state_ = 1.0;
};
