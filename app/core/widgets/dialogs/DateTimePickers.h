#pragma once

// The app's one day and one time-of-day question, in the dialog frame: the route forms' date, a
// meetup's day and time, a competition's schedule.
#include <QDate>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace vrex {

class VrexDialogFrame;

struct DatePickerOptions {
    QDate first;    // the earliest day offered
    QDate last;     // the latest day offered
    QDate initial;  // where the calendar opens; kept within first … last
    QString title;
};

// The calendar: days outside first … last are not offered; a click on a day, or Enter on the
// selected one, picks it; Cancel, Escape or a click outside give none.
VrexDialogFrame* buildDatePicker(const DatePickerOptions& options, const QString& cancel);
QCoro::Task<std::optional<QDate>> showDatePicker(QWidget* context, DatePickerOptions options);

struct TimePickerOptions {
    int initialMinutes = 0;  // minutes after midnight, 0 … 1439
    QString title;
};

// A 24-hour time whatever the system's habit: an hours field (0–23) and a minutes field (0–59),
// both two digits, wrapping, moved by the arrow keys, Page Up / Page Down and the wheel, typed
// directly; Tab goes from hours to minutes, Enter or the confirm button picks the time as minutes
// after midnight; Cancel, Escape or a click outside give none.
VrexDialogFrame* buildTimePicker(const TimePickerOptions& options, const QString& confirm, const QString& cancel,
                                 const QString& hoursName, const QString& minutesName);
QCoro::Task<std::optional<int>> showTimePicker(QWidget* context, TimePickerOptions options);

// The two questions as a screen asks them, so a test can answer in their place.
using DatePickerFn = std::function<QCoro::Task<std::optional<QDate>>(QWidget* context, DatePickerOptions options)>;
using TimePickerFn = std::function<QCoro::Task<std::optional<int>>(QWidget* context, TimePickerOptions options)>;

}  // namespace vrex
