/*
 * Ties the poll streams to the session: each stream watches the signed-in uid first and the
 * repository second, so another user gets a new stream. Without a uid a stream is one fixed value
 * and the repository is not asked for anything.
 */
#include "features/home/data/polls/PollProviders.h"

#include "core/account/AccountProviders.h"
#include "platform/firestore/Firestore.h"

namespace vrex {

using providers::Ref;

namespace {

// Only the uid matters: a new name or photo must not start the polls over.
std::optional<QString> pollsSignedInUid(Ref& ref)
{
    // An empty uid counts as signed out, so the providers below need only test the optional.
    return ref.watch(currentUserProvider.select([](const std::optional<AppUser>& user) -> std::optional<QString> {
        if (!user || user->uid.isEmpty()) return std::nullopt;
        return user->uid;
    }));
}

}  // namespace

const providers::Provider<std::shared_ptr<PollRepository>> pollRepositoryProvider(
    "pollRepositoryProvider",
    [](Ref&) -> std::shared_ptr<PollRepository> { return std::make_shared<PollRepository>(firestore::Firestore::instance()); });

const providers::StreamProvider<std::vector<PollEntity>> activePollsProvider(
    "activePollsProvider", [](Ref& ref) -> Stream<std::vector<PollEntity>> {
        // Watching the uid before this early return is what starts the real stream once someone
        // signs in.
        if (!pollsSignedInUid(ref)) return Stream<std::vector<PollEntity>>::value({});
        return ref.watch(pollRepositoryProvider)->watchPollsToOffer();
    });

const providers::StreamProviderFamily<std::optional<PollVote>, QString> myPollVoteProvider(
    "myPollVoteProvider", [](Ref& ref, const QString& pollId) -> Stream<std::optional<PollVote>> {
        const std::optional<QString> uid = pollsSignedInUid(ref);
        if (!uid) return Stream<std::optional<PollVote>>::value(std::nullopt);
        return ref.watch(pollRepositoryProvider)->watchVote(pollId, *uid);
    });

}  // namespace vrex
