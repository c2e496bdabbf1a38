/*
 * Combines two reasons not to accept, a timed pause after each new session and an outside hold,
 * and calls pause_ or resume_ only when the combined answer changes.
 */
#include "server/network/AcceptSpread.h"

#include <algorithm>

namespace vrex::server {

AcceptSpread::AcceptSpread(AcceptSpreadOptions options, std::function<void()> pause, std::function<void()> resume)
    : options_(options), pause_(std::move(pause)), resume_(std::move(resume))
{
}

void AcceptSpread::sessionOpened(int sessions)
{
    if (options_.processes <= 1 || sessions <= 0) return;
    // With the default options 3 sessions wait 6 ms, and 5 or more wait 10.
    const auto wait = std::min(options_.longest, options_.perSession * sessions);
    if (wait.count() <= 0) return;
    paused_ = true;
    apply();
    timer_ = clock::Clock::current().singleShot(wait, [this] {
        paused_ = false;
        apply();
    });
}

void AcceptSpread::hold()
{
    held_ = true;
    apply();
}

void AcceptSpread::release()
{
    held_ = false;
    apply();
}

void AcceptSpread::apply()
{
    const bool accept = accepting();
    // A pause that ends during a hold changes nothing here.
    if (accept == acceptingNow_) return;
    acceptingNow_ = accept;
    if (accept) resume_();
    else pause_();
}

}  // namespace vrex::server
