#pragma once

#include <functional>
#include <memory>

namespace vrex::providers {
class ProviderContainer;
}

namespace vrex {

// The training page's hold on the host's picture-in-picture changes: each change (null read as
// false) reaches the page first, then pipModeProvider of the page's session, which the shell reads
// to hide its tab bar. Made when the page starts; it replaces any earlier receiver, and when the page
// goes the flag is set back to false and later changes are dropped. UI thread only.
class TrainingPipLink {
public:
    TrainingPipLink(providers::ProviderContainer& container, std::function<void(bool active)> onChange);
    ~TrainingPipLink();
    TrainingPipLink(const TrainingPipLink&) = delete;
    TrainingPipLink& operator=(const TrainingPipLink&) = delete;

    bool active() const { return *active_; }

private:
    std::weak_ptr<providers::ProviderContainer> container_;
    std::shared_ptr<bool> active_ = std::make_shared<bool>(false);
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vrex
