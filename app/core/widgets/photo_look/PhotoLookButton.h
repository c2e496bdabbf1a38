#pragma once

#include "core/widgets/KeyTapDetector.h"

#include <qcoro/qcorotask.h>

namespace vrex {

namespace photoLookButtonMetrics {
inline constexpr int defaultSize = 36;
inline constexpr double radius = 12;
inline constexpr double iconOverPhoto = 20;
inline constexpr double iconElsewhere = 19;
inline constexpr double photoVeil = 0.45;
inline constexpr double surfaceDark = 0.90;
inline constexpr double surfaceLight = 0.80;
inline constexpr double borderOpacity = 0.90;
}  // namespace photoLookButtonMetrics

// The square button that opens the photo look panel, on or beside route photos: a tune icon,
// white on a dark veil over a photo, else on the surface with a border. Its size is 36 or 38
// where it is used. A click, Enter or Space opens the panel in its mode (cycleMode: the views a
// tap cycles through; otherwise the darkening); a second activation while it is open opens
// nothing more.
class PhotoLookButton : public KeyTapDetector {
    Q_OBJECT
public:
    explicit PhotoLookButton(int size = photoLookButtonMetrics::defaultSize, bool overPhoto = false,
                             bool cycleMode = true, QWidget* parent = nullptr);

    int buttonSize() const { return size_; }
    bool overPhoto() const { return overPhoto_; }
    bool cycleMode() const { return cycleMode_; }
    bool panelOpen() const { return open_; }
    // The icon's height as drawn.
    double iconSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> open();

    int size_;
    bool overPhoto_;
    bool cycleMode_;
    bool open_ = false;
};

}  // namespace vrex
