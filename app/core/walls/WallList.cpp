/*
 * Copies walls into shared records or adopts existing ones, and copies them back out on request.
 */
#include "core/walls/WallList.h"

namespace vrex {

WallList::WallList(const std::vector<WallEntity>& walls)
{
    records_.reserve(walls.size());
    for (const WallEntity& wall : walls) records_.push_back(std::make_shared<const WallEntity>(wall));
}

// No pointer may be null: element access dereferences records unchecked.
WallList WallList::ofRecords(std::vector<Record> records)
{
    WallList list;
    list.records_ = std::move(records);
    return list;
}

std::vector<WallEntity> WallList::toVector() const
{
    return std::vector<WallEntity>(begin(), end());
}

bool operator==(const WallList& a, const WallList& b)
{
    if (a.records_.size() != b.records_.size()) return false;
    for (std::size_t i = 0; i < a.records_.size(); ++i) {
        // Fields are compared only when pointers differ, so lists sharing records compare quickly.
        if (a.records_[i] != b.records_[i] && *a.records_[i] != *b.records_[i]) return false;
    }
    return true;
}

}  // namespace vrex
