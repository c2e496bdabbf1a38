#pragma once

// The texts of a meetup's category, day and time, in the language of the place they are shown.
#include "app/l10n/Locale.h"
#include "core/invites/Invite.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class QWidget;

namespace vrex {

namespace l10n {
class AppLocalizations;
}

QString meetupCategoryLabel(const l10n::AppLocalizations& l, InviteCategory category);
QString meetupCategoryLabel(const QWidget* context, InviteCategory category);

// The meetup's "HH:mm", or "All day" without a time.
QString meetupTimeLabel(const l10n::AppLocalizations& l, const Invite& invite);
QString meetupTimeLabel(const QWidget* context, const Invite& invite);

// "Today", "Tomorrow", else a short date ("Mon 5. 1."), with the year when it is not this year's.
// Counted in calendar days of the local time zone, so a night when the clocks change (23 or 25
// hours long) still makes the next day "Tomorrow".
QString meetupDayLabel(const l10n::AppLocalizations& l, const l10n::Locale& locale, const QDateTime& day,
                       const QDateTime& now);
// The same for a view: its language and the process's clock.
QString meetupDayLabel(const QWidget* context, const QDateTime& day);

// "Monday 5. January 2026" in the language.
QString meetupLongDay(const l10n::Locale& locale, const QDateTime& day);
QString meetupLongDay(const QWidget* context, const QDateTime& day);

// The local date of `day` in a Qt date pattern ("ddd", "MMM", …) for the language; a language Qt
// cannot format falls back to the pattern without a locale.
QString meetupDateText(const l10n::Locale& locale, const QDateTime& day, const QString& pattern);

}  // namespace vrex
