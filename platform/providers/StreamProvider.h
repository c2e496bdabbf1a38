#pragma once

#include "platform/async/Stream.h"
#include "platform/providers/AsyncElement.h"
#include "platform/providers/ProviderHandle.h"

#include <functional>
#include <memory>
#include <tuple>

namespace vrex::providers {

template <typename T>
class StreamElement final : public AsyncElement<T> {
public:
    using Body = std::function<Stream<T>(Ref&)>;

    StreamElement(ProviderContainer& container, QString name, bool autoDispose, std::shared_ptr<const Body> body)
        : AsyncElement<T>(container, std::move(name), autoDispose), body_(std::move(body))
    {
    }

protected:
    void buildState(const std::shared_ptr<Ref>& ref) override
    {
        this->setBuilt(this->startLoading());
        const quint64 generation = this->generation();
        std::weak_ptr<StreamElement> weak = std::static_pointer_cast<StreamElement>(this->shared_from_this());
        try {
            const Stream<T> stream = (*body_)(*ref);
            subscription_ = stream.listen(
                [weak, generation](const T& value) {
                    if (auto self = weak.lock()) self->settle(generation, AsyncValue<T>::data(value));
                },
                [weak, generation](std::exception_ptr error) {
                    if (auto self = weak.lock()) self->settle(generation, AsyncValue<T>::error(error));
                },
                [weak, generation] {
                    if (auto self = weak.lock()) self->streamEnded(generation);
                });
        } catch (...) {
            this->settle(generation, AsyncValue<T>::error(std::current_exception()));
        }
    }
    void stopBuild() override { subscription_.cancel(); }

private:
    std::shared_ptr<const Body> body_;
    StreamSubscription subscription_;
};

// The latest event of a stream, as AsyncValue<T>: loading until the first event, then data;
// a stream error becomes an error state that keeps the last value, and later events recover.
// The stream is listened to while the provider lives and cancelled when it rebuilds or ends.
template <typename T>
struct StreamKind {
    using State = AsyncValue<T>;
    using Element = StreamElement<T>;
    using Bound = typename Element::Body;
    template <typename... Args>
    using Body = std::function<Stream<T>(Ref&, const Args&...)>;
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
        return [value = std::move(value)](Ref&) { return Stream<T>::value(value); };
    }
};

// inline const auto userByIdProvider = StreamProviderFamily<std::optional<AppUser>, QString>(
//     "userByIdProvider", AutoDispose, [](Ref& ref, const QString& uid) {
//         return ref.watch(userRepositoryProvider)->watchUser(uid);
//     });
template <typename T>
using StreamProvider = BasicProvider<StreamKind<T>>;
template <typename T, typename... Args>
using StreamProviderFamily = BasicFamily<StreamKind<T>, Args...>;

}  // namespace vrex::providers
