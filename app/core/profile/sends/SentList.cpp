/*
 * Turns send records into what a sends list displays. SentListIndex works out a search text and a
 * grade key per record when it is built; shown() then filters and sorts positions into those
 * vectors instead of moving records. Separately, sentRowFacts fills a row from the record and
 * overwrites fields from the route and wall documents. Both take the record's grade from
 * sendGrade, so search, sorting and the row's fallback grade agree.
 */
#include "core/profile/sends/SentList.h"

#include "app/l10n/AppLocalizations.h"
#include "core/constants/GradeScales.h"
#include "core/grade/GradeFormat.h"
#include "core/profile/ThumbnailPoints.h"
#include "core/utils/FsParse.h"
#include "platform/firestore/ResourcePath.h"

#include <algorithm>

namespace vrex::profile {

namespace {

std::optional<QString> sentListNonBlank(const std::optional<QString>& text)
{
    // Trimming only decides whether the text is blank; the returned text keeps its outer spaces.
    if (!text || text->trimmed().isEmpty()) return std::nullopt;
    return text;
}

// A text field that holds a non-blank text; other types count as missing.
std::optional<QString> sentListText(const firestore::ValueMap& fields, const QString& key)
{
    const QString* text = fields.value(key).getIf<QString>();
    if (!text || text->trimmed().isEmpty()) return std::nullopt;
    return *text;
}

}  // namespace

bool isSafeSendId(const QString& id)
{
    if (id.trimmed().isEmpty() || id.contains(QLatin1Char('/'))) return false;
    try {
        // requireSegment signals a bad id by throwing, so an exception becomes a plain false for
        // the callers.
        firestore::resource_path::requireSegment(id);
    } catch (...) {
        return false;
    }
    return true;
}

bool isOpenableSend(const QString& wallId, const QString& routeId) { return isSafeSendId(wallId) && isSafeSendId(routeId); }

std::optional<QString> sendGrade(const RouteStat& record)
{
    // A blank own grade counts as absent: own " " with original "6B" gives "6B".
    if (auto own = sentListNonBlank(record.userGrade)) return own;
    return sentListNonBlank(record.originalGrade);
}

QString attemptsLabel(const l10n::AppLocalizations& l, int attempts) { return l.attemptsCount(attempts); }

QString sendAttemptsLabel(const l10n::AppLocalizations& l, const RouteStat& record)
{
    if (record.attempts == 0) return l.ascentFlash();
    if (record.triesUnknown) return l.sentTriesUnknown();
    return attemptsLabel(l, record.attempts);
}

// ---- SentListIndex

QString SentListIndex::searchTextOf(const RouteStat& record)
{
    QString text = record.routeName.value_or(QString()) + QLatin1Char(' ') + GradeFormat::searchText(sendGrade(record));
    // Lower-cased here and in shown() for the query; both sides must stay the same or matches are
    // lost.
    return text.toLower();
}

SentListIndex::SentListIndex(std::vector<RouteStat> records) : records_(std::move(records))
{
    searchTexts_.reserve(records_.size());
    gradeKeys_.reserve(records_.size());
    // Reads records_, since the parameter has been moved from. Position i means the same record in
    // all three vectors, and nothing changes them after construction.
    for (const RouteStat& record : records_) {
        searchTexts_.push_back(searchTextOf(record));
        gradeKeys_.push_back(GradeScales::sortKey(sendGrade(record)));
    }
}

std::vector<int> SentListIndex::shown(const SentListChoice& choice) const
{
    // Only the ends are trimmed: " Blue Arete " looks for "blue arete" as one piece, not as two
    // words.
    const QString query = choice.query.trimmed().toLower();
    std::vector<int> kept;
    kept.reserve(records_.size());
    for (int i = 0; i < static_cast<int>(records_.size()); ++i) {
        if (choice.flashOnly && records_[i].attempts != 0) continue;
        if (!query.isEmpty() && !searchTexts_[i].contains(query)) continue;
        kept.push_back(i);
    }
    switch (choice.sort) {
    // Nothing to sort: kept follows the input order, so the caller must pass the records newest
    // first.
    case RouteListSort::newest:
        break;
    case RouteListSort::oldest:
        std::reverse(kept.begin(), kept.end());
        break;
    case RouteListSort::hardest:
    case RouteListSort::easiest: {
        const bool descending = choice.sort == RouteListSort::hardest;
        // The direction goes into the comparison instead of reversing the result, which leaves the
        // place of records without a key to compareKeysForSort either way.
        std::sort(kept.begin(), kept.end(), [this, descending](int a, int b) {
            return GradeScales::compareKeysForSort(gradeKeys_[a], gradeKeys_[b], descending) < 0;
        });
        break;
    }
    case RouteListSort::mostAttempts:
        // Compares the stored numbers, also where the tries are unknown; flashes, with 0, come
        // last.
        std::sort(kept.begin(), kept.end(), [this](int a, int b) { return records_[a].attempts > records_[b].attempts; });
        break;
    }
    return kept;
}

std::vector<RouteStat> SentListIndex::shownRecords(const SentListChoice& choice) const
{
    std::vector<RouteStat> out;
    for (int i : shown(choice)) out.push_back(records_[i]);
    return out;
}

// ---- Rows

SentRowFacts sentRowFacts(const RouteStat& record, const std::optional<firestore::ValueMap>& route,
                          const std::optional<firestore::ValueMap>& wall, const SentRowTexts& texts)
{
    SentRowFacts facts;
    facts.openable = isOpenableSend(record.wallId, record.routeId);
    facts.flash = record.attempts == 0;
    facts.sentAt = record.sentAt;
    const std::optional<QString> ownName = sentListNonBlank(record.routeName);
    facts.name = ownName.value_or(texts.routeFallback);
    facts.grade = sendGrade(record).value_or(GradeScales::unknown);
    // No wall name is taken from the record, so this text stays until a wall document has a
    // non-blank name.
    facts.wallName = texts.unknownWall;
    // With an unusable id the documents are ignored even if given: photo, points, tags and creator
    // stay empty.
    if (!facts.openable) return facts;

    if (route) {
        if (auto name = sentListText(*route, QStringLiteral("name"))) facts.name = *name;
        if (auto grade = sentListText(*route, QStringLiteral("grade"))) facts.grade = *grade;
        // The first non-blank address wins: ["", "a.jpg"] gives "a.jpg". The single imageUrl field
        // is tried only when this list yields none.
        for (const QString& url : FsParse::stringList(route->value(QStringLiteral("imageUrls")))) {
            if (!url.trimmed().isEmpty()) {
                facts.photoUrl = url;
                break;
            }
        }
        if (!facts.photoUrl) {
            if (auto single = sentListText(*route, QStringLiteral("imageUrl"))) facts.photoUrl = single;
        }
        facts.points = safeThumbnailPoints(route->value(QStringLiteral("points")));
        for (const QString& tag : FsParse::stringList(route->value(QStringLiteral("tags")))) {
            if (!tag.trimmed().isEmpty()) facts.tags.push_back(tag);
        }
        facts.creatorId = FsParse::string(route->value(QStringLiteral("creatorId")));
    }
    if (wall) {
        if (auto name = sentListText(*wall, QStringLiteral("name"))) facts.wallName = *name;
    }
    return facts;
}

}  // namespace vrex::profile
