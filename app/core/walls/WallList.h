#pragma once

// A list of walls whose records are immutable and shared: the lists made from one another (the
// indoor and outdoor lists merged, the walls a person may see, a screen's sections) hold each
// record once, however many of them hold it. It reads as a std::vector<WallEntity> does; a changed
// wall is a new record in a new list.
#include "core/walls/WallEntity.h"

#include <cstddef>
#include <compare>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

namespace vrex {

class WallList {
public:
    using Record = std::shared_ptr<const WallEntity>;
    using value_type = WallEntity;
    using size_type = std::size_t;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = WallEntity;
        using difference_type = std::ptrdiff_t;
        using pointer = const WallEntity*;
        using reference = const WallEntity&;

        const_iterator() = default;
        explicit const_iterator(std::vector<Record>::const_iterator at) : at_(at) {}
        reference operator*() const { return **at_; }
        pointer operator->() const { return at_->get(); }
        reference operator[](difference_type n) const { return *at_[n]; }
        const_iterator& operator++()
        {
            ++at_;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++at_;
            return before;
        }
        const_iterator& operator--()
        {
            --at_;
            return *this;
        }
        const_iterator operator--(int)
        {
            const_iterator before = *this;
            --at_;
            return before;
        }
        const_iterator& operator+=(difference_type n)
        {
            at_ += n;
            return *this;
        }
        const_iterator& operator-=(difference_type n)
        {
            at_ -= n;
            return *this;
        }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.at_ - b.at_; }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.at_ == b.at_; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.at_ <=> b.at_; }
        // The shared record it points at.
        const Record& record() const { return *at_; }

    private:
        std::vector<Record>::const_iterator at_;
    };
    using iterator = const_iterator;

    WallList() = default;
    // Each wall becomes a record of its own.
    WallList(const std::vector<WallEntity>& walls);  // NOLINT: a plain list reads as one
    WallList(std::initializer_list<WallEntity> walls) : WallList(std::vector<WallEntity>(walls)) {}
    static WallList ofRecords(std::vector<Record> records);

    const_iterator begin() const { return const_iterator(records_.begin()); }
    const_iterator end() const { return const_iterator(records_.end()); }
    size_type size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    const WallEntity& operator[](size_type index) const { return *records_[index]; }
    const WallEntity& front() const { return *records_.front(); }
    const WallEntity& back() const { return *records_.back(); }

    const std::vector<Record>& records() const { return records_; }
    // A copy of the walls, for code that keeps a list of its own.
    std::vector<WallEntity> toVector() const;

    // Equal walls in the same order (a shared record is equal without a look inside).
    friend bool operator==(const WallList& a, const WallList& b);

private:
    std::vector<Record> records_;
};

}  // namespace vrex
