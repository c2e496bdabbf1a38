#pragma once

#include <any>
#include <functional>

namespace vrex::providers {

// A replacement given to a container at creation: for a whole provider or family
// (provider.overrideWith / overrideWithValue) or for one family member
// (family(key).overrideWithValue). Made only by the providers' own override functions.
class Override {
public:
    // target: the provider or family; body: what replaces its body (the provider kind knows the type);
    // matchesKey: null for a whole provider or family, else whether a member's key is the overridden one.
    Override(const void* target, std::any body, std::function<bool(const void* key)> matchesKey = {})
        : target_(target), body_(std::move(body)), matchesKey_(std::move(matchesKey))
    {
    }

    const void* target() const { return target_; }
    const std::any& body() const { return body_; }
    bool isForMember() const { return static_cast<bool>(matchesKey_); }
    bool matches(const void* key) const { return !matchesKey_ || matchesKey_(key); }

private:
    const void* target_;
    std::any body_;
    std::function<bool(const void*)> matchesKey_;
};

}  // namespace vrex::providers
