#pragma once

#include "platform/async/Completer.h"
#include "platform/async/Stream.h"

#include <stdexcept>

namespace vrex {

// The stream ended before it delivered what was awaited.
class NoElement : public std::runtime_error {
public:
    NoElement() : std::runtime_error("the stream ended without a value") {}
};

// The first event of the stream: its value, or its error rethrown; stops listening afterwards.
template <typename T>
QCoro::Task<T> firstOf(Stream<T> stream)
{
    Completer<T> completer;
    auto subscription = std::make_shared<StreamSubscription>();
    *subscription = stream.listen([completer](const T& v) { completer.complete(v); },
                                  [completer](std::exception_ptr e) { completer.completeError(e); },
                                  [completer] { completer.completeError(std::make_exception_ptr(NoElement())); },
                                  true);
    // Keep listening only until the result is in; the cancel runs once the value has been awaited.
    struct Cancel {
        std::shared_ptr<StreamSubscription> s;
        ~Cancel() { s->cancel(); }
    } cancel{subscription};
    co_return co_await completer.future();
}

}  // namespace vrex
