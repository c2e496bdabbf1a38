#pragma once

#include "core/widgets/KeyTapDetector.h"

#include <QString>

#include <functional>

namespace vrex {

class IconView;
class StyledText;

namespace routeAddPhotoPanelMetrics {
// The create form's panel.
inline constexpr int largeHeight = 200;
inline constexpr int largeIcon = 44;
// The edit form's box.
inline constexpr int boxHeight = 160;
inline constexpr int boxIcon = 36;
inline constexpr double radius = 16;
inline constexpr double fillOpacity = 0.08;
inline constexpr double hoverFillOpacity = 0.12;
inline constexpr double borderOpacity = 0.3;
inline constexpr int padding = 16;
inline constexpr int gap = 8;
}  // namespace routeAddPhotoPanelMetrics

// The route forms' photo section while it has no photo: an accent-tinted rounded area with an
// add-a-photo icon and a text that opens the photo picker on a click, Enter or Space. Two looks:
// the create form's large panel (the text asks for a photo of the wall or of the boulder, with
// "A photo is required" under it) and the edit form's 160 px box ("Add photo").
class RouteAddPhotoPanel : public KeyTapDetector {
    Q_OBJECT
public:
    enum class Look { createPanel, editBox };

    RouteAddPhotoPanel(Look look, bool outdoor, std::function<void()> onTap, QWidget* parent = nullptr);

    StyledText* title() const { return title_; }
    // The create panel's "A photo is required"; nullptr in the edit box.
    StyledText* requiredNote() const { return required_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void relabel();

    Look look_;
    bool outdoor_;
    IconView* icon_ = nullptr;
    StyledText* title_ = nullptr;
    StyledText* required_ = nullptr;
};

}  // namespace vrex
