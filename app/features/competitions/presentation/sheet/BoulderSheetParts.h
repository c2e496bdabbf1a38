#pragma once

#include "core/holds/tools/AddPhotoPanel.h"
#include "features/competitions/presentation/sheet/BoulderSaveCycle.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace vrex {

class IconView;
class RouteMapPositionImage;
class StyledText;

namespace boulderSheetLook {
inline constexpr int photoPanelHeight = 220;
inline constexpr int photoPanelIcon = 48;
inline constexpr int statusIcon = 18;
inline constexpr int statusGap = 8;
inline constexpr double mapRadius = 12;
}  // namespace boulderSheetLook

// The photo section while there is no photo: a 220 px accent panel with an add-a-photo icon,
// "Photograph the route on the wall" and "A photo is required"; a click, Enter or Space opens the
// photo picker.
class BoulderPhotoPanel : public AddPhotoPanel {
    Q_OBJECT
public:
    explicit BoulderPhotoPanel(std::function<void()> onTap, QWidget* parent = nullptr);
};

// The save state above Done: a cloud icon and "Not saved", "Saving…", "Unfinished – …" or "Saved",
// amber while the boulder is unfinished.
class BoulderSaveStatusLine : public QWidget {
    Q_OBJECT
public:
    explicit BoulderSaveStatusLine(QWidget* parent = nullptr);

    void show(BoulderSaveState state);
    StyledText* text() const { return text_; }
    BoulderSaveState state() const { return state_; }

private:
    void restyle();

    BoulderSaveState state_ = BoulderSaveState::saved;
    IconView* icon_ = nullptr;
    StyledText* text_ = nullptr;
};

// The start position on the competition's map: the plan with the pin; a press sets the pin to the
// pressed point as fractions of the fitted plan, each within 0..1 (the climbers' pins use the same).
class BoulderMapPinPicker : public QWidget {
    Q_OBJECT
public:
    BoulderMapPinPicker(QString mapUrl, std::optional<double> x, std::optional<double> y,
                        std::function<void(double x, double y)> onPick, QWidget* parent = nullptr);

    void setPin(std::optional<double> x, std::optional<double> y);
    RouteMapPositionImage* image() const { return image_; }

private:
    RouteMapPositionImage* image_ = nullptr;
};

}  // namespace vrex
