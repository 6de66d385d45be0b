/*
 * Keeps the state behind the date range dialog: today, the shown month and the chosen start and
 * end. Each change emits changed(), so QML reads every property again. setToday and open keep the
 * shown month at or before today's month, and previousMonth and nextMonth move it only within
 * canGoBack and canGoForward. pick builds the range one tap at a time, and days() lays the shown
 * month out as whole Sunday-to-Saturday weeks.
 */
#include "features/shell/dashboard/date_range_picker.h"

#include <QLocale>

namespace {

QDate firstOfMonth(QDate date)
{
    return QDate(date.year(), date.month(), 1);
}

} // namespace

DateRangePicker::DateRangePicker(QObject *parent) : QObject(parent)
{
    setToday(QDate::currentDate());
}

void DateRangePicker::setToday(QDate today)
{
    today_ = today;
    // Sets the month on the first call from the constructor, and pulls a shown month later than
    // today's back to it; an earlier shown month is kept.
    if (!month_.isValid() || month_ > firstOfMonth(today))
        month_ = firstOfMonth(today);
    emit changed();
}

QString DateRangePicker::monthTitle() const
{
    return QLocale(QLocale::English).standaloneMonthName(month_.month()) + u' ' + QString::number(month_.year());
}

bool DateRangePicker::canGoBack() const
{
    // Back stops at January of firstYear.
    return month_ > QDate(firstYear, 1, 1);
}

bool DateRangePicker::canGoForward() const
{
    return month_ < firstOfMonth(today_);
}

QString DateRangePicker::longDate(QDate date)
{
    return QLocale(QLocale::English).toString(date, QStringLiteral("MMM d, yyyy"));
}

QString DateRangePicker::status() const
{
    if (!start_.isValid())
        return QStringLiteral("Select a start date");
    if (!end_.isValid())
        return QStringLiteral("From %1 — select end date or save").arg(longDate(start_));
    if (start_ == end_)
        return longDate(start_);
    return longDate(start_) + QStringLiteral(" – ") + longDate(end_);
}

QVariantList DateRangePicker::days() const
{
    QVariantList cells;
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so % 7 gives 0 for Sunday; a month
    // starting on a Wednesday (3) begins the grid 3 days earlier.
    const QDate first = month_.addDays(-(month_.dayOfWeek() % 7)); // back to Sunday
    const QDate last = month_.addMonths(1).addDays(-1);
    // Past the last day the loop keeps going until it reaches a Sunday, which it does not include,
    // so the grid ends on a Saturday and every row holds seven cells.
    for (QDate date = first; date <= last || date.dayOfWeek() != 7; date = date.addDays(1)) {
        const bool inMonth = date.month() == month_.month() && date.year() == month_.year();
        cells.append(QVariantMap{
            {QStringLiteral("day"), inMonth ? date.day() : 0},
            {QStringLiteral("date"), date.startOfDay()},
            {QStringLiteral("inMonth"), inMonth},
            {QStringLiteral("enabled"), inMonth && date <= today_},
            {QStringLiteral("inRange"), inMonth && start_.isValid() && date >= start_ && date <= end()},
            {QStringLiteral("isStart"), inMonth && date == start_},
            {QStringLiteral("isEnd"), inMonth && date == end()},
            {QStringLiteral("isToday"), date == today_},
        });
    }
    return cells;
}

void DateRangePicker::open(QDate start, QDate end)
{
    // A start after today is dropped; an end is kept only with a valid start and is raised to the
    // start when earlier.
    start_ = start.isValid() && start <= today_ ? start : QDate();
    end_ = start_.isValid() && end.isValid() ? std::max(end, start_) : QDate();
    month_ = firstOfMonth(start_.isValid() ? start_ : today_);
    emit changed();
}

void DateRangePicker::openRange(const QDateTime &start, const QDateTime &end)
{
    // Today is read again before open(), because open() checks the start against today_.
    setToday(QDate::currentDate());
    open(start.date(), end.date());
}

void DateRangePicker::previousMonth()
{
    if (!canGoBack())
        return;
    month_ = month_.addMonths(-1);
    emit changed();
}

void DateRangePicker::nextMonth()
{
    if (!canGoForward())
        return;
    month_ = month_.addMonths(1);
    emit changed();
}

void DateRangePicker::pick(QDate date)
{
    // Refuses invalid days, days after today and days before January 1 of firstYear.
    if (!date.isValid() || date > today_ || date < QDate(firstYear, 1, 1))
        return;
    // The first tap, or any tap after a complete range, begins a new range.
    if (!start_.isValid() || end_.isValid()) {
        start_ = date;
        end_ = QDate();
    } else if (date < start_) {
        end_ = start_;
        start_ = date;
    } else {
        // A tap on the start itself gives a one-day range, which status() shows as a single date.
        end_ = date;
    }
    emit changed();
}

void DateRangePicker::clear()
{
    start_ = QDate();
    end_ = QDate();
    emit changed();
}
