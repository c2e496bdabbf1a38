/*
 * Decides who may read, write or remove a competition's pictures. competitionFileOf turns the
 * path's segments into a competition id, competitionFileDocumentPaths names the documents the
 * decision needs, and competitionFileAllows judges the request from the documents it carries. A
 * write or removal passes only for an administrator or an organiser named in the competition's
 * document.
 */
#include "platform/storage/rules/CompetitionFileRules.h"

#include "platform/storage/rules/StorageRuleDocuments.h"

#include <QRegularExpression>
#include <QVariantList>

#include <algorithm>

namespace vrex::storage {

namespace {

using namespace ruleDocuments;

QString competitionFileDocument(const CompetitionFile& file)
{
    return QStringLiteral("competitions/") + file.competitionId;
}

// Expects a signed-in request, since it dereferences uid; competitionFileAllows has settled that
// before calling. List entries that are not strings are skipped, not converted.
bool competitionFileByOrganiser(const StorageRequest& request, const QVariantMap& competition)
{
    if (competition.value(QStringLiteral("creatorId")).toString() == *request.uid) return true;
    const QVariantList coAuthors = competition.value(QStringLiteral("coAuthorIds")).toList();
    return std::any_of(coAuthors.begin(), coAuthors.end(), [&](const QVariant& id) {
        return id.typeId() == QMetaType::QString && id.toString() == *request.uid;
    });
}

}  // namespace

std::optional<CompetitionFile> competitionFileOf(const QStringList& segments)
{
    // \z matches only at the very end, where $ would also accept a trailing line break. cover.jpg
    // and map_17.jpg match, cover_.jpg does not.
    static const QRegularExpression picture(QStringLiteral("^(cover|map)(_\\d+)?\\.jpg\\z"));
    static const QRegularExpression boulderPhoto(QStringLiteral("^\\d+_\\d+\\.jpg\\z"));
    if (segments.size() < 3 || segments[0] != QLatin1String("competitions") || segments[1].isEmpty()) return std::nullopt;
    if (segments.size() == 3 && picture.match(segments[2]).hasMatch()) return CompetitionFile{segments[1]};
    if (segments.size() == 5 && segments[2] == QLatin1String("boulders") && !segments[3].isEmpty() &&
        boulderPhoto.match(segments[4]).hasMatch())
        return CompetitionFile{segments[1]};
    return std::nullopt;
}

bool competitionFileAllows(const StorageRequest& request, const CompetitionFile& file)
{
    if (decidedWithoutDocuments(request)) return signedIn(request);
    // The competition decides: without the database nothing is written here.
    if (!request.documents) return false;
    if (!request.removes && !uploadIsBoundedPicture(request)) return false;
    // Administrators pass before the competition is looked up, so a missing competition document
    // does not stop them; for anyone else it refuses.
    if (byAdmin(request)) return true;
    const auto competition = documentOf(request, competitionFileDocument(file));
    return competition && competitionFileByOrganiser(request, *competition);
}

QStringList competitionFileDocumentPaths(const StorageRequest& request, const CompetitionFile& file)
{
    if (decidedWithoutDocuments(request)) return {};
    QStringList paths{competitionFileDocument(file)};
    if (const auto role = rolePath(request)) paths.append(*role);
    return paths;
}

}  // namespace vrex::storage
