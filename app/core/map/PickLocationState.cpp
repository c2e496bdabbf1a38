/*
 * Holds what the picker knows apart from its widgets: the camera, the hits and the message to
 * show. A search goes from a cleared, busy state to hits or a message, and a second one is refused
 * while the first still waits.
 */
#include "core/map/PickLocationState.h"

namespace vrex {

PickLocationState::PickLocationState(std::optional<LatLng> initial, Search search)
    : center_(initial.value_or(defaultMapCenter)),
      zoom_(initial ? pickLocationRules::initialPointZoom : defaultMapZoom),
      search_(search ? std::move(search) : Search(&PlaceSearch::search))
{
}

bool PickLocationState::cameraMoved(LatLng center, double zoom)
{
    // Only a crossing counts: going from zoom 11.5 to 12 answers true, from 12 to 15 false
    // although the camera moved.
    const bool before = canConfirm();
    center_ = center;
    zoom_ = zoom;
    return before != canConfirm();
}

void PickLocationState::goTo(LatLng point, double zoom)
{
    center_ = point;
    zoom_ = zoom;
    hits_.clear();
}

bool PickLocationState::acceptsSearch(const QString& text) const
{
    return !searching_ && text.trimmed().size() >= PlaceSearch::minQueryLength;
}

QCoro::Task<> PickLocationState::runSearch(QString text, std::function<bool()> stillShown, std::function<void()> changed)
{
    if (!acceptsSearch(text)) co_return;
    const QString query = text.trimmed();
    searching_ = true;
    message_ = Message::none;
    hits_.clear();
    if (changed) changed();
    // The state may be gone when the page closed during the wait: only `stillShown` is asked then.
    const auto shown = [&stillShown] { return !stillShown || stillShown(); };
    // An exception thrown while starting the search or during the wait ends as a message, so
    // searching_ is cleared below and another search can start.
    try {
        auto searching = search_(query);
        std::vector<PlaceHit> hits = co_await searching;
        if (!shown()) co_return;
        hits_ = std::move(hits);
        message_ = hits_.empty() ? Message::nothingFound : Message::none;
    } catch (...) {
        if (!shown()) co_return;
        message_ = Message::failed;
    }
    searching_ = false;
    if (changed) changed();
}

}  // namespace vrex
