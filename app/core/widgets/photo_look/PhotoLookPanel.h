#pragma once

#include "core/photo_look/PhotoLook.h"
#include "core/widgets/FittedScrollArea.h"
#include "platform/motion/AnimationController.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>

#include <array>

namespace vrex {

class HitArea;
class InfoDot;
class PhotoLookSection;
class PhotoLookSliderRow;
class ToggleSwitch;

namespace photoLookPanelMetrics {
inline constexpr int topOffset = 52;
inline constexpr int sideMargin = 12;
inline constexpr int bottomMargin = 12;
inline constexpr int maxWidth = 340;
inline constexpr double slideShare = 0.04;
inline constexpr std::chrono::milliseconds enterDuration{200};
inline constexpr double radius = 20;
inline constexpr int paddingLeft = 16;
inline constexpr int paddingTop = 12;
inline constexpr int paddingRight = 12;
inline constexpr int paddingBottom = 10;
inline constexpr int headerIconSize = 20;
inline constexpr int resetIconSize = 22;
inline constexpr int closeIconSize = 20;
inline constexpr int headerTargetSize = 36;
inline constexpr double focusTextSize = 14;
inline constexpr int sliderSpace = 4;
inline constexpr int focusRingRoom = 4;
inline constexpr double shadowOpacity = 0.25;
inline constexpr double shadowBlur = 16;
inline constexpr double shadowOffsetY = 4;
}  // namespace photoLookPanelMetrics

// The content of the photo look panel: the header (title, reset, close), the view section (in
// cycle mode the views a tap cycles through, else the darkening), the four adjustment sliders and
// the focus switch. It shows photoLookProvider of its session and changes it through the notifier;
// every change applies at once to all photos and is stored.
class PhotoLookPanel : public QWidget {
    Q_OBJECT
public:
    enum class Adjustment { brightness, shadows, saturation, sharpness };

    explicit PhotoLookPanel(bool cycleMode, QWidget* parent = nullptr);

    bool cycleMode() const { return cycleMode_; }
    PhotoLookSection* section() const { return section_; }
    PhotoLookSliderRow* slider(Adjustment adjustment) const { return sliders_[static_cast<std::size_t>(adjustment)]; }
    ToggleSwitch* focusSwitch() const { return focus_; }
    HitArea* resetButton() const { return reset_; }
    HitArea* closeButton() const { return close_; }
    InfoDot* focusInfo() const { return focusInfo_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    void display(const PhotoLook& look);
    void contentChanged();
    template <typename Change>
    void change(Change&& change);

    bool cycleMode_;
    std::optional<PhotoLook> look_;
    PlainScrollArea* scroll_ = nullptr;
    QPointer<QWidget> content_;
    PhotoLookSection* section_ = nullptr;
    bool sectionExpanded_ = false;
    std::array<PhotoLookSliderRow*, 4> sliders_{};
    ToggleSwitch* focus_ = nullptr;
    HitArea* reset_ = nullptr;
    HitArea* close_ = nullptr;
    InfoDot* focusInfo_ = nullptr;
};

// What the photo look dialog shows: the panel at the top right, below the window's top bar, 12
// from the right edge and at most 340 wide, sliding down into place as it fades in. A click beside
// the panel closes it.
class PhotoLookOverlay : public QWidget {
    Q_OBJECT
public:
    explicit PhotoLookOverlay(bool cycleMode, QWidget* parent = nullptr);

    PhotoLookPanel* panel() const { return panel_; }
    // Where the panel stands when it has come into place, in an area of the given size.
    static QRect panelPlace(const QSize& area, const PhotoLookPanel& panel);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void placePanel();

    PhotoLookPanel* panel_;
    motion::AnimationController enter_{photoLookPanelMetrics::enterDuration};
    ListenerHandle enterListener_;
    bool entered_ = false;
    bool pressedOutside_ = false;
};

// Opens the photo look panel above the current page; completes when it is closed (at once when no
// router is there to show it).
QCoro::Task<> showPhotoLookPanel(bool cycleMode);

}  // namespace vrex
