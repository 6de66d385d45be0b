#pragma once

#include <QObject>
#include <QSet>
#include <QString>

// The clips whose sensitive content is shown unmasked, in memory only; empty at every start.
// Each change replaces the set, and only a real change tells the listeners.
class RevealedSensitiveItemIdsNotifier : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    const QSet<QString> &state() const { return ids_; }
    Q_INVOKABLE bool isRevealed(const QString &id) const { return ids_.contains(id); }

    Q_INVOKABLE void reveal(const QString &id);
    Q_INVOKABLE void hide(const QString &id);
    Q_INVOKABLE void clear();

signals:
    void changed();

private:
    QSet<QString> ids_;
};
