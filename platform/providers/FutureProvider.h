#pragma once

#include "platform/providers/AsyncElement.h"
#include "platform/providers/ProviderHandle.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <tuple>

namespace vrex::providers {

template <typename T>
class FutureElement final : public AsyncElement<T> {
public:
    using Body = std::function<QCoro::Task<T>(Ref&)>;

    FutureElement(ProviderContainer& container, QString name, bool autoDispose, std::shared_ptr<const Body> body)
        : AsyncElement<T>(container, std::move(name), autoDispose), body_(std::move(body))
    {
    }

protected:
    void buildState(const std::shared_ptr<Ref>& ref) override
    {
        this->setBuilt(this->startLoading());
        const quint64 generation = this->generation();
        auto self = std::static_pointer_cast<FutureElement>(this->shared_from_this());
        try {
            QCoro::Task<T> task = (*body_)(*ref);
            detail::settleWhenDone<T>(std::weak_ptr<AsyncElement<T>>(self), generation, {ref, body_}, std::move(task));
        } catch (...) {
            this->settle(generation, AsyncValue<T>::error(std::current_exception()));
        }
    }

private:
    std::shared_ptr<const Body> body_;
};

// A value from a coroutine, as AsyncValue<T>: loading until it returns, then data, or error when
// it throws. A body that finishes without suspending gives data at once.
template <typename T>
struct FutureKind {
    using State = AsyncValue<T>;
    using Element = FutureElement<T>;
    using Bound = typename Element::Body;
    template <typename... Args>
    using Body = std::function<QCoro::Task<T>(Ref&, const Args&...)>;
    static constexpr bool hasNotifier = false;
    static constexpr bool isAsync = true;
    static constexpr bool hasDefaultBody = false;

    template <typename... Args>
    static Bound bind(Body<Args...> body, std::tuple<Args...> key)
    {
        return [body = std::move(body), key = std::move(key)](Ref& ref) {
            return std::apply([&](const auto&... args) { return body(ref, args...); }, key);
        };
    }
    static Bound valueBound(T value)
    {
        // co_return of a copy: QCoro moves from an lvalue given to co_return.
        return [value = std::move(value)](Ref&) -> QCoro::Task<T> { co_return T(value); };
    }
};

// inline const auto wallByIdProvider = FutureProviderFamily<std::optional<WallEntity>, QString>(
//     "wallByIdProvider", [](Ref& ref, const QString& wallId) -> QCoro::Task<std::optional<WallEntity>> {
//         co_return co_await ref.read(wallRepositoryProvider)->getById(wallId);
//     });
template <typename T>
using FutureProvider = BasicProvider<FutureKind<T>>;
template <typename T, typename... Args>
using FutureProviderFamily = BasicFamily<FutureKind<T>, Args...>;

}  // namespace vrex::providers
