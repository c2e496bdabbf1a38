/*
 * Turns the server's snapshot messages into the ordered documents a query listener holds, together
 * with the changes that lead from the old order to the new one. A whole message is matched to the
 * held copies by path and compared with them; a message of changes is replayed by index on the
 * held list. Both ways end in the same step, which resets the pending-write flags and takes over
 * the message's version and cache state. A message of changes needs an applied whole one before
 * it.
 */
#include "platform/firestore/remote/SnapshotAssembly.h"

#include <QHash>

namespace vrex::firestore::remote {

// A kept document comes without usable data, so the copy is taken from `previous` and only the
// pending-write details from the message. Held at version 6 but kept at version 7 gives none. A
// document that is not kept gives a value even with a null `previous`, which applyChanges relies
// on.
std::optional<HeldDocument> heldDocumentOf(const wire::WireDocument& document, const HeldDocument* previous)
{
    if (document.kept) {
        if (!previous || previous->version != document.version || !previous->data) return std::nullopt;
        HeldDocument held = *previous;
        held.hasPendingWrites = document.hasPendingWrites;
        held.pendingServerTimestamps = document.pendingServerTimestamps;
        return held;
    }
    return HeldDocument{document.path, document.version, document.data, document.hasPendingWrites,
                        document.pendingServerTimestamps};
}

namespace {

// Copies that share one data pointer compare equal without a walk through their fields. The
// version is left out, so a document at a new version with equal data is no change.
bool sameHeld(const HeldDocument& a, const HeldDocument& b)
{
    const bool sameData = a.data == b.data || (a.data && b.data && *a.data == *b.data);
    return a.path == b.path && sameData && a.hasPendingWrites == b.hasPendingWrites;
}

}  // namespace

QueryAssembly::Outcome QueryAssembly::apply(const wire::WireSnapshot& message)
{
    Outcome outcome = Outcome::Changed;
    if (message.whole) {
        outcome = applyWhole(message);
        if (outcome == Outcome::ListenAgain) return outcome;
    } else {
        // Indexes in the changes count positions in the held list, so without a first result they
        // have nothing to refer to.
        if (!hasResult_) throw wire::DecodeError(QStringLiteral("changes before a whole snapshot"));
        applyChanges(message);
    }
    // The message lists the pending positions in the new result, so old flags go first; otherwise
    // a document whose write has since been answered would stay pending.
    for (auto& d : documents_) d.hasPendingWrites = false;
    for (int position : message.pendingPositions) {
        if (position >= static_cast<int>(documents_.size())) throw wire::DecodeError(QStringLiteral("a position past the result"));
        documents_[static_cast<std::size_t>(position)].hasPendingWrites = true;
    }
    // Equal documents can still come with other cache or pending state. This must be compared
    // before the members below are overwritten, and it gives Changed with an empty change list.
    if (outcome == Outcome::Unchanged
        && (message.fromCache != fromCache_ || message.hasPendingWrites != hasPendingWrites_))
        outcome = Outcome::Changed;
    version_ = message.version;
    fromCache_ = message.fromCache;
    hasPendingWrites_ = message.hasPendingWrites;
    hasResult_ = true;
    return outcome;
}

QueryAssembly::Outcome QueryAssembly::applyWhole(const wire::WireSnapshot& message)
{
    QHash<QString, int> heldAt;
    for (std::size_t i = 0; i < documents_.size(); ++i) heldAt.insert(documents_[i].path, static_cast<int>(i));
    std::vector<HeldDocument> next;
    next.reserve(message.documents.size());
    for (const auto& d : message.documents) {
        const auto at = heldAt.constFind(d.path);
        const HeldDocument* previous = at == heldAt.constEnd() ? nullptr : &documents_[static_cast<std::size_t>(*at)];
        std::optional<HeldDocument> held = heldDocumentOf(d, previous);
        // Only locals have been filled up to here, so the held result and its changes stay as they
        // were.
        if (!held) return Outcome::ListenAgain;
        next.push_back(std::move(*held));
    }
    // The changes from the held result to the new one, applied in order: removals first, then each
    // new position in turn.
    changes_.clear();
    QHash<QString, int> nextPaths;
    for (std::size_t i = 0; i < next.size(); ++i) nextPaths.insert(next[i].path, static_cast<int>(i));
    std::vector<HeldDocument> working = documents_;
    // Backwards, so that an erase does not shift positions still to be visited. From [A, B, C] to
    // [C, D], B is removed at 1, then A at 0.
    for (int i = static_cast<int>(working.size()) - 1; i >= 0; --i) {
        if (nextPaths.contains(working[static_cast<std::size_t>(i)].path)) continue;
        changes_.push_back({DocumentChange::Type::Removed, working[static_cast<std::size_t>(i)], i, -1});
        working.erase(working.begin() + i);
    }
    // Positions before `i` already match the new result, so the search starts at `i`. From [A, B,
    // C] to [C, A, B], C moves from 2 to 0, and A and B then stand in place without a change of
    // their own.
    for (int i = 0; i < static_cast<int>(next.size()); ++i) {
        const HeldDocument& target = next[static_cast<std::size_t>(i)];
        int found = -1;
        for (int j = i; j < static_cast<int>(working.size()); ++j)
            if (working[static_cast<std::size_t>(j)].path == target.path) {
                found = j;
                break;
            }
        if (found < 0) {
            changes_.push_back({DocumentChange::Type::Added, target, -1, i});
            working.insert(working.begin() + i, target);
        } else if (found != i || !sameHeld(working[static_cast<std::size_t>(found)], target)) {
            changes_.push_back({DocumentChange::Type::Modified, target, found, i});
            working.erase(working.begin() + found);
            working.insert(working.begin() + i, target);
        }
    }
    documents_ = std::move(next);
    // A first result that is empty has no changes but still counts as Changed, so the listener can
    // learn that nothing matched.
    return changes_.empty() && hasResult_ ? Outcome::Unchanged : Outcome::Changed;
}

void QueryAssembly::applyChanges(const wire::WireSnapshot& message)
{
    changes_.clear();
    for (const auto& c : message.changes) {
        // Taken anew for each change, because its indexes refer to the list as the changes before
        // it left it.
        const int size = static_cast<int>(documents_.size());
        const auto oldAt = [&] {
            if (c.oldIndex < 0 || c.oldIndex >= size || documents_[static_cast<std::size_t>(c.oldIndex)].path != c.document.path)
                throw wire::DecodeError(QStringLiteral("a change that does not fit the held result"));
        };
        switch (c.type) {
        case DocumentChange::Type::Removed: {
            oldAt();
            HeldDocument gone = documents_[static_cast<std::size_t>(c.oldIndex)];
            documents_.erase(documents_.begin() + c.oldIndex);
            changes_.push_back({c.type, std::move(gone), c.oldIndex, -1});
            break;
        }
        case DocumentChange::Type::Added: {
            // The new index may equal the size, which appends.
            if (c.newIndex < 0 || c.newIndex > size || c.document.kept)
                throw wire::DecodeError(QStringLiteral("an addition that does not fit the held result"));
            HeldDocument held = *heldDocumentOf(c.document, nullptr);
            documents_.insert(documents_.begin() + c.newIndex, held);
            changes_.push_back({c.type, std::move(held), -1, c.newIndex});
            break;
        }
        case DocumentChange::Type::Modified: {
            oldAt();
            if (c.newIndex < 0 || c.newIndex >= size || c.document.kept)
                throw wire::DecodeError(QStringLiteral("a change that does not fit the held result"));
            HeldDocument held = *heldDocumentOf(c.document, nullptr);
            // The new index counts without the moved document: in [A, B, C], moving 0 to 2 first
            // leaves [B, C], then gives [B, C, A]. Hence it must be below the size before the
            // erase.
            documents_.erase(documents_.begin() + c.oldIndex);
            documents_.insert(documents_.begin() + c.newIndex, held);
            changes_.push_back({c.type, std::move(held), c.oldIndex, c.newIndex});
            break;
        }
        }
    }
}

}  // namespace vrex::firestore::remote
