#pragma once

// What the import reads from the ZaruvEv logbook, parsed from its JSON answers (see
// ZaruvEvReader.h for the API). Every field is outside input: texts are bounded, ids restricted to
// safe characters, and anything of the wrong type makes the record (or the single entry)
// unreadable instead of reaching the database half-checked.
#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace vrex::backend::jobs::zaruvev {

struct ZaruvEvProfile {
    qint64 id = 0;
    QString name;
    QString about;  // the text its owner wrote about themselves; only the owner can change it
};

struct ZaruvEvAscent {
    QString routeId;    // decimal digits, used to build the route's address
    QString routeName;  // as the diary lists it (may be empty); the route's own page wins
    QString grade;      // as the diary lists it (may be empty)
    QString style;
    QString date;       // "yyyy-MM-dd", or empty when the logbook gave none or an invalid one
    QString note;       // trimmed and cut to the comment length; empty: no note
    std::optional<int> tries;
};

struct ZaruvEvDiaryPage {
    int page = 1;
    int pages = 1;
    std::vector<ZaruvEvAscent> ascents;
};

struct ZaruvEvArea {
    QString id;
    QString name;
    std::optional<double> lat;
    std::optional<double> lng;
    QString rock;
};

struct ZaruvEvSector {
    QString id;
    QString name;
};

struct ZaruvEvRoute {
    QString id;
    QString name;
    QString grade;
    bool boulder = false;
    ZaruvEvArea area;
    std::optional<ZaruvEvSector> sector;
};

namespace zaruvEvLimits {
inline constexpr int nameLength = 120;
inline constexpr int aboutLength = 2000;
inline constexpr int gradeLength = 16;
inline constexpr int styleLength = 32;
inline constexpr int rockLength = 40;
inline constexpr int noteInputLength = 4000;  // a longer note is refused as bad data
inline constexpr int commentLength = 200;     // what a note keeps as a comment
inline constexpr int ascentsPerPage = 1000;
inline constexpr int routeIdDigits = 12;
inline constexpr int idLength = 40;
}  // namespace zaruvEvLimits

// None when the body is not the expected JSON.
std::optional<ZaruvEvProfile> parseZaruvEvProfile(const QByteArray& body);
// Ascents that are not readable (no route id of digits, wrong types) are dropped one by one; a
// page whose frame is wrong is none.
std::optional<ZaruvEvDiaryPage> parseZaruvEvDiaryPage(const QByteArray& body);
// None when the route lacks an id, a name, a kind or an area with an id and name. `expectedId`
// must match the route's own id, so an answer for another route is never stored under this one.
std::optional<ZaruvEvRoute> parseZaruvEvRoute(const QByteArray& body, const QString& expectedId);

// A person's or a place's name folded for comparison: letters without their marks, case folded,
// runs of white space as one blank, no blanks at the ends.
QString foldZaruvEvName(const QString& name);

// The code that proves an account owns a logbook profile: the owner puts it into the profile's
// text, which nobody else can change. It is the account's own for that profile, so a code seen in
// someone's profile proves nothing for another account.
QString zaruvEvOwnershipCode(const QString& uid, qint64 profileId);
bool zaruvEvProfileShowsCode(const ZaruvEvProfile& profile, const QString& code);

// Letters without their marks, lower case, every run of other characters one "-", none at the
// ends, at most 60 characters; empty when nothing is left.
QString zaruvEvSlug(const QString& text);

// The text trimmed and cut to at most `length` UTF-16 units, never inside a surrogate pair.
QString zaruvEvClip(const QString& text, int length);

}  // namespace vrex::backend::jobs::zaruvev
