#include "platform/firestore/embedded/HeldDocuments.h"

#include "platform/firestore/embedded/DecodedCache.h"

namespace vrex::firestore::embedded {

namespace {

// What an entry costs beyond its path, bytes and decoded data: the nodes of the table and the list.
constexpr std::int64_t kHeldEntryOverhead = 192;

}  // namespace

HeldDocuments::HeldDocuments(std::int64_t budgetBytes) : budgetBytes_(budgetBytes) {}

HeldDocuments::ReadTicket HeldDocuments::beforeRead() const
{
    const std::lock_guard lock(mutex_);
    readsBegun_ = true;
    return sequence_;
}

std::int64_t HeldDocuments::costOf(const Held& held)
{
    std::int64_t bytes = kHeldEntryOverhead + 2 * held.path.size() + held.encoded.size();
    // The decoded data stays alive as long as it is held here, whatever the store's cache does.
    if (held.document && held.document->data) bytes += decodedSize(*held.document->data) + 2 * held.document->path.size();
    return bytes;
}

bool HeldDocuments::keep(ReadTicket ticket, const QString& path, std::optional<StoredDocument> document, QByteArray encoded)
{
    auto held = std::make_shared<Held>(Held{path, std::move(document), std::move(encoded)});
    const std::int64_t cost = costOf(*held);
    const std::lock_guard lock(mutex_);
    if (!open_ || ticket < floor_) return false;
    if (const auto touched = touchedAt_.constFind(path); touched != touchedAt_.cend() && *touched > ticket) return false;
    if (cost > budgetBytes_) return false;
    if (const auto found = byPath_.find(path); found != byPath_.end()) {
        // Two reads since the last change of the document: the newer version stands.
        const Held& kept = *(*found)->held;
        if (kept.document && held->document && kept.document->version > held->document->version) return true;
        eraseLocked(*found);
    }
    while (usedBytes_ + cost > budgetBytes_ && !recency_.empty()) eraseLocked(std::prev(recency_.end()));
    recency_.push_front(Entry{std::move(held), cost});
    byPath_.insert(path, recency_.begin());
    usedBytes_ += cost;
    return true;
}

std::shared_ptr<const HeldDocuments::Held> HeldDocuments::find(const QString& path)
{
    const std::lock_guard lock(mutex_);
    const auto found = byPath_.constFind(path);
    if (found == byPath_.cend()) return nullptr;
    recency_.splice(recency_.begin(), recency_, *found);
    return (*found)->held;
}

void HeldDocuments::forget(const std::vector<QString>& paths)
{
    if (paths.empty()) return;
    const std::lock_guard lock(mutex_);
    ++sequence_;
    // No read ever began (a backend no server reads through, an app's cache): nothing to refuse.
    if (!readsBegun_) return;
    for (const QString& path : paths) {
        touchedAt_.insert(path, sequence_);
        if (const auto found = byPath_.find(path); found != byPath_.end()) eraseLocked(*found);
    }
    if (touchedAt_.size() > kMaxTouched) raiseFloorLocked();
}

void HeldDocuments::raiseFloorLocked()
{
    // Every read begun before now may have found a document a forgotten path had before.
    touchedAt_.clear();
    floor_ = sequence_;
}

void HeldDocuments::close()
{
    const std::lock_guard lock(mutex_);
    open_ = false;
    ++sequence_;
    raiseFloorLocked();
    byPath_.clear();
    recency_.clear();
    usedBytes_ = 0;
}

void HeldDocuments::open()
{
    const std::lock_guard lock(mutex_);
    if (open_) return;
    open_ = true;
    ++sequence_;
    raiseFloorLocked();
}

bool HeldDocuments::isOpen() const
{
    const std::lock_guard lock(mutex_);
    return open_;
}

std::int64_t HeldDocuments::usedBytes() const
{
    const std::lock_guard lock(mutex_);
    return usedBytes_;
}

std::size_t HeldDocuments::size() const
{
    const std::lock_guard lock(mutex_);
    return recency_.size();
}

void HeldDocuments::eraseLocked(Recency::iterator entry)
{
    usedBytes_ -= entry->cost;
    byPath_.remove(entry->held->path);
    recency_.erase(entry);
}

}  // namespace vrex::firestore::embedded
