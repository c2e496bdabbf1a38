/*
 * Replaces translated messages with predictable text, so that a comparison does not depend on
 * wording or language. Each message method passes its own name, and its arguments if it has any,
 * to call, which builds the result. The struct holds no state, so one object can serve any number
 * of checks.
 */
#pragma once

#include <QString>
#include <QStringList>

// A stand-in for the message catalogue: every text names its key and arguments, so a test sees
// exactly which message was chosen ("timeAgoDays(3)").
struct FakeCatalogue {
    static QString call(const char* key, QStringList args = {})
    {
        // Arguments are joined by a comma with no space, and a message without arguments has no
        // brackets: timeLeftDaysHours(2, 5) gives "timeLeftDaysHours(2,5)", timeAgoNow() just
        // "timeAgoNow". Expected strings in tests have to match this exactly.
        return QString::fromLatin1(key) + (args.isEmpty() ? QString() : QLatin1Char('(') + args.join(',') + QLatin1Char(')'));
    }
    // Gives plain digits whatever the locale: 1500 becomes "1500", without a group separator.
    static QString n(int v) { return QString::number(v); }

    QString timeAgoNow() const { return call("timeAgoNow"); }
    QString timeAgoMinutes(int v) const { return call("timeAgoMinutes", {n(v)}); }
    QString timeAgoHours(int v) const { return call("timeAgoHours", {n(v)}); }
    QString timeAgoDays(int v) const { return call("timeAgoDays", {n(v)}); }
    QString timeAgoWeeks(int v) const { return call("timeAgoWeeks", {n(v)}); }
    QString timeAgoMonths(int v) const { return call("timeAgoMonths", {n(v)}); }
    QString timeAgoYears(int v) const { return call("timeAgoYears", {n(v)}); }
    QString timeLeftMinutes(int v) const { return call("timeLeftMinutes", {n(v)}); }
    // The larger unit comes first, so swapped arguments show up in the text.
    QString timeLeftDaysHours(int d, int h) const { return call("timeLeftDaysHours", {n(d), n(h)}); }
    QString timeLeftHoursMinutes(int h, int m) const { return call("timeLeftHoursMinutes", {n(h), n(m)}); }

    QString gradeCategoryBeginner() const { return call("gradeCategoryBeginner"); }
    QString gradeCategoryIntermediate() const { return call("gradeCategoryIntermediate"); }
    QString gradeCategoryAdvanced() const { return call("gradeCategoryAdvanced"); }
    QString gradeCategoryPro() const { return call("gradeCategoryPro"); }

    QString routeGeneratorTag() const { return call("routeGeneratorTag"); }
    QString tagOverhang() const { return call("tagOverhang"); }
    QString tagCrimp() const { return call("tagCrimp"); }
    QString tagJug() const { return call("tagJug"); }
    QString tagSloper() const { return call("tagSloper"); }
    QString tagMantle() const { return call("tagMantle"); }
    QString tagDynamic() const { return call("tagDynamic"); }
    QString tagPinch() const { return call("tagPinch"); }
    QString tagPocket() const { return call("tagPocket"); }
    QString tagFootwork() const { return call("tagFootwork"); }

    QString link_open_failed() const { return call("link_open_failed"); }

    QString errorPermission() const { return call("errorPermission"); }
    QString errorOffline() const { return call("errorOffline"); }
    QString errorTooManyRequests() const { return call("errorTooManyRequests"); }
    QString errorGeneric() const { return call("errorGeneric"); }
    QString errorLoadFailed() const { return call("errorLoadFailed"); }
    QString navNotAvailable() const { return call("navNotAvailable"); }
    // The path goes in unchanged. An empty one still counts as an argument and gives
    // "routePostSavedFile()", brackets included.
    QString routePostSavedFile(const QString& path) const { return call("routePostSavedFile", {path}); }
};
