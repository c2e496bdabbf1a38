#pragma once

#include "core/walls/outdoor_photos/OutdoorPhotoPlace.h"
#include "core/widgets/KeyTapDetector.h"

#include <QStringList>

#include <qcoro/qcorotask.h>

namespace vrex {

namespace addOutdoorPhotoButtonMetrics {
// The black veil the pill lies on over a photo.
inline constexpr double veil = 0.45;
// Shares of the pill's height: the icon's side, the padding at each end, the count's font size.
inline constexpr double iconShare = 0.5;
inline constexpr double paddingShare = 0.3;
inline constexpr double countShare = 0.36;
inline constexpr double gap = 6;
inline constexpr int countWeight = 700;
// The icon and count while the photo ids load or a pick is open.
inline constexpr double busyOpacity = 0.45;
inline constexpr double hoverInk = 0.10;
inline constexpr double pressInk = 0.18;
}  // namespace addOutdoorPhotoButtonMetrics

// The control with which a climber adds a photo of an outdoor area, sector or problem (over the
// area's header, 40 high, or a problem's photo, 38 high): a pill on a black veil with a white
// add-photo icon and, once the climber has photos of the place, their count out of five ("3/5").
// A click, Enter or Space picks one picture (at most 2400 wide, JPEG 86) and hands its upload to
// the session's upload queue, labelled "Photo", into the lowest free slot; at five photos it shows
// the limit note instead of the picker.
//
// The slot is free when neither a stored photo nor an upload still in the queue holds it, so two
// quick adds never share a slot. Until the climber's photo ids have loaded the control looks busy
// and a tap does nothing; when they failed to load, a tap tells so and asks again.
class AddOutdoorPhotoButton : public KeyTapDetector {
    Q_OBJECT
public:
    AddOutdoorPhotoButton(OutdoorPhotoPlace place, int height, QWidget* parent = nullptr);

    const OutdoorPhotoPlace& place() const { return place_; }
    // The photo ids the control counts (empty while they load or failed to load).
    const QStringList& shownIds() const { return ids_; }
    bool idsLoaded() const { return loaded_; }
    // "3/5" once the climber has a photo of the place, else empty.
    QString countText() const;
    // Loading the ids, or a pick is open: taps do nothing.
    bool isBusy() const { return (!loaded_ && !failed_) || picking_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void tapped();
    QCoro::Task<> add();
    void relayout();

    OutdoorPhotoPlace place_;
    int height_;
    QStringList ids_;
    bool loaded_ = false;
    bool failed_ = false;
    bool picking_ = false;
    std::exception_ptr loadError_;
};

}  // namespace vrex
