#pragma once

#include <QtGlobal>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace vrex {

// A running listen. Cancelling (or destroying the handle) stops delivery and releases the source.
// Move-only, so exactly one owner decides when listening ends.
class StreamSubscription {
public:
    StreamSubscription() = default;
    explicit StreamSubscription(std::function<void()> cancel)
        : state_(std::make_shared<State>(State{std::move(cancel)}))
    {
    }
    StreamSubscription(StreamSubscription&&) noexcept = default;
    StreamSubscription& operator=(StreamSubscription&& other) noexcept
    {
        if (this != &other) {
            cancel();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    StreamSubscription(const StreamSubscription&) = delete;
    StreamSubscription& operator=(const StreamSubscription&) = delete;
    ~StreamSubscription() { cancel(); }

    void cancel()
    {
        if (!state_) return;
        auto cancel = std::exchange(state_->cancel, nullptr);
        state_.reset();
        if (cancel) cancel();
    }
    bool isActive() const { return state_ && state_->cancel; }

private:
    struct State {
        std::function<void()> cancel;
    };
    std::shared_ptr<State> state_;
};

// Where a source delivers its events. After close() (or an error with cancelOnError) nothing more
// reaches the listener; events after that are dropped, so sources need not track it themselves.
template <typename T>
class StreamSink : public std::enable_shared_from_this<StreamSink<T>> {
public:
    struct Listener {
        std::function<void(const T&)> onData;
        std::function<void(std::exception_ptr)> onError;
        std::function<void()> onDone;
        bool cancelOnError = false;
    };

    explicit StreamSink(Listener listener) : listener_(std::make_shared<Listener>(std::move(listener))) {}

    // Each delivery holds the listener it calls: a callback may cancel its own subscription (or end
    // the stream it feeds), which drops the listener while it still runs.
    void add(const T& value)
    {
        if (closed_) return;
        if (const auto listener = listener_; listener && listener->onData) listener->onData(value);
    }
    void addError(std::exception_ptr error)
    {
        if (closed_) return;
        const auto self = this->shared_from_this();
        const auto listener = listener_;
        const bool ends = listener && listener->cancelOnError;
        if (ends) closed_ = true;
        if (listener && listener->onError) listener->onError(error);
        if (ends) finish();
    }
    void close()
    {
        if (closed_) return;
        const auto self = this->shared_from_this();
        closed_ = true;
        if (const auto listener = listener_; listener && listener->onDone) listener->onDone();
        finish();
    }
    bool isClosed() const { return closed_; }

    // The listener was cancelled: stop delivering without calling onDone.
    void detach()
    {
        closed_ = true;
        listener_.reset();
    }
    // Runs when the sink ends by itself (done or error with cancelOnError), to release the source.
    void onFinish(std::function<void()> release) { release_ = std::move(release); }

private:
    void finish()
    {
        listener_.reset();
        if (auto release = std::exchange(release_, nullptr)) release();
    }

    std::shared_ptr<Listener> listener_;
    std::function<void()> release_;
    bool closed_ = false;
};

// A sequence of events over time: values, errors and an end. A Stream is a recipe: every listen()
// starts the source afresh for that listener (a query listener per listen, for example), while a
// StreamController's stream shares one hot source among all its listeners.
// Events are delivered synchronously on the thread that produces them (always the UI thread here).
template <typename T>
class Stream {
public:
    using value_type = T;
    using Sink = StreamSink<T>;
    using Listener = typename Sink::Listener;
    // Starts producing into the sink; returns what stops it.
    using Source = std::function<std::function<void()>(std::shared_ptr<Sink>)>;

    // The empty stream: ends at once.
    Stream()
        : source_([](std::shared_ptr<Sink> sink) {
              sink->close();
              return std::function<void()>{};
          })
    {
    }
    explicit Stream(Source source) : source_(std::move(source)) {}

    static Stream fromSource(Source source) { return Stream(std::move(source)); }

    static Stream value(T v)
    {
        return Stream([v = std::move(v)](std::shared_ptr<Sink> sink) {
            sink->add(v);
            sink->close();
            return std::function<void()>{};
        });
    }

    static Stream fromList(std::vector<T> values)
    {
        return Stream([values = std::move(values)](std::shared_ptr<Sink> sink) {
            for (const T& v : values) {
                if (sink->isClosed()) break;
                sink->add(v);
            }
            sink->close();
            return std::function<void()>{};
        });
    }

    static Stream error(std::exception_ptr e)
    {
        return Stream([e](std::shared_ptr<Sink> sink) {
            sink->addError(e);
            sink->close();
            return std::function<void()>{};
        });
    }

    // A stream that never emits and never ends.
    static Stream never()
    {
        return Stream([](std::shared_ptr<Sink>) { return std::function<void()>{}; });
    }

    StreamSubscription listen(std::function<void(const T&)> onData,
                              std::function<void(std::exception_ptr)> onError = {},
                              std::function<void()> onDone = {}, bool cancelOnError = false) const
    {
        return listen(Listener{std::move(onData), std::move(onError), std::move(onDone), cancelOnError});
    }

    StreamSubscription listen(Listener listener) const
    {
        auto sink = std::make_shared<Sink>(std::move(listener));
        auto stop = std::make_shared<std::function<void()>>();
        // The sink keeps this for when it ends by itself; capturing the sink here would make it
        // keep itself alive for ever.
        auto release = [stop] {
            if (auto s = std::exchange(*stop, nullptr)) s();
        };
        sink->onFinish(release);
        *stop = source_(sink);
        // The source may have ended synchronously; then there is nothing left to stop.
        if (sink->isClosed()) {
            release();
            return StreamSubscription();
        }
        // The source holds the sink while it may still deliver; the subscription only reaches it.
        std::weak_ptr<Sink> weakSink = sink;
        return StreamSubscription([weakSink, release] {
            if (const auto s = weakSink.lock()) s->detach();
            release();
        });
    }

    template <typename F, typename U = std::invoke_result_t<F, const T&>>
    Stream<U> map(F transform) const
    {
        Stream self = *this;
        return Stream<U>([self, transform](std::shared_ptr<StreamSink<U>> sink) {
            return forward(self, sink, [sink, transform](const T& v) { sink->add(transform(v)); });
        });
    }

    Stream where(std::function<bool(const T&)> keep) const
    {
        Stream self = *this;
        return Stream([self, keep](std::shared_ptr<Sink> sink) {
            return forward(self, sink, [sink, keep](const T& v) {
                if (keep(v)) sink->add(v);
            });
        });
    }

    // Drops an event equal to the one before it.
    Stream distinct() const
    {
        Stream self = *this;
        return Stream([self](std::shared_ptr<Sink> sink) {
            auto last = std::make_shared<std::optional<T>>();
            return forward(self, sink, [sink, last](const T& v) {
                if (*last && **last == v) return;
                *last = v;
                sink->add(v);
            });
        });
    }

    // Errors become values (or are dropped when the handler returns none).
    Stream handleError(std::function<std::optional<T>(std::exception_ptr)> handler) const
    {
        Stream self = *this;
        return Stream([self, handler](std::shared_ptr<Sink> sink) {
            auto sub = std::make_shared<StreamSubscription>(self.listen(
                [sink](const T& v) { sink->add(v); },
                [sink, handler](std::exception_ptr e) {
                    if (auto v = handler(e)) sink->add(*v);
                },
                [sink] { sink->close(); }));
            return std::function<void()>([sub] { sub->cancel(); });
        });
    }

    // Starts with this value, then the stream's own events.
    Stream startWith(T first) const
    {
        Stream self = *this;
        return Stream([self, first](std::shared_ptr<Sink> sink) {
            sink->add(first);
            if (sink->isClosed()) return std::function<void()>{};
            return forward(self, sink, [sink](const T& v) { sink->add(v); });
        });
    }

private:
    template <typename U, typename OnData>
    static std::function<void()> forward(const Stream& from, std::shared_ptr<StreamSink<U>> sink, OnData onData)
    {
        auto sub = std::make_shared<StreamSubscription>(
            from.listen(std::move(onData), [sink](std::exception_ptr e) { sink->addError(e); },
                        [sink] { sink->close(); }));
        return [sub] { sub->cancel(); };
    }

    template <typename>
    friend class Stream;

    Source source_;
};

// A hot stream that several listeners share: what is added reaches every current listener, in the
// order they started listening. Listeners added or cancelled while an event is delivered take effect
// for the next event. onListen runs when the first listener arrives, onCancel when the last leaves.
template <typename T>
class StreamController {
public:
    StreamController() : state_(std::make_shared<State>()) {}

    Stream<T> stream() const
    {
        std::weak_ptr<State> weak = state_;
        return Stream<T>([weak](std::shared_ptr<StreamSink<T>> sink) -> std::function<void()> {
            auto state = weak.lock();
            if (!state || state->closed) {
                sink->close();
                return {};
            }
            const quint64 id = state->nextId++;
            state->sinks.push_back({id, sink});
            if (state->sinks.size() == 1 && state->onListen) state->onListen();
            return [weak, id] {
                auto s = weak.lock();
                if (!s) return;
                auto& sinks = s->sinks;
                const auto before = sinks.size();
                sinks.erase(std::remove_if(sinks.begin(), sinks.end(), [id](const Entry& e) { return e.id == id; }),
                            sinks.end());
                if (before != sinks.size() && sinks.empty() && s->onCancel) s->onCancel();
            };
        });
    }

    void add(const T& value)
    {
        for (const auto& sink : snapshot()) sink->add(value);
    }
    void addError(std::exception_ptr error)
    {
        for (const auto& sink : snapshot()) sink->addError(error);
    }
    // Ends every listener; later listeners end at once.
    void close()
    {
        if (state_->closed) return;
        state_->closed = true;
        auto sinks = snapshot();
        state_->sinks.clear();
        for (const auto& sink : sinks) sink->close();
    }

    bool hasListener() const { return !state_->sinks.empty(); }
    bool isClosed() const { return state_->closed; }
    void setOnListen(std::function<void()> f) { state_->onListen = std::move(f); }
    void setOnCancel(std::function<void()> f) { state_->onCancel = std::move(f); }

private:
    struct Entry {
        quint64 id;
        std::shared_ptr<StreamSink<T>> sink;
    };
    struct State {
        std::vector<Entry> sinks;
        quint64 nextId = 0;
        bool closed = false;
        std::function<void()> onListen;
        std::function<void()> onCancel;
    };

    std::vector<std::shared_ptr<StreamSink<T>>> snapshot() const
    {
        std::vector<std::shared_ptr<StreamSink<T>>> copy;
        copy.reserve(state_->sinks.size());
        for (const auto& e : state_->sinks) copy.push_back(e.sink);
        return copy;
    }

    std::shared_ptr<State> state_;
};

// The latest value of each stream, once every stream has delivered one; ends when all have ended.
// An error of any stream is passed on.
template <typename T>
Stream<std::vector<T>> combineLatest(std::vector<Stream<T>> streams)
{
    return Stream<std::vector<T>>([streams](std::shared_ptr<StreamSink<std::vector<T>>> sink) -> std::function<void()> {
        if (streams.empty()) {
            sink->add({});
            sink->close();
            return {};
        }
        struct Shared {
            std::vector<std::optional<T>> latest;
            std::size_t open = 0;
            std::vector<StreamSubscription> subs;
        };
        auto shared = std::make_shared<Shared>();
        shared->latest.resize(streams.size());
        shared->open = streams.size();
        std::weak_ptr<Shared> weak = shared;
        for (std::size_t i = 0; i < streams.size(); ++i) {
            shared->subs.push_back(streams[i].listen(
                [weak, sink, i](const T& v) {
                    auto s = weak.lock();
                    if (!s) return;
                    s->latest[i] = v;
                    for (const auto& item : s->latest) {
                        if (!item) return;
                    }
                    std::vector<T> values;
                    values.reserve(s->latest.size());
                    for (const auto& item : s->latest) values.push_back(*item);
                    sink->add(values);
                },
                [sink](std::exception_ptr e) { sink->addError(e); },
                [weak, sink] {
                    auto s = weak.lock();
                    if (s && --s->open == 0) sink->close();
                }));
        }
        return [shared] { shared->subs.clear(); };
    });
}

}  // namespace vrex
