#pragma once

// The location picker without its widgets: the camera it follows, the search and its answer, and
// the rules that decide the hint and the confirm button.
#include "core/map/PlaceSearch.h"
#include "core/map/VrexMap.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vrex {

namespace pickLocationRules {
// Confirming needs a zoom of at least this.
inline constexpr double confirmZoom = 12;
// A tapped search hit is shown at this zoom; a tap on the map moves there at tapZoom.
inline constexpr double hitZoom = 14;
inline constexpr double tapZoom = 15;
// The zoom when the picker opens on a given point.
inline constexpr double initialPointZoom = 15;
}  // namespace pickLocationRules

class PickLocationState {
public:
    using Search = std::function<QCoro::Task<std::vector<PlaceHit>>(QString)>;
    enum class Message { none, nothingFound, failed };

    explicit PickLocationState(std::optional<LatLng> initial, Search search = {});

    LatLng center() const { return center_; }
    double zoom() const { return zoom_; }
    bool canConfirm() const { return zoom_ >= pickLocationRules::confirmZoom; }
    const std::vector<PlaceHit>& hits() const { return hits_; }
    bool searching() const { return searching_; }
    Message message() const { return message_; }
    // Whether the results box shows (hits or a message).
    bool showsResults() const { return !hits_.empty() || message_ != Message::none; }

    // A camera change; answers whether the zoom crossed the confirm threshold (the page then
    // updates its hint and button).
    bool cameraMoved(LatLng center, double zoom);
    // Moves to the point (the page moves its map there); empties the hits, keeps the message.
    void goTo(LatLng point, double zoom);

    // Whether the text would start a search now (2 characters after trimming, none running).
    bool acceptsSearch(const QString& text) const;
    // Runs the search for the text; `stillShown` is asked after the wait. Calls `changed` whenever
    // searching, hits or message change. A failure becomes the "failed" message.
    QCoro::Task<> runSearch(QString text, std::function<bool()> stillShown, std::function<void()> changed);

private:
    LatLng center_;
    double zoom_;
    std::vector<PlaceHit> hits_;
    bool searching_ = false;
    Message message_ = Message::none;
    Search search_;
};

}  // namespace vrex
