/*
 * Turns a meetup's category, day and time into text. The rules sit in the overloads that take the
 * language, and for the day label also the current time, as arguments; those that take a widget
 * just look these up and pass them on. The day texts other than "Today" and "Tomorrow" go through
 * meetupDateText, which first converts to the local date.
 */
#include "core/invites/widgets/MeetupLabels.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "platform/clock/Clock.h"

#include <QLocale>

namespace vrex {

QString meetupCategoryLabel(const l10n::AppLocalizations& l, InviteCategory category)
{
    // There is no default, so a compiler can warn when a new category lacks its label; the return
    // below catches values outside the enum.
    switch (category) {
    case InviteCategory::climbing: return l.meetupCatClimbing();
    case InviteCategory::bouldering: return l.meetupCatBouldering();
    case InviteCategory::gym: return l.meetupCatGym();
    case InviteCategory::rock: return l.meetupCatRock();
    case InviteCategory::hiking: return l.meetupCatHiking();
    case InviteCategory::boulderingRock: return l.meetupCatBoulderingRock();
    case InviteCategory::ferrata: return l.meetupCatFerrata();
    }
    return l.meetupCatClimbing();
}

QString meetupCategoryLabel(const QWidget* context, InviteCategory category)
{
    return meetupCategoryLabel(*l10nOf(context), category);
}

QString meetupTimeLabel(const l10n::AppLocalizations& l, const Invite& invite)
{
    return invite.time ? Invite::timeKey(*invite.time) : l.meetupAllDay();
}

QString meetupTimeLabel(const QWidget* context, const Invite& invite)
{
    return meetupTimeLabel(*l10nOf(context), invite);
}

QString meetupDateText(const l10n::Locale& locale, const QDateTime& day, const QString& pattern)
{
    const QDate date = day.toLocalTime().date();
    // An empty language code is turned into "C" by name, which leads to the fallback below.
    const QLocale format(locale.languageCode().isEmpty() ? QStringLiteral("C") : locale.toString());
    // An unknown language comes back as the C locale: the pattern is then formatted without one.
    if (format.language() == QLocale::C) return QLocale::c().toString(date, pattern);
    return format.toString(date, pattern);
}

QString meetupDayLabel(const l10n::AppLocalizations& l, const l10n::Locale& locale, const QDateTime& day,
                       const QDateTime& now)
{
    const QDate today = now.toLocalTime().date();
    const QDate date = day.toLocalTime().date();
    // Counts dates, not hours: from 23:50 to 00:10 the next day is 1, so "Tomorrow". Past days are
    // negative and get a date.
    const qint64 days = today.daysTo(date);
    if (days == 0) return l.meetupToday();
    if (days == 1) return l.meetupTomorrow();
    // On 31 December 2025 a meetup on 2 January reads "Fri 2. 1. 2026", while one on 1 January is
    // still "Tomorrow".
    return meetupDateText(locale, day, date.year() == today.year() ? QStringLiteral("ddd d. M.") : QStringLiteral("ddd d. M. yyyy"));
}

QString meetupDayLabel(const QWidget* context, const QDateTime& day)
{
    return meetupDayLabel(*l10nOf(context), localeOf(context), day, clock::Clock::current().now());
}

QString meetupLongDay(const l10n::Locale& locale, const QDateTime& day)
{
    return meetupDateText(locale, day, QStringLiteral("dddd d. MMMM yyyy"));
}

QString meetupLongDay(const QWidget* context, const QDateTime& day)
{
    return meetupLongDay(localeOf(context), day);
}

}  // namespace vrex
