#pragma once

#include "platform/async/Stream.h"

#include <memory>
#include <vector>

namespace vrex {

// One live list from two: the primary's items followed by the secondary's, for things that live in
// an indoor and an outdoor collection and are shown together. Emits once the primary has delivered
// a list and the secondary has answered, then after every list of either. An error of the secondary
// counts as an answer and keeps its last list (at first none), so it never hides the primary's
// items; an error of the primary is passed on and a later primary list merges again. The end of
// either input is not passed on: the result ends only when its listener cancels.
template <typename T>
Stream<std::vector<T>> mergeListStreams(Stream<std::vector<T>> primary, Stream<std::vector<T>> secondary)
{
    using List = std::vector<T>;
    return Stream<List>::fromSource([primary, secondary](std::shared_ptr<StreamSink<List>> sink) {
        struct State {
            List primaryItems;
            List secondaryItems;
            bool primaryDelivered = false;
            bool secondaryAnswered = false;
            StreamSubscription primarySub;
            StreamSubscription secondarySub;
        };
        auto state = std::make_shared<State>();
        std::weak_ptr<State> weak = state;
        const auto emitIfReady = [weak, sink] {
            auto s = weak.lock();
            if (!s || !s->primaryDelivered || !s->secondaryAnswered) return;
            List merged = s->primaryItems;
            merged.insert(merged.end(), s->secondaryItems.begin(), s->secondaryItems.end());
            sink->add(merged);
        };
        state->primarySub = primary.listen(
            [weak, emitIfReady](const List& items) {
                if (auto s = weak.lock()) {
                    s->primaryItems = items;
                    s->primaryDelivered = true;
                }
                emitIfReady();
            },
            [sink](std::exception_ptr error) { sink->addError(error); });
        state->secondarySub = secondary.listen(
            [weak, emitIfReady](const List& items) {
                if (auto s = weak.lock()) {
                    s->secondaryItems = items;
                    s->secondaryAnswered = true;
                }
                emitIfReady();
            },
            [weak, emitIfReady](std::exception_ptr) {
                if (auto s = weak.lock()) s->secondaryAnswered = true;
                emitIfReady();
            });
        return std::function<void()>([state] {
            state->primarySub.cancel();
            state->secondarySub.cancel();
        });
    });
}

}  // namespace vrex
