#pragma once

#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/Once.h"

#include <qcoro/qcorotask.h>

#include <functional>

namespace vrex {

class PhotoOverlayButton;

namespace photoCropButtonLook {
// The plate's opacity while the crop it started runs.
inline constexpr double busyOpacity = 0.5;
}  // namespace photoCropButtonLook

// The crop button drawn over a route photo: the overlay plate with a crop icon and the tooltip
// "Crop photo". One crop at a time: while the task onTap returned runs, further taps do nothing
// and the plate is drawn at half opacity. Without onTap it takes neither taps nor focus.
class PhotoCropButton : public KeyTapDetector {
    Q_OBJECT
public:
    using Action = std::function<QCoro::Task<>()>;

    explicit PhotoCropButton(Action onTap, QWidget* parent = nullptr);

    bool busy() const { return once_.busy(); }
    PhotoOverlayButton* plate() const { return plate_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The tooltip in the language of the button's place.
    void relabel();

    Once once_;
    PhotoOverlayButton* plate_;
};

}  // namespace vrex
