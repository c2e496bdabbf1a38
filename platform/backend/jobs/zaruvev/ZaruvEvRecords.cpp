/*
 * Turns the logbook's JSON answers into checked records, and derives the folded names, slugs and
 * ownership codes used for matching. Each parse function first gets the outer object from
 * zaruvEvObjectOf, then reads its members through small helpers that give none for an unusable
 * value, and fills the record only once the required members are there. How far a bad value
 * reaches differs: a bad diary entry costs that entry, a bad area or sector the whole route, a bad
 * date or try count just that field. Nothing is remembered between calls, so their order is free.
 */
#include "platform/backend/jobs/zaruvev/ZaruvEvRecords.h"

#include <QCryptographicHash>
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

#include <cmath>

namespace vrex::backend::jobs::zaruvev {

namespace {

// `ok` is false for broken JSON and also for valid JSON that is no object, such as an array. The
// returned object is then empty, and because missing texts read as empty ones, a caller must test
// `ok` before it trusts any field.
QJsonObject zaruvEvObjectOf(const QByteArray& body, bool* ok)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    *ok = error.error == QJsonParseError::NoError && document.isObject();
    return document.object();
}

// Control characters never reach a stored text; line breaks survive only where asked.
QString zaruvEvCleanText(const QString& text, bool keepLineBreaks)
{
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\n') && keepLineBreaks) {
            clean.append(c);
        } else if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) {
            // A blank takes the character's place so that words stay apart: "a", tab, "b" becomes
            // "a b".
            clean.append(QLatin1Char(' '));
        } else {
            clean.append(c);
        }
    }
    return clean;
}

// A text field: absent and null give an empty text; a wrong type gives none.
std::optional<QString> zaruvEvTextField(const QJsonObject& object, const char* key, int length, bool keepLineBreaks = false)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) return QString();
    if (!value.isString()) return std::nullopt;
    // Cleaning comes before clipping, so blanks that replaced control characters at the ends are
    // trimmed too. A text over the length is shortened here, not refused.
    return zaruvEvClip(zaruvEvCleanText(value.toString(), keepLineBreaks), length);
}

// A route id: a whole number or a text of 1 to 12 digits.
std::optional<QString> zaruvEvRouteIdOf(const QJsonValue& value)
{
    // `\z` instead of `$`, which would also match before a final line break and let "9001\n"
    // through.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,12}\\z"));
    if (value.isDouble()) {
        const double number = value.toDouble();
        // The upper bound is twelve nines, matching the twelve digits of the text form. A double
        // holds whole numbers of that size exactly, so the cast below loses nothing; 9001.5 fails
        // the floor test.
        if (!std::isfinite(number) || number < 1 || number > 999999999999.0 || std::floor(number) != number) return std::nullopt;
        return QString::number(static_cast<qint64>(number));
    }
    if (value.isString() && digits.match(value.toString()).hasMatch()) {
        const QString text = value.toString();
        // Leading zeros go, so that the text and the number form of an id compare equal: "009001"
        // becomes "9001". The loop spares the last digit, which leaves "000" as "0".
        qsizetype zeros = 0;
        while (zeros + 1 < text.size() && text.at(zeros) == QLatin1Char('0')) ++zeros;
        // Zeros alone are the number 0, below every id.
        if (text.mid(zeros) == QLatin1String("0")) return std::nullopt;
        return text.mid(zeros);
    }
    return std::nullopt;
}

// An id of an area or sector: a whole number or a short token of letters, digits, "_" and "-".
std::optional<QString> zaruvEvTokenIdOf(const QJsonValue& value)
{
    static const QRegularExpression token(QStringLiteral("^[A-Za-z0-9_-]{1,40}\\z"));
    // Numbers follow the route id's rules, while a text is kept as written: "041" and "41" stay
    // two different ids.
    if (value.isDouble()) return zaruvEvRouteIdOf(value);
    if (value.isString() && token.match(value.toString()).hasMatch()) return value.toString();
    return std::nullopt;
}

// The limit holds in both directions and is itself allowed: with 90, -90 passes and 90.5 gives
// none.
std::optional<double> zaruvEvCoordinate(const QJsonValue& value, double limit)
{
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::abs(number) > limit) return std::nullopt;
    return number;
}

// The pattern fixes length and zero padding; QDate then rejects days the calendar lacks, such as
// 2023-02-30. An unusable date gives an empty text, so the ascent itself survives.
QString zaruvEvDateOf(const QJsonValue& value)
{
    static const QRegularExpression shape(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}\\z"));
    if (!value.isString() || !shape.match(value.toString()).hasMatch()) return {};
    const QDate date = QDate::fromString(value.toString(), Qt::ISODate);
    if (!date.isValid() || date.year() < 1950 || date.year() > 2200) return {};
    return value.toString();
}

