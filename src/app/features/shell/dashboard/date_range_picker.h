#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The rules of the date range dialog: a Sunday-first month grid from January 2020 to the current
// month, no days after today, a first tap that starts the range and a second that ends it (a
// second tap before the start swaps them, so the range is always in order).
class DateRangePicker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The first moments of the chosen days, for QML.
    Q_PROPERTY(QDateTime startTime READ startTime NOTIFY changed)
    Q_PROPERTY(QDateTime endTime READ endTime NOTIFY changed)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY changed)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY changed)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool hasStart READ hasStart NOTIFY changed)
    // The weeks of the shown month, Sunday first: per day {day, date, inMonth, enabled, inRange,
    // isStart, isEnd, isToday}; days of the neighbouring months have day 0.
    Q_PROPERTY(QVariantList days READ days NOTIFY changed)
public:
    static constexpr int firstYear = 2020;

    explicit DateRangePicker(QObject *parent = nullptr);

    QDate today() const { return today_; }
    void setToday(QDate today);
    QDate start() const { return start_; }
    // The chosen end; the start while none is chosen.
    QDate end() const { return end_.isValid() ? end_ : start_; }
    QDate shownMonth() const { return month_; }
    QDateTime startTime() const { return start().startOfDay(); }
    QDateTime endTime() const { return end().startOfDay(); }
    QString monthTitle() const;
    bool canGoBack() const;
    bool canGoForward() const;
    QString status() const;
    bool hasStart() const { return start_.isValid(); }
    QVariantList days() const;

    // Shows the month of the start (else this month) with the range selected.
    void open(QDate start, QDate end);
    // The same from QML, with today's date read again.
    Q_INVOKABLE void openRange(const QDateTime &start, const QDateTime &end);
    Q_INVOKABLE void previousMonth();
    Q_INVOKABLE void nextMonth();
    // A tap on a day; days after today are refused.
    void pick(QDate date);
    Q_INVOKABLE void pickDay(const QDateTime &day) { pick(day.date()); }
    Q_INVOKABLE void clear();

    // "Dec 3, 2025"
    static QString longDate(QDate date);

signals:
    void changed();

private:
    QDate today_;
    QDate month_; // the first day of the shown month
    QDate start_;
    QDate end_;
};
