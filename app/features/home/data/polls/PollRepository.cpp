/*
 * Reads polls and votes from the database as streams and stores a vote in a transaction. A poll
 * snapshot is parsed document by document, then handed to pollsToOffer as a whole. Votes are read
 * and written at one document per poll and uid, and that address is what limits a user to a single
 * vote. When voting, the ballot is built first, then the document reference, and only then does
 * the transaction run against the time limit.
 */
#include "features/home/data/polls/PollRepository.h"

#include "features/home/data/polls/PollsLogging.h"
#include "features/home/domain/polls/ActivePolls.h"
#include "platform/async/Timeout.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/References.h"
#include "platform/firestore/ResourcePath.h"
#include "platform/firestore/Snapshots.h"
#include "platform/firestore/Transaction.h"

#include <functional>

namespace vrex {

Q_LOGGING_CATEGORY(lcPolls, "vrex.home.polls", QtWarningMsg)

namespace {

using firestore::DocumentReference;
using firestore::DocumentSnapshot;
using firestore::FieldValue;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

// What the vote document says of the device it came from.
const QString& pollVotePlatform()
{
    static const QString platform = QStringLiteral("macOS");
    return platform;
}

ValueMap pollVoteFields(const PollBallot& ballot, const QString& uid)
{
    ValueList indices;
    for (int index : ballot.optionIndices) indices.emplace_back(static_cast<std::int64_t>(index));
    ValueList labels;
    for (const QString& label : ballot.selectedLabels) labels.emplace_back(label);
    ValueMap fields{{QStringLiteral("userId"), uid},
                    {QStringLiteral("optionIndices"), indices},
                    {QStringLiteral("selectedLabels"), labels}};
    // Without a text answer the field is left out, not stored as null, so readers must cope with
    // its absence.
    if (ballot.textResponse) fields.insert(QStringLiteral("textResponse"), *ballot.textResponse);
    fields.insert(QStringLiteral("platform"), pollVotePlatform());
    // The server fills in this placeholder when it writes, so a wrong device clock does not reach
    // the vote.
    fields.insert(QStringLiteral("createdAt"), FieldValue::serverTimestamp());
    return fields;
}

// Reading and voting both find their document here, so they cannot disagree on where a vote lives.
// When there is no reference, watchVote answers with none while submitVote throws InvalidArgument.
std::optional<DocumentReference> pollVoteDocument(const firestore::Firestore& db, const QString& pollId, const QString& uid)
{
    if (uid.isEmpty()) return std::nullopt;
    try {
        return db.collection(QStringLiteral("polls"))
            .doc(firestore::resource_path::requireSegment(pollId))
            .collection(QStringLiteral("votes"))
            .doc(firestore::resource_path::requireSegment(uid));
    } catch (const firestore::FirestoreException&) {
        // An id that is no single path segment names no vote.
        return std::nullopt;
    }
}

std::vector<PollEntity> pollsOfSnapshot(const firestore::QuerySnapshot& snapshot)
{
    std::vector<PollEntity> polls;
    for (const DocumentSnapshot& document : snapshot.docs()) {
        if (std::optional<PollEntity> poll = PollEntity::fromData(document.id(), document.data())) {
            polls.push_back(std::move(*poll));
        } else {
            qCWarning(lcPolls) << "poll left out, a field holds a value of another kind:" << document.id();
        }
    }
    // The clock is read once for the whole snapshot, so its polls are all judged by the same
    // moment.
    return pollsToOffer(std::move(polls), clock::Clock::current().now());
}

// Takes its parameters by value because the transaction can still be running after submitVote has
// given up waiting; references into that call would then dangle.
QCoro::Task<void> pollVoteTransaction(firestore::Firestore db, DocumentReference vote, ValueMap fields)
{
    // Firestore may run the body again when the document it read changes before the commit, so it
    // holds only the read, the check and the write, and leaves its captures unchanged.
    std::function<QCoro::Task<void>(firestore::Transaction&)> body =
        [vote, fields](firestore::Transaction& transaction) -> QCoro::Task<void> {
        // Reading inside the transaction ties the check to the write. If two devices vote at once,
        // one commits and the other finds the document on its next run and throws.
        const DocumentSnapshot existing = co_await transaction.get(vote);
        if (existing.exists()) throw PollAlreadyVotedException();
        transaction.set(vote, fields);
    };
    co_await db.runTransaction<void>(std::move(body));
}

}  // namespace

PollRepository::PollRepository(firestore::Firestore db) : db_(std::move(db)) {}

Stream<std::vector<PollEntity>> PollRepository::watchPollsToOffer() const
{
    // The query narrows by "active" alone; the remaining rules are applied on the device by
    // pollsToOffer.
    return db_.collection(QStringLiteral("polls"))
        .where(firestore::FieldPath(QStringLiteral("active")), firestore::FilterOperator::Equal, Value(true))
        .snapshots()
        .map([](const firestore::QuerySnapshot& snapshot) { return pollsOfSnapshot(snapshot); });
}

Stream<std::optional<PollVote>> PollRepository::watchVote(const QString& pollId, const QString& uid) const
{
    const std::optional<DocumentReference> vote = pollVoteDocument(db_, pollId, uid);
    if (!vote) return Stream<std::optional<PollVote>>::value(std::nullopt);
    return vote->snapshots().map([](const DocumentSnapshot& snapshot) -> std::optional<PollVote> {
        if (!snapshot.exists()) return std::nullopt;
        return PollVote::fromData(snapshot.data());
    });
}

QCoro::Task<void> PollRepository::submitVote(PollEntity poll, QList<int> indices, QString text, QString uid) const
{
    // The ballot comes before the reference, so an invalid choice is reported ahead of a missing
    // voter.
    const PollBallot ballot = pollBallotOf(poll, indices, text);
    const std::optional<DocumentReference> vote = pollVoteDocument(db_, poll.id, uid);
    if (!vote) throw firestore::FirestoreException(firestore::ErrorCode::InvalidArgument, QStringLiteral("no voter or poll"));
    // A timeout only ends the waiting. The vote may still be stored afterwards, and a second try
    // then throws PollAlreadyVotedException.
    co_await withTimeout(pollVoteTransaction(db_, *vote, pollVoteFields(ballot, uid)), kPollVoteTimeout);
}

QCoro::Task<void> submitPollVote(firestore::Firestore db, PollEntity poll, QList<int> indices, QString text, QString uid)
{
    // The repository lives in this coroutine, and submitVote reads db_ from it, so the task has to
    // be awaited here; handing it back unawaited would outlive the repository.
    const PollRepository repository(std::move(db));
    co_await repository.submitVote(std::move(poll), std::move(indices), std::move(text), std::move(uid));
}

}  // namespace vrex