// Only the route id must be present. The texts may be missing but not of a wrong type, and a bad
// date or try count is left unset without losing the entry.
std::optional<ZaruvEvAscent> zaruvEvAscentOf(const QJsonValue& entry)
{
    if (!entry.isObject()) return std::nullopt;
    const QJsonObject object = entry.toObject();
    ZaruvEvAscent ascent;
    const auto routeId = zaruvEvRouteIdOf(object.value(QLatin1String("routeId")));
    const auto routeName = zaruvEvTextField(object, "routeName", zaruvEvLimits::nameLength);
    const auto grade = zaruvEvTextField(object, "grade", zaruvEvLimits::gradeLength);
    const auto style = zaruvEvTextField(object, "style", zaruvEvLimits::styleLength);
    const auto note = zaruvEvTextField(object, "note", zaruvEvLimits::noteInputLength, true);
    if (!routeId || !routeName || !grade || !style || !note) return std::nullopt;
    ascent.routeId = *routeId;
    ascent.routeName = *routeName;
    ascent.grade = *grade;
    ascent.style = *style;
    ascent.date = zaruvEvDateOf(object.value(QLatin1String("date")));
    ascent.note = zaruvEvClip(*note, zaruvEvLimits::commentLength);
    const QJsonValue tries = object.value(QLatin1String("tries"));
    if (tries.isDouble()) {
        const double count = tries.toDouble();
        // The range is checked before the cast, since converting a double that does not fit an int
        // is undefined. Zero tries is a valid count; 2.5 leaves the field unset.
        if (std::isfinite(count) && count >= 0 && count <= 10000 && std::floor(count) == count) {
            ascent.tries = static_cast<int>(count);
        }
    }
    return ascent;
}

// Id and a non-empty name are required; a rock of the wrong type just becomes empty. The position
// check below asks whether the values exist, not whether they are zero, so a latitude of 0 counts.
std::optional<ZaruvEvArea> zaruvEvAreaOf(const QJsonValue& value)
{
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto id = zaruvEvTokenIdOf(object.value(QLatin1String("id")));
    const auto name = zaruvEvTextField(object, "name", zaruvEvLimits::nameLength);
    const auto rock = zaruvEvTextField(object, "rock", zaruvEvLimits::rockLength);
    if (!id || !name || name->isEmpty()) return std::nullopt;
    ZaruvEvArea area;
    area.id = *id;
    area.name = *name;
    area.rock = rock.value_or(QString());
    area.lat = zaruvEvCoordinate(object.value(QLatin1String("lat")), 90);
    area.lng = zaruvEvCoordinate(object.value(QLatin1String("lng")), 180);
    if (!area.lat || !area.lng) area.lat = area.lng = std::nullopt;  // half a position is none
    return area;
}

}  // namespace

// Trimming first keeps outer blanks from using up the length, and the second trim removes a blank
// the cut exposed. With length 16, a high surrogate at index 15 moves the cut to 15. `length` must
// be at least 1, because the character before the cut is inspected.
QString zaruvEvClip(const QString& text, int length)
{
    QString clipped = text.trimmed();
    if (clipped.size() <= length) return clipped;
    qsizetype end = length;
    if (clipped.at(end - 1).isHighSurrogate()) --end;
    return clipped.left(end).trimmed();
}

std::optional<ZaruvEvProfile> parseZaruvEvProfile(const QByteArray& body)
{
    bool ok = false;
    const QJsonObject object = zaruvEvObjectOf(body, &ok);
    if (!ok) return std::nullopt;
    const auto id = zaruvEvRouteIdOf(object.value(QLatin1String("id")));
    const auto name = zaruvEvTextField(object, "name", zaruvEvLimits::nameLength);
    // A profile without a text, or with one of another kind, simply shows no code.
    const auto about = zaruvEvTextField(object, "about", zaruvEvLimits::aboutLength, true);
    if (!id || !name) return std::nullopt;
    // The id has at most 12 digits by now, so the conversion cannot overflow.
    return ZaruvEvProfile{id->toLongLong(), *name, about.value_or(QString())};
}

