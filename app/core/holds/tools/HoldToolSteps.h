#pragma once

#include "core/holds/tools/HoldToolBar.h"
#include "core/holds/tools/HoldToolChoice.h"
#include "core/holds/tools/HoldTypeSelector.h"
#include "core/routes/HoldType.h"

#include <functional>

class QScrollArea;
class QWidget;

namespace vrex {

class PhotoRouteEditorController;
class StickyHoldTools;

// What every copy of a photo section's hold type chooser and tool strip does: the host's steps on
// its own tool state (HoldToolChoice's rules); the host then sets the choice shown on each copy.
struct HoldToolSteps {
    std::function<void(HoldType)> onType;
    std::function<void(HoldMarkerSize)> onSize;
    std::function<void()> onLasso;
    std::function<void()> onLoupe;
};

HoldTypeSelectorOptions holdTypeSelectorOptions(HoldType selected, const HoldToolSteps& steps);
HoldToolBarOptions holdToolBarOptions(PhotoRouteEditorController* controller, HoldToolChoice choice,
                                      const HoldToolSteps& steps);

struct StickyHoldCopiesOptions {
    QScrollArea* scrollArea = nullptr;
    // The widget the scroller and the app bar lie in; the floating tools become its child.
    QWidget* page = nullptr;
    // The section's inline chooser and strip, which the floating copies follow.
    QWidget* typeAnchor = nullptr;
    QWidget* toolsAnchor = nullptr;
    double topLine = 0;
    double sidePadding = 0;
    PhotoRouteEditorController* controller = nullptr;
    HoldType type = HoldType::movement;
    HoldToolChoice choice;
    HoldToolSteps steps;
};

// The floating tools of a photo section: a compact type chooser and an unframed tool strip taking
// the same steps as the inline ones, in a StickyHoldTools over the page.
StickyHoldTools* addStickyHoldCopies(StickyHoldCopiesOptions options);

}  // namespace vrex
