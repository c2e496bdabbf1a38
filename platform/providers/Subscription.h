#pragma once

#include <QtGlobal>

#include <exception>
#include <functional>
#include <memory>

namespace vrex::providers {

class ElementBase;

// How a listen behaves.
struct ListenOptions {
    // Call the listener at once with the current value (previous: none).
    bool fireImmediately = false;
    // Called when the provider fails (a plain provider or notifier whose build threw). Without it
    // the failure is logged.
    std::function<void(std::exception_ptr)> onError;
};

// One listener registered on a provider (the part that does not depend on the value type).
struct ListenerRecordBase {
    virtual ~ListenerRecordBase() = default;
    bool active = true;
    // Listeners keep an auto-dispose provider alive; a notifier listening to itself does not.
    bool keepsAlive = true;
    // Changes numbered up to this happened before the listener arrived and are not delivered to it.
    quint64 sinceChange = 0;
};

// A listen that its owner may close early; it does not close by itself. Provider code gets one
// from ref.listen (closed anyway when the provider rebuilds or is disposed).
class ListenHandle {
public:
    ListenHandle() = default;
    ListenHandle(std::weak_ptr<ElementBase> element, std::weak_ptr<ListenerRecordBase> record)
        : element_(std::move(element)), record_(std::move(record))
    {
    }

    void close();
    bool isOpen() const
    {
        auto record = record_.lock();
        return record && record->active && !element_.expired();
    }

private:
    std::weak_ptr<ElementBase> element_;
    std::weak_ptr<ListenerRecordBase> record_;
};

// A listen owned by the code outside providers that started it: closing or destroying it stops
// the listener and releases the provider. Move-only, like StreamSubscription.
class [[nodiscard]] ProviderSubscription {
public:
    ProviderSubscription() = default;
    explicit ProviderSubscription(ListenHandle handle) : handle_(std::move(handle)) {}
    ProviderSubscription(ProviderSubscription&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    ProviderSubscription& operator=(ProviderSubscription&& other) noexcept
    {
        if (this != &other) {
            close();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ProviderSubscription(const ProviderSubscription&) = delete;
    ProviderSubscription& operator=(const ProviderSubscription&) = delete;
    ~ProviderSubscription() { close(); }

    void close() { std::exchange(handle_, {}).close(); }
    bool isOpen() const { return handle_.isOpen(); }

private:
    ListenHandle handle_;
};

// Keeps an auto-dispose provider alive until closed (or until the provider rebuilds). Copies share
// the link.
class KeepAliveLink {
public:
    KeepAliveLink() = default;
    KeepAliveLink(std::weak_ptr<ElementBase> element, quint64 generation)
        : element_(std::move(element)), generation_(generation), open_(std::make_shared<bool>(true))
    {
    }
    void close();

private:
    std::weak_ptr<ElementBase> element_;
    quint64 generation_ = 0;
    std::shared_ptr<bool> open_;
};

}  // namespace vrex::providers
