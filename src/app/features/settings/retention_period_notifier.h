#pragma once

#include "data/local/retention_period.h"

#include <QObject>
#include <QString>

class AnalyticsSink;
class PreferencesStore;

// How long old clips are kept; a stored name that names no period reads as forever.
class RetentionPeriodNotifier : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString period READ periodName NOTIFY changed)
public:
    RetentionPeriodNotifier(PreferencesStore &store, AnalyticsSink &analytics, QObject *parent = nullptr);

    RetentionPeriod state() const { return state_; }
    QString periodName() const { return RetentionPeriods::name(state_); }

    void setPeriod(RetentionPeriod period);
    Q_INVOKABLE void setPeriodByName(const QString &name) { setPeriod(RetentionPeriods::fromStoredName(name)); }

    // The period the start-up purge uses: the stored name, forever when none matches.
    static RetentionPeriod storedPeriod(const PreferencesStore &store);

signals:
    void changed();

private:
    PreferencesStore &store_;
    AnalyticsSink &analytics_;
    RetentionPeriod state_;
};
