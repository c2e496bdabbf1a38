/*
 * Fills the options of the type chooser and the tool bar from one set of host steps, so inline and
 * floating copies react to taps in the same way.
 */
#include "core/holds/tools/HoldToolSteps.h"

#include "core/holds/tools/StickyHoldTools.h"

namespace vrex {

HoldTypeSelectorOptions holdTypeSelectorOptions(HoldType selected, const HoldToolSteps& steps)
{
    HoldTypeSelectorOptions types;
    types.selected = selected;
    types.onChanged = steps.onType;
    return types;
}

HoldToolBarOptions holdToolBarOptions(PhotoRouteEditorController* controller, HoldToolChoice choice,
                                      const HoldToolSteps& steps)
{
    // framed and stretch stay at their default of false; a caller that wants either sets it on the
    // returned options.
    HoldToolBarOptions tools;
    tools.controller = controller;
    tools.choice = choice;
    tools.onSize = steps.onSize;
    tools.onLasso = steps.onLasso;
    tools.onLoupe = steps.onLoupe;
    return tools;
}

StickyHoldTools* addStickyHoldCopies(StickyHoldCopiesOptions options)
{
    // The type and choice are copied as they are at this call, so later changes have to be set on
    // the copies by the host.
    HoldTypeSelectorOptions types = holdTypeSelectorOptions(options.type, options.steps);
    types.compact = true;
    StickyHoldToolsOptions sticky;
    sticky.scrollArea = options.scrollArea;
    sticky.typeAnchor = options.typeAnchor;
    sticky.toolsAnchor = options.toolsAnchor;
    sticky.topLine = options.topLine;
    sticky.sidePadding = options.sidePadding;
    sticky.typeSelector = new HoldTypeSelector(types);
    sticky.toolBar = new HoldToolBar(holdToolBarOptions(options.controller, options.choice, options.steps));
    return new StickyHoldTools(sticky, options.page);
}

}  // namespace vrex
