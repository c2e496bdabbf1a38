#pragma once

#include "platform/providers/Equality.h"

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace vrex::providers {

// The state of an asynchronous value: loading, data or error. While it reloads or after an error
// it keeps the last value it had, so a screen can go on showing it.
//
// - loading: no result yet for the current computation; hasValue() tells whether an older one is
//   kept. isRefreshing(): reloading because someone invalidated or refreshed it; isReloading():
//   because a value it watches changed.
// - data: the current computation's value.
// - error: the current computation failed; hasValue() tells whether an older value is kept.
//
// The value is held immutable and shared: copies of a state (the element's, a screen's, the one a
// future hands out) refer to one value, so a list of thousands of records is stored once.
template <typename T>
class AsyncValue {
public:
    using value_type = T;
    enum class Kind { Loading, Data, Error };

    static AsyncValue loading() { return AsyncValue(Kind::Loading); }
    static AsyncValue data(T value)
    {
        AsyncValue v(Kind::Data);
        v.value_ = std::make_shared<const T>(std::move(value));
        return v;
    }
    static AsyncValue error(std::exception_ptr error)
    {
        AsyncValue v(Kind::Error);
        v.error_ = std::move(error);
        return v;
    }

    Kind kind() const { return kind_; }
    bool isLoading() const { return kind_ == Kind::Loading; }
    bool hasValue() const { return value_ != nullptr; }
    bool hasError() const { return kind_ == Kind::Error; }
    bool isRefreshing() const { return isLoading() && refreshing_; }
    bool isReloading() const { return isLoading() && hasValue() && !refreshing_; }

    // The value, also the one kept while loading or after an error; nullptr when there is none.
    const T* valueOrNull() const { return value_.get(); }
    const T* operator->() const { return valueOrNull(); }
    // The value as the state holds it, for a holder that keeps it beyond this state without a copy.
    std::shared_ptr<const T> sharedValue() const { return value_; }
    // The value; rethrows the error, or throws std::logic_error while loading without a value.
    const T& requireValue() const
    {
        if (kind_ == Kind::Error) std::rethrow_exception(error_);
        if (!value_) throw std::logic_error("the asynchronous value is still loading");
        return *value_;
    }
    T valueOr(T fallback) const { return value_ ? *value_ : std::move(fallback); }
    std::exception_ptr error() const { return error_; }

    // Calls one of the three, by the rules screens need: a refresh (invalidate) that still has a
    // value shows the data; a reload after a watched change and a first load show loading; an
    // error shows the error.
    template <typename OnData, typename OnError, typename OnLoading>
    auto when(OnData&& onData, OnError&& onError, OnLoading&& onLoading) const
    {
        if (kind_ == Kind::Loading && !(refreshing_ && value_)) return onLoading();
        if (kind_ == Kind::Error) return onError(error_);
        if (value_) return onData(*value_);
        return onLoading();
    }

    // The same state with the value transformed.
    template <typename F, typename U = std::decay_t<std::invoke_result_t<F, const T&>>>
    AsyncValue<U> whenData(F&& transform) const
    {
        AsyncValue<U> out = kind_ == Kind::Data    ? AsyncValue<U>::data(transform(*value_))
                            : kind_ == Kind::Error ? AsyncValue<U>::error(error_)
                                                   : AsyncValue<U>::loading();
        if (kind_ != Kind::Data && value_) out = out.withPrevious(AsyncValue<U>::data(transform(*value_)), refreshing_);
        return out;
    }

    // This loading or error state, keeping the value of previous (if it has one).
    AsyncValue withPrevious(const AsyncValue& previous, bool refreshing = false) const
    {
        if (kind_ == Kind::Data) return *this;
        AsyncValue v = *this;
        if (!v.value_ && previous.value_) v.value_ = previous.value_;
        v.refreshing_ = kind_ == Kind::Loading && refreshing;
        return v;
    }

    friend bool operator==(const AsyncValue& a, const AsyncValue& b)
    {
        if (a.kind_ != b.kind_ || a.refreshing_ != b.refreshing_ || a.error_ != b.error_) return false;
        if ((a.value_ == nullptr) != (b.value_ == nullptr)) return false;
        return a.value_ == b.value_ || sameValue(*a.value_, *b.value_);
    }

private:
    explicit AsyncValue(Kind kind) : kind_(kind) {}

    template <typename>
    friend class AsyncValue;

    Kind kind_;
    std::shared_ptr<const T> value_;
    std::exception_ptr error_;
    bool refreshing_ = false;
};

}  // namespace vrex::providers