std::optional<ZaruvEvDiaryPage> parseZaruvEvDiaryPage(const QByteArray& body)
{
    bool ok = false;
    const QJsonObject object = zaruvEvObjectOf(body, &ok);
    if (!ok) return std::nullopt;
    const QJsonValue page = object.value(QLatin1String("page"));
    const QJsonValue pages = object.value(QLatin1String("pages"));
    const QJsonValue ascents = object.value(QLatin1String("ascents"));
    if (!page.isDouble() || !pages.isDouble() || !ascents.isArray()) return std::nullopt;
    const double pageNumber = page.toDouble();
    const double pageCount = pages.toDouble();
    // Zero pages is accepted, as an empty diary may report it, but the page number starts at 1.
    if (!(pageNumber >= 1 && pageNumber <= 100000) || !(pageCount >= 0 && pageCount <= 100000)) return std::nullopt;
    ZaruvEvDiaryPage diary;
    diary.page = static_cast<int>(pageNumber);
    diary.pages = static_cast<int>(pageCount);
    const QJsonArray entries = ascents.toArray();
    // Too many entries refuse the whole page instead of cutting it, so ascents are not lost
    // unnoticed.
    if (entries.size() > zaruvEvLimits::ascentsPerPage) return std::nullopt;
    for (const QJsonValue& entry : entries) {
        if (auto ascent = zaruvEvAscentOf(entry)) diary.ascents.push_back(std::move(*ascent));
    }
    return diary;
}

// `expectedId` has to be in the form zaruvEvRouteIdOf produces, without leading zeros: "09001"
// would never equal the parsed "9001". Ids taken from a parsed diary already have it.
std::optional<ZaruvEvRoute> parseZaruvEvRoute(const QByteArray& body, const QString& expectedId)
{
    bool ok = false;
    const QJsonObject object = zaruvEvObjectOf(body, &ok);
    if (!ok) return std::nullopt;
    const auto id = zaruvEvRouteIdOf(object.value(QLatin1String("id")));
    const auto name = zaruvEvTextField(object, "name", zaruvEvLimits::nameLength);
    const auto grade = zaruvEvTextField(object, "grade", zaruvEvLimits::gradeLength);
    const QJsonValue kind = object.value(QLatin1String("kind"));
    auto area = zaruvEvAreaOf(object.value(QLatin1String("area")));
    if (!id || *id != expectedId || !name || name->isEmpty() || !grade || !kind.isString() || !area) return std::nullopt;
    ZaruvEvRoute route;
    route.id = *id;
    route.name = *name;
    route.grade = *grade;
    // Any other text counts as not a boulder; only a kind that is no text refuses the route.
    route.boulder = kind.toString() == QLatin1String("boulder");
    route.area = std::move(*area);
    const QJsonValue sector = object.value(QLatin1String("sector"));
    // A missing or null sector is normal and leaves the field unset, but one that is present and
    // unreadable refuses the route.
    if (sector.isObject()) {
        const QJsonObject sectorObject = sector.toObject();
        const auto sectorId = zaruvEvTokenIdOf(sectorObject.value(QLatin1String("id")));
        const auto sectorName = zaruvEvTextField(sectorObject, "name", zaruvEvLimits::nameLength);
        if (!sectorId || !sectorName || sectorName->isEmpty()) return std::nullopt;
        route.sector = ZaruvEvSector{*sectorId, *sectorName};
    } else if (!sector.isNull() && !sector.isUndefined()) {
        return std::nullopt;
    }
    return route;
}

// Compatibility decomposition splits a letter from its marks, which the loop then drops: "Ján
// Novák" becomes "jan novak".
QString foldZaruvEvName(const QString& name)
{
    const QString decomposed = name.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_SpacingCombining ||
            c.category() == QChar::Mark_Enclosing)
            continue;
        folded.append(c);
    }
    return folded.toCaseFolded().simplified();
}

QString zaruvEvSlug(const QString& text)
{
    const QString folded = foldZaruvEvName(text).toLower();
    QString slug;
    bool dash = false;
    for (const QChar c : folded) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
            // The dash waits until another letter or digit follows, so a run gives one dash and
            // the ends none: "Hrana (ľavá)" becomes "hrana-lava".
            if (dash && !slug.isEmpty()) slug.append(QLatin1Char('-'));
            dash = false;
            slug.append(c);
            if (slug.size() >= 60) break;
        } else {
            dash = true;
        }
    }
    return slug;
}

// The code is computed, not stored: the same account and profile always give the same "vrex-" plus
// 10 hex digits. Changing the seed text or the length would invalidate codes already placed in
// profiles.
QString zaruvEvOwnershipCode(const QString& uid, qint64 profileId)
{
    const QByteArray seed = QStringLiteral("vrex-logbook-owner\n%1\n%2").arg(uid).arg(profileId).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(seed, QCryptographicHash::Sha256).toHex();
    return QStringLiteral("vrex-") + QString::fromLatin1(digest.left(10));
}

// An empty code is refused first because every text contains the empty one. Letter case is
// ignored, so a code retyped in capitals still counts.
bool zaruvEvProfileShowsCode(const ZaruvEvProfile& profile, const QString& code)
{
    return !code.isEmpty() && profile.about.contains(code, Qt::CaseInsensitive);
}

}  // namespace vrex::backend::jobs::zaruvev
