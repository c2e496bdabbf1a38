#pragma once

#include "features/home/domain/polls/PollBallot.h"
#include "features/home/domain/polls/PollEntity.h"
#include "platform/async/Stream.h"
#include "platform/firestore/Firestore.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <chrono>
#include <optional>
#include <vector>

namespace vrex {

// The longest a vote is waited for before the voter is told it did not arrive (the transaction
// itself is not cancelled).
inline constexpr std::chrono::milliseconds kPollVoteTimeout{12'000};

// The polls of the database: the published ones as they change, the user's own vote, and the vote.
class PollRepository {
public:
    explicit PollRepository(firestore::Firestore db);

    // The active polls to offer (pollsToOffer at each snapshot's arrival, by the app's clock). A
    // poll document that cannot be read is left out and the others still come.
    Stream<std::vector<PollEntity>> watchPollsToOffer() const;

    // The user's vote in the poll, none while it does not exist; a single none without a user or
    // for an id that is no document id.
    Stream<std::optional<PollVote>> watchVote(const QString& pollId, const QString& uid) const;

    // Stores the user's one vote in the poll (polls/{id}/votes/{uid}) with the ballot of the given
    // choice (pollBallotOf, whose exceptions come before anything is sent). Throws
    // PollAlreadyVotedException when a vote is stored already (nothing is written then),
    // TimeoutError when the database has not answered within kPollVoteTimeout on the app's clock,
    // and the database's own errors.
    QCoro::Task<void> submitVote(PollEntity poll, QList<int> indices, QString text, QString uid) const;

private:
    firestore::Firestore db_;
};

// The vote through the repository of the given database (see PollRepository::submitVote).
QCoro::Task<void> submitPollVote(firestore::Firestore db, PollEntity poll, QList<int> indices, QString text, QString uid);

}  // namespace vrex
