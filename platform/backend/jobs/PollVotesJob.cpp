/*
 * Recounts a poll from its stored vote documents and writes the result back only if the poll has
 * not changed meanwhile. Vote events and the pass at open both end in countPollVotes, which reads
 * the poll, tallies the votes, compares, then commits against the version it read. The poll must
 * be read before the votes: a write to it during the tally then fails the commit as Aborted, and
 * the round starts again with a fresh version. No state is carried between rounds, so a repeated
 * count cannot add a vote twice.
 */
#include "platform/backend/jobs/PollVotesJob.h"

#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/QueryDefinition.h"
#include "platform/firestore/Write.h"

#include <QLoggingCategory>

#include <cstdint>
#include <map>
#include <set>

namespace vrex::backend::jobs {

Q_LOGGING_CATEGORY(lcPollVotes, "vrex.backend.pollvotes", QtWarningMsg)

namespace {

using firestore::FieldPath;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;
using firestore::embedded::EmbeddedBackend;
using firestore::embedded::TriggerEvent;

// A poll written by someone else between the count and its write is counted again, a few times at most.
constexpr int kPollCountAttempts = 5;

const QString& pollsCollection()
{
    static const QString name = QStringLiteral("polls");
    return name;
}

// Shaped like the poll's two stored fields, so it can be compared and written as it is. An option
// nobody chose has no entry in counts, not a zero.
struct PollTally {
    ValueMap counts;
    std::int64_t total = 0;
};

// Each vote once; each of its options once, however often the vote names it.
PollTally tallyPollVotes(EmbeddedBackend& backend, const QString& pollId)
{
    firestore::QueryDefinition votes;
    votes.collectionPath = pollsCollection() + QLatin1Char('/') + pollId + QStringLiteral("/votes");
    std::map<std::int64_t, std::int64_t> perOption;
    PollTally tally;
    for (const auto& vote : backend.documentsOf(votes)) {
        if (!vote.data) continue;
        // Counted before the options are looked at: a vote without a usable list still raises the
        // total, so the total need not equal the sum of counts.
        ++tally.total;
        const ValueList* indices = vote.data->value(QStringLiteral("optionIndices")).toList();
        if (!indices) continue;
        // The set drops repeats within one vote: [2, 0, 2, -1] leaves {0, 2}, which adds one to
        // each of those options.
        std::set<std::int64_t> chosen;
        for (const Value& element : *indices) {
            const auto* index = element.getIf<std::int64_t>();
            if (index && *index >= 0) chosen.insert(*index);
        }
        for (std::int64_t index : chosen) ++perOption[index];
    }
    for (const auto& [index, count] : perOption) tally.counts.insert(QString::number(index), count);
    return tally;
}

// A missing field counts as different, so a poll without votes still gets an empty map and 0 on
// its first count.
bool pollCountsAsStored(const ValueMap& poll, const PollTally& tally)
{
    const Value* counts = poll.find(QStringLiteral("voteCounts"));
    const Value* total = poll.find(QStringLiteral("totalVotes"));
    return counts && total && *counts == Value(tally.counts) && *total == Value(tally.total);
}

// The id becomes one segment of a document path; a slash in it would address a document at another
// depth.
bool pollIdSound(const QString& pollId)
{
    return !pollId.isEmpty() && !pollId.contains(QLatin1Char('/')) && pollId != QLatin1String(".") &&
           pollId != QLatin1String("..");
}

}  // namespace

void countPollVotes(EmbeddedBackend& backend, const QString& pollId)
{
    if (!pollIdSound(pollId)) return;
    const QString pollPath = pollsCollection() + QLatin1Char('/') + pollId;
    for (int attempt = 0; attempt < kPollCountAttempts; ++attempt) {
        const auto poll = backend.document(pollPath);
        if (!poll || !poll->data) return;
        const PollTally tally = tallyPollVotes(backend, pollId);
        if (pollCountsAsStored(*poll->data, tally)) return;
        try {
            backend.commit({firestore::Write::update(pollPath, {{FieldPath(QStringLiteral("voteCounts")), tally.counts},
                                                                {FieldPath(QStringLiteral("totalVotes")), tally.total}})},
                           firestore::embedded::Auth::server(), {{pollPath, poll->version}});
            return;
        } catch (const firestore::FirestoreException& e) {
            // Only a version conflict is worth another round. Other commit errors are logged and
            // swallowed, so countAllPollVotes goes on to the next poll.
            if (e.code() != firestore::ErrorCode::Aborted) {
                qCWarning(lcPollVotes) << "votes not counted for" << pollPath << e.codeName();
                return;
            }
        }
    }
    qCWarning(lcPollVotes) << "votes not counted for" << pollPath << "after repeated conflicts";
}

void keepPollVoteCounts(EmbeddedBackend& backend, const TriggerEvent& event)
{
    countPollVotes(backend, event.params.value(QStringLiteral("pollId")));
}

void countAllPollVotes(EmbeddedBackend& backend)
{
    firestore::QueryDefinition polls;
    polls.collectionPath = pollsCollection();
    for (const auto& poll : backend.documentsOf(polls)) countPollVotes(backend, poll.path.section(QLatin1Char('/'), 1, 1));
}

void registerPollVoteJobs(EmbeddedBackend& backend)
{
    backend.onDocumentWritten(QString::fromLatin1(kPollVotePattern), keepPollVoteCounts);
    backend.handOver([](EmbeddedBackend& server) { countAllPollVotes(server); });
}

}  // namespace vrex::backend::jobs
