/*
 * Debounces a field's text: each change replaces the pending timer, and settled_ is updated before
 * the callback, which may read settled().
 */
#include "core/social/people/SettledQuery.h"

namespace vrex {

SettledQuery::SettledQuery(std::function<void(const QString&)> onSettled) : onSettled_(std::move(onSettled)) {}

void SettledQuery::textChanged(const QString& text)
{
    timer_ = clock::Clock::current().singleShot(settleDelay, [this, text] {
        settled_ = text.trimmed();
        if (onSettled_) onSettled_(settled_);
    });
}

}  // namespace vrex
