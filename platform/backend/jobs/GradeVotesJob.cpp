#include "platform/backend/jobs/GradeVotesJob.h"

#include "platform/climbing/DifficultyOpinion.h"
#include "platform/climbing/GradeSteps.h"
#include "platform/climbing/OutdoorId.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/Write.h"

#include <QLoggingCategory>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace vrex::backend::jobs {

Q_LOGGING_CATEGORY(lcGradeVotes, "vrex.backend.gradevotes", QtWarningMsg)

namespace {

using firestore::FieldPath;
using firestore::FieldValue;
using firestore::Value;
using firestore::ValueMap;
using firestore::embedded::EmbeddedBackend;
using firestore::embedded::TriggerEvent;

namespace gradeVoteKey {
const QString votes = QStringLiteral("votes");
const QString counted = QStringLiteral("counted");
const QString grade = QStringLiteral("grade");
const QString authorGrade = QStringLiteral("authorGrade");
const QString gradeByVotes = QStringLiteral("gradeByVotes");
const QString updatedAt = QStringLiteral("updatedAt");
}  // namespace gradeVoteKey

// Who votes on which route: the fields of one ascent record.
struct GradeVoter {
    QString uid;
    QString routeId;
    QString wallId;

    friend bool operator==(const GradeVoter&, const GradeVoter&) = default;
};

// A text that names one path segment of its own.
bool gradeVoteSegment(const QString* text)
{
    return text && !text->isEmpty() && !text->contains(QLatin1Char('/')) && *text != QLatin1String(".") &&
           *text != QLatin1String("..");
}

// The record's climber and route, when its id is theirs ("<uid>_<routeId>"): one record, one vote.
std::optional<GradeVoter> gradeVoterOf(const ValueMap* record, const QString& statId)
{
    if (!record) return std::nullopt;
    const auto* uid = record->value(QStringLiteral("uid")).getIf<QString>();
    const auto* routeId = record->value(QStringLiteral("routeId")).getIf<QString>();
    const auto* wallId = record->value(QStringLiteral("wallId")).getIf<QString>();
    if (!gradeVoteSegment(uid) || !gradeVoteSegment(routeId) || !gradeVoteSegment(wallId)) return std::nullopt;
    if (statId != *uid + QLatin1Char('_') + *routeId) return std::nullopt;
    return GradeVoter{*uid, *routeId, *wallId};
}

// A sent record's known opinion.
std::optional<int> gradeVoteOfRecord(const ValueMap& record)
{
    if (record.value(QStringLiteral("sent")) != Value(true)) return std::nullopt;
    const auto* opinion = record.value(QStringLiteral("difficultyOpinion")).getIf<QString>();
    return opinion ? climbing::difficultyOpinionScore(*opinion) : std::nullopt;
}

QString gradeVoteRoutePath(const GradeVoter& voter)
{
    return climbing::isOutdoorId(voter.wallId)
               ? QStringLiteral("outdoorAreas/%1/problems/%2").arg(voter.wallId, voter.routeId)
               : QStringLiteral("walls/%1/routes/%2").arg(voter.wallId, voter.routeId);
}

// The votes of a stored map (uid → -1, 0 or +1); anything else in it is dropped.
ValueMap gradeVotesIn(const ValueMap* document, const QString& key)
{
    ValueMap votes;
    const ValueMap* stored = document ? document->value(key).toMap() : nullptr;
    if (!stored) return votes;
    for (const auto& [uid, value] : *stored) {
        const auto* vote = value.getIf<std::int64_t>();
        if (vote && *vote >= -1 && *vote <= 1) votes.insert(uid, *vote);
    }
    return votes;
}

std::int64_t gradeVotesSum(const ValueMap& votes)
{
    std::int64_t sum = 0;
    for (const auto& [uid, vote] : votes) sum += *vote.getIf<std::int64_t>();
    return sum;
}

// The climber's vote as the record now stands; one already used by a move stays out of the count.
void gradeVotePlace(ValueMap& votes, ValueMap& counted, const QString& uid, std::optional<int> vote)
{
    const Value* used = counted.find(uid);
    if (!vote || (used && *used == Value(*vote))) {
        votes.remove(uid);
        return;
    }
    votes.insert(uid, *vote);
    counted.remove(uid);
}

// How many agreeing votes move a grade that stands this many steps from its author's grade.
std::int64_t gradeVotesToMove(qsizetype stepsFromAuthor)
{
    return 3 + 2 * static_cast<std::int64_t>(stepsFromAuthor);
}

// The grade the votes move the route to, or none.
std::optional<QString> gradeMovedByVotes(const ValueMap& route, const ValueMap& votes)
{
    const auto* grade = route.value(gradeVoteKey::grade).getIf<QString>();
    if (!grade) return std::nullopt;
    const auto* author = route.value(gradeVoteKey::authorGrade).getIf<QString>();
    // An author's grade the grade cannot be measured against counts as the grade itself.
    const qsizetype away = author ? climbing::gradeStepsBetween(*grade, *author).value_or(0) : 0;
    const std::int64_t needed = gradeVotesToMove(away);
    const std::int64_t sum = gradeVotesSum(votes);
    if (sum >= needed) return climbing::gradeSteppedBy(*grade, 1);
    if (sum <= -needed) return climbing::gradeSteppedBy(*grade, -1);
    return std::nullopt;
}

bool gradeVoteHasAuthorGrade(const ValueMap& route)
{
    const auto* author = route.value(gradeVoteKey::authorGrade).getIf<QString>();
    return author && !author->trimmed().isEmpty();
}

void keepGradeVoteOf(EmbeddedBackend& backend, const GradeVoter& voter, const QString& recordPath, const QString& statId)
{
    const QString routePath = gradeVoteRoutePath(voter);
    const auto route = backend.document(routePath);
    if (!route || !route->data) return;
    const auto* grade = route->data->value(gradeVoteKey::grade).getIf<QString>();
    if (grade && grade->trimmed() == QLatin1String("?")) return;

    // The record as it stands now, not as the event saw it: an older write counts nothing of its own.
    const auto record = backend.document(recordPath);
    std::optional<int> vote;
    if (record && record->data && gradeVoterOf(record->data.get(), statId) == voter) vote = gradeVoteOfRecord(*record->data);

    const QString votesPath = QString::fromLatin1(kGradeVotesCollection) + QLatin1Char('/') + voter.routeId;
    const auto stored = backend.document(votesPath);
    const ValueMap* storedData = stored ? stored->data.get() : nullptr;
    const ValueMap storedVotes = gradeVotesIn(storedData, gradeVoteKey::votes);
    const ValueMap storedCounted = gradeVotesIn(storedData, gradeVoteKey::counted);
    ValueMap votes = storedVotes;
    ValueMap counted = storedCounted;
    gradeVotePlace(votes, counted, voter.uid, vote);

    std::vector<firestore::Write> writes;
    if (const std::optional<QString> moved = gradeMovedByVotes(*route->data, votes)) {
        std::vector<std::pair<FieldPath, Value>> change{{FieldPath(gradeVoteKey::grade), *moved},
                                                        {FieldPath(gradeVoteKey::gradeByVotes), true},
                                                        {FieldPath(gradeVoteKey::updatedAt), FieldValue::serverTimestamp()}};
        if (!gradeVoteHasAuthorGrade(*route->data)) change.emplace_back(FieldPath(gradeVoteKey::authorGrade), *grade);
        writes.push_back(firestore::Write::update(routePath, std::move(change)));
        // Voting starts over; the votes that moved the grade are not counted again.
        for (const auto& [uid, used] : votes) counted.insert(uid, used);
        votes.clear();
    } else if (stored && votes == storedVotes && counted == storedCounted) {
        return;
    } else if (!stored && votes.isEmpty() && counted.isEmpty()) {
        return;
    }
    writes.insert(writes.begin(), firestore::Write::set(votesPath, {{gradeVoteKey::votes, votes}, {gradeVoteKey::counted, counted}}));
    backend.commit(writes, firestore::embedded::Auth::server(),
                   {{routePath, route->version}, {votesPath, stored ? stored->version : 0}});
}

}  // namespace

void keepGradeVotes(EmbeddedBackend& backend, const TriggerEvent& event)
{
    const QString statId = event.params.value(QStringLiteral("statId"));
    // A record rewritten for another route (or climber) has a vote to take back and one to place.
    std::vector<GradeVoter> voters;
    for (const ValueMap* side : {event.before.get(), event.after.get()}) {
        const std::optional<GradeVoter> voter = gradeVoterOf(side, statId);
        if (voter && std::find(voters.begin(), voters.end(), *voter) == voters.end()) voters.push_back(*voter);
    }
    for (const GradeVoter& voter : voters) {
        try {
            keepGradeVoteOf(backend, voter, event.path, statId);
        } catch (const firestore::FirestoreException& e) {
            qCWarning(lcGradeVotes) << "grade votes not kept for" << event.path << e.codeName();
        }
    }
}

void registerGradeVoteJobs(EmbeddedBackend& backend)
{
    for (const char* pattern : {kIndoorAscentPattern, kOutdoorAscentPattern})
        backend.onDocumentWritten(QString::fromLatin1(pattern), keepGradeVotes);
}

}  // namespace vrex::backend::jobs
