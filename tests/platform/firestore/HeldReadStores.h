#pragma once

#include "platform/firestore/embedded/EmbeddedBackend.h"

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace vrex::firestore::testing {

// Read stores that read at once but hand their answers back only when let go: an answer read
// before a commit then arrives after the commit's acknowledgement, as a busy machine may have it.
class HeldReadStores final : public embedded::ReadStores {
public:
    explicit HeldReadStores(std::shared_ptr<embedded::ReadStores> stores) : stores_(std::move(stores)) {}

    void post(std::function<void(embedded::DocumentStore&)> job, std::function<void(std::exception_ptr)> done) override
    {
        ++posts_;
        stores_->post(std::move(job), [this, done = std::move(done)](std::exception_ptr failure) {
            std::unique_lock lock(mutex_);
            if (!holding_) {
                lock.unlock();
                done(failure);
                return;
            }
            held_.emplace_back(done, failure);
        });
    }

    void hold()
    {
        std::lock_guard lock(mutex_);
        holding_ = true;
    }
    // Reads handed to the stores so far.
    std::size_t postCount() const { return posts_.load(); }
    std::size_t heldCount()
    {
        std::lock_guard lock(mutex_);
        return held_.size();
    }
    void letGo()
    {
        std::vector<std::pair<std::function<void(std::exception_ptr)>, std::exception_ptr>> held;
        {
            std::lock_guard lock(mutex_);
            holding_ = false;
            held.swap(held_);
        }
        for (auto& [done, failure] : held) done(failure);
    }

private:
    std::shared_ptr<embedded::ReadStores> stores_;
    std::mutex mutex_;
    bool holding_ = false;
    std::atomic<std::size_t> posts_{0};
    std::vector<std::pair<std::function<void(std::exception_ptr)>, std::exception_ptr>> held_;
};

}  // namespace vrex::firestore::testing
