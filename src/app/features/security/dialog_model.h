#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What every PIN dialog shows besides its fields: an error line and whether it is busy checking
// or saving (a spinner in place of its buttons).
class DialogModel : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    using QObject::QObject;

    const QString &error() const { return error_; }
    bool busy() const { return busy_; }

signals:
    void errorChanged();
    void busyChanged();

protected:
    void setError(const QString &error)
    {
        if (error_ == error)
            return;
        error_ = error;
        emit errorChanged();
    }
    void setBusy(bool busy)
    {
        if (busy_ == busy)
            return;
        busy_ = busy;
        emit busyChanged();
    }

private:
    QString error_;
    bool busy_ = false;
};
