/*
 * Joins, filters, sorts and groups lists of meetups, working on copies and leaving the input as it
 * was. The id identifies a meetup: upcomingSorted and mergeInviteStreams both pass their lists
 * through uniqueInvites, so whoever joins lists chooses the winning copy by putting it last.
 * Grouping looks only at neighbours and so expects a list already in day order.
 */
#include "core/invites/InviteLists.h"

#include <QHash>

#include <algorithm>
#include <memory>

namespace vrex {

std::vector<Invite> uniqueInvites(const std::vector<Invite>& invites)
{
    std::vector<Invite> kept;
    kept.reserve(invites.size());
    // Maps each id to its index in kept. For a1, b, a2, where a1 and a2 share an id, the result is
    // a2, b.
    QHash<QString, std::size_t> positions;
    positions.reserve(static_cast<qsizetype>(invites.size()));
    for (const Invite& invite : invites) {
        const auto found = positions.constFind(invite.id);
        if (found != positions.constEnd()) {
            kept[*found] = invite;
            continue;
        }
        // Must come before the push_back: the size at this point is the index the new element will
        // get.
        positions.insert(invite.id, kept.size());
        kept.push_back(invite);
    }
    return kept;
}

std::vector<Invite> upcomingSorted(const std::vector<Invite>& invites, const QSet<QString>& hiddenUserIds,
                                   const QDateTime& now)
{
    std::vector<Invite> running;
    running.reserve(invites.size());
    for (const Invite& invite : invites) {
        // Filtering comes before the removal of duplicates, so an expired later copy cannot
        // replace one that is still running.
        if (invite.expiresAt > now && !hiddenUserIds.contains(invite.ownerId)) running.push_back(invite);
    }
    std::vector<Invite> list = uniqueInvites(running);
    std::sort(list.begin(), list.end(), [](const Invite& a, const Invite& b) {
        // Ids are unique by now, so the last comparison settles every remaining tie and the order
        // does not depend on the input, although std::sort is not stable.
        if (a.startsAt != b.startsAt) return a.startsAt < b.startsAt;
        if (a.time.has_value() != b.time.has_value()) return a.time.has_value();
        return a.id < b.id;
    });
    return list;
}

std::vector<Invite> invitesOfCategory(const std::vector<Invite>& invites, std::optional<InviteCategory> category)
{
    if (!category) return invites;
    std::vector<Invite> kept;
    kept.reserve(invites.size());
    for (const Invite& invite : invites) {
        if (invite.category == *category) kept.push_back(invite);
    }
    return kept;
}

std::vector<InviteDayGroup> inviteDayGroups(const std::vector<Invite>& invites)
{
    std::vector<InviteDayGroup> groups;
    for (const Invite& invite : invites) {
        const QDate day = invite.day.date();
        // Only the last group is compared: days 1, 2, 1 make three groups.
        if (groups.empty() || groups.back().day != day) groups.push_back(InviteDayGroup{day, {}});
        groups.back().invites.push_back(invite);
    }
    return groups;
}

Stream<std::vector<Invite>> mergeInviteStreams(Stream<std::vector<Invite>> first, Stream<std::vector<Invite>> second)
{
    using List = std::vector<Invite>;
    return Stream<List>([first, second](std::shared_ptr<StreamSink<List>> sink) -> std::function<void()> {
        // The optionals tell a stream that has not delivered yet from one that delivered an empty
        // list; only the former holds back output.
        struct Merged {
            std::optional<List> first;
            std::optional<List> second;
            StreamSubscription firstSubscription;
            StreamSubscription secondSubscription;
        };
        auto merged = std::make_shared<Merged>();
        // The callbacks get a weak pointer because the state owns the subscriptions; a strong one
        // could make the state and its callbacks keep each other alive.
        std::weak_ptr<Merged> weak = merged;
        const auto emit = [sink](const Merged& state) {
            if (!state.first || !state.second) return;
            // Joins into a copy, as the stored lists are needed again when the other stream
            // delivers. The second list's copy of a shared id wins but takes the first one's
            // place.
            List joined = *state.first;
            joined.insert(joined.end(), state.second->begin(), state.second->end());
            sink->add(uniqueInvites(joined));
        };
        const auto onError = [sink](std::exception_ptr error) { sink->addError(error); };
        merged->firstSubscription = first.listen(
            [weak, emit](const List& list) {
                if (auto state = weak.lock()) {
                    state->first = list;
                    emit(*state);
                }
            },
            onError);
        merged->secondSubscription = second.listen(
            [weak, emit](const List& list) {
                if (auto state = weak.lock()) {
                    state->second = list;
                    emit(*state);
                }
            },
            onError);
        // This function holds the lasting strong reference to the state. Once it is released, the
        // weak pointers no longer lock and a late list is dropped.
        return [merged] {
            merged->firstSubscription.cancel();
            merged->secondSubscription.cancel();
        };
    });
}

}  // namespace vrex
