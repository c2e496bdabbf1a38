#pragma once

#include "core/holds/tools/AddPhotoPanel.h"

#include <functional>

namespace vrex {

namespace routeAddPhotoPanelMetrics {
// The create form's panel.
inline constexpr int largeHeight = 200;
inline constexpr int largeIcon = 44;
// The edit form's box.
inline constexpr int boxHeight = 160;
inline constexpr int boxIcon = 36;
}  // namespace routeAddPhotoPanelMetrics

// The route forms' photo section while it has no photo, in two looks: the create form's large
// panel (the text asks for a photo of the wall or of the boulder, with "A photo is required" under
// it) and the edit form's 160 px box ("Add photo").
class RouteAddPhotoPanel : public AddPhotoPanel {
    Q_OBJECT
public:
    enum class Look { createPanel, editBox };

    RouteAddPhotoPanel(Look look, bool outdoor, std::function<void()> onTap, QWidget* parent = nullptr);
};

}  // namespace vrex
