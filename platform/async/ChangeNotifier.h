#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vrex {

namespace detail {

struct ChangeListenerEntry {
    std::function<void()> callback;
    bool active = true;
};

struct ChangeNotifierState {
    std::vector<std::shared_ptr<ChangeListenerEntry>> entries;
    int notifying = 0;
    bool disposed = false;

    void dropInactive()
    {
        std::erase_if(entries, [](const auto& e) { return !e->active; });
    }
    void remove(const std::shared_ptr<ChangeListenerEntry>& entry)
    {
        entry->active = false;
        // While a notification walks the list, entries are only marked; the walk compacts afterwards.
        if (notifying == 0) dropInactive();
    }
};

}  // namespace detail

// One registered listener. remove() (or destroying the handle) stops further calls; it is safe to
// use after the notifier itself is gone. Move-only, so exactly one owner decides when listening ends.
class [[nodiscard]] ListenerHandle {
public:
    ListenerHandle() = default;
    ListenerHandle(std::weak_ptr<detail::ChangeNotifierState> state,
                   std::shared_ptr<detail::ChangeListenerEntry> entry)
        : state_(std::move(state)), entry_(std::move(entry))
    {
    }
    ListenerHandle(ListenerHandle&&) noexcept = default;
    ListenerHandle& operator=(ListenerHandle&& other) noexcept
    {
        if (this != &other) {
            remove();
            state_ = std::move(other.state_);
            entry_ = std::move(other.entry_);
        }
        return *this;
    }
    ListenerHandle(const ListenerHandle&) = delete;
    ListenerHandle& operator=(const ListenerHandle&) = delete;
    ~ListenerHandle() { remove(); }

    void remove()
    {
        if (!entry_) return;
        if (auto state = state_.lock()) {
            state->remove(entry_);
        } else {
            entry_->active = false;
        }
        entry_.reset();
        state_.reset();
    }
    bool isActive() const { return entry_ && entry_->active && !state_.expired(); }

private:
    std::weak_ptr<detail::ChangeNotifierState> state_;
    std::shared_ptr<detail::ChangeListenerEntry> entry_;
};

// The one listenable type of the app: something that says "I changed" to its listeners, which then
// read what they need. Listeners run synchronously, in the order they were added.
//
// Re-entrancy: a listener added during a notification is first called by the next notification; a
// listener removed during a notification is not called any more, even later in the same one; a
// listener may notify again (the nested notification runs to its end first) or destroy the notifier.
// A listener that throws does not stop the others; the first exception is rethrown at the end.
class ChangeNotifier {
public:
    ChangeNotifier() : state_(std::make_shared<detail::ChangeNotifierState>()) {}
    virtual ~ChangeNotifier() = default;
    ChangeNotifier(const ChangeNotifier&) = delete;
    ChangeNotifier& operator=(const ChangeNotifier&) = delete;

    ListenerHandle addListener(std::function<void()> listener)
    {
        auto entry = std::make_shared<detail::ChangeListenerEntry>(detail::ChangeListenerEntry{std::move(listener)});
        if (state_->disposed) entry->active = false;
        else state_->entries.push_back(entry);
        return ListenerHandle(state_, entry);
    }
    void removeListener(ListenerHandle& handle) { handle.remove(); }

    void notifyListeners()
    {
        // Keep the state alive even when a listener destroys this notifier.
        const std::shared_ptr<detail::ChangeNotifierState> state = state_;
        if (state->disposed) return;
        const auto snapshot = state->entries;
        std::exception_ptr firstError;
        ++state->notifying;
        for (const auto& entry : snapshot) {
            if (!entry->active) continue;
            try {
                entry->callback();
            } catch (...) {
                if (!firstError) firstError = std::current_exception();
            }
        }
        if (--state->notifying == 0) state->dropInactive();
        if (firstError) std::rethrow_exception(firstError);
    }

    bool hasListeners() const
    {
        for (const auto& e : state_->entries) {
            if (e->active) return true;
        }
        return false;
    }

    // Drops every listener; later notifications and registrations do nothing.
    void dispose()
    {
        state_->disposed = true;
        for (const auto& e : state_->entries) e->active = false;
        if (state_->notifying == 0) state_->entries.clear();
    }
    bool isDisposed() const { return state_->disposed; }

private:
    std::shared_ptr<detail::ChangeNotifierState> state_;
};

// A ChangeNotifier holding one value; setting a different value notifies.
template <typename T>
class ValueNotifier : public ChangeNotifier {
public:
    explicit ValueNotifier(T initial) : value_(std::move(initial)) {}

    const T& value() const { return value_; }
    void setValue(T value)
    {
        if (value_ == value) return;
        value_ = std::move(value);
        notifyListeners();
    }

private:
    T value_;
};

}  // namespace vrex
