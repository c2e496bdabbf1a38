/*
 * Builds the parts of a duplicated competition as plain values: its name, its co-organisers, its
 * document and its boulders. The document starts from a fresh draft owned by the caller and takes
 * over chosen settings, so a field that is not copied here keeps the fresh draft's value. The name
 * and the co-organiser list are passed in ready-made, so the caller computes them first.
 */
#include "features/competitions/domain/CompetitionCopy.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/AppStrings.h"

#include <QSet>

namespace vrex {

namespace {

// The first `limit` UTF-16 units, never ending inside a surrogate pair.
QString compCopyCut(const QString& text, int limit)
{
    // With limit 5, "abcd" followed by an emoji has 6 units; the fifth is the emoji's high
    // surrogate, so the cut moves back to "abcd" instead of leaving half a character.
    if (text.size() <= limit) return text;
    qsizetype end = limit;
    if (end > 0 && text.at(end - 1).isHighSurrogate()) --end;
    return text.left(end);
}

}  // namespace

QString defaultCopyName(const QString& sourceName)
{
    const QString trimmed = sourceName.trimmed();
    if (trimmed.isEmpty()) return AppStrings::current()->compDefaultCopyName();
    // Keeps copies of copies from piling up suffixes: "Cup" becomes "Cup v2", while "Cup V2" is
    // returned as it is.
    if (trimmed.toLower().endsWith(QStringLiteral(" v2"))) return trimmed;
    return trimmed + QStringLiteral(" v2");
}

QString duplicateName(const QString& givenName, const QString& sourceName, int limit)
{
    const QString trimmed = givenName.trimmed();
    if (trimmed.isEmpty()) return defaultCopyName(sourceName);
    return compCopyCut(trimmed, limit);
}

std::vector<CompOrganizer> duplicateCoOrganizers(const CompetitionEntity& source, const QString& callerUid, int limit)
{
    std::vector<CompOrganizer> organizers;
    QSet<QString> taken;
    const auto add = [&](const QString& id, const QString& name) {
        // The first mention of an id wins along with its name, so a creator who is also listed as
        // a co-author appears once, in first place.
        if (id.isEmpty() || id == callerUid || taken.contains(id)) return;
        taken.insert(id);
        organizers.push_back({id, name});
    };
    add(source.creatorId, source.creatorName);
    for (qsizetype i = 0; i < source.coAuthorIds.size(); ++i)
        add(source.coAuthorIds.at(i), i < source.coAuthorNames.size() ? source.coAuthorNames.at(i) : QString());
    // The cut comes after the filtering, so the caller, empty ids and repeats do not use up
    // places, and the creator is the last to be dropped.
    if (organizers.size() > static_cast<std::size_t>(limit)) organizers.resize(static_cast<std::size_t>(limit));
    return organizers;
}

firestore::ValueMap duplicateDocument(const CompetitionEntity& source, const QString& name, const QString& callerUid,
                                      const QString& callerName, const QDateTime& createdAt,
                                      const std::vector<CompOrganizer>& coOrganizers)
{
    // A new setting of CompetitionEntity reaches duplicates only if it is added to the assignments
    // below.
    CompetitionEntity copy = CompetitionEntity::freshDraft(callerUid, callerName, createdAt);
    copy.name = name;
    copy.location = source.location;
    copy.durationMinutes = source.durationMinutes;
    copy.linkedWallId = source.linkedWallId;
    copy.showLiveLeaderboard = source.showLiveLeaderboard;
    copy.leaderboardFreezeMinutes = source.leaderboardFreezeMinutes;
    copy.showGrades = source.showGrades;
    copy.showDescription = source.showDescription;
    copy.showTags = source.showTags;
    copy.showAuthors = source.showAuthors;
    copy.showMap = source.showMap;
    copy.showPaperCard = source.showPaperCard;
    copy.useCategories = source.useCategories;
    copy.showResultsAtEnd = source.showResultsAtEnd;
    copy.mapFromWall = source.mapFromWall;
    copy.draft = source.draft;
    // The planned boulders are carried over only for a source that is still a draft.
    if (source.draft) copy.plannedBoulders = source.plannedBoulders;

    firestore::ValueMap document = copy.toMap();
    // Both flags are put into the finished map directly, and only when true. The overtime flag is
    // not set on the copy above, so this is the one place where it is carried over.
    if (source.draft) document.insert(QStringLiteral("draft"), true);
    if (source.overtime) document.insert(QStringLiteral("overtime"), true);
    if (!coOrganizers.empty()) {
        firestore::ValueList ids;
        firestore::ValueList names;
        // Ids and names are filled in the same pass, which keeps the two lists equally long and
        // matched by position, as duplicateCoOrganizers reads them.
        for (const CompOrganizer& organizer : coOrganizers) {
            ids.emplace_back(organizer.id);
            names.emplace_back(organizer.name);
        }
        document.insert(QStringLiteral("coAuthorIds"), std::move(ids));
        document.insert(QStringLiteral("coAuthorNames"), std::move(names));
    }
    return document;
}

CompetitionBoulder copiedBoulder(const CompetitionBoulder& source, const QString& newId, const QString& competitionId,
                                 const CopiedBoulderPhotos& photos, const QDateTime& createdAt)
{
    CompetitionBoulder copy = source;
    copy.id = newId;
    copy.competitionId = competitionId;
    copy.photoUrls = photos.photoUrls;
    // The points come from the same copy result as the photos, because each point's photoIndex
    // refers to a position in that photo list.
    copy.points = photos.points;
    copy.createdAt = createdAt;
    // Three source photos with one copied leave the flag as it was; three with none copied set it.
    // A source without photos only passes on its own flag.
    copy.incomplete = source.incomplete || (!source.photoUrls.isEmpty() && photos.photoUrls.isEmpty());
    return copy;
}

}  // namespace vrex
