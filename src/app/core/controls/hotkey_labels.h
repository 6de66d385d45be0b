#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The keys of a stored hotkey as keycaps show them, in the order Ctrl, Alt, Super, Shift and then
// the key upper-cased. The stored modifier bits keep their values: control 0x40000, option (Alt)
// 0x80000, command (Super) 0x100000, shift 0x20000; other bits are ignored.
QStringList hotkeyKeys(qint64 modifiers, const QString &key);

class Hotkeys : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit Hotkeys(QObject *parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE QStringList keys(qint64 modifiers, const QString &key) const { return hotkeyKeys(modifiers, key); }
    // The keys joined by "+", as a screen reader says them: "Super+Shift+V".
    Q_INVOKABLE QString spoken(qint64 modifiers, const QString &key) const
    {
        return hotkeyKeys(modifiers, key).join(QLatin1Char('+'));
    }
};
