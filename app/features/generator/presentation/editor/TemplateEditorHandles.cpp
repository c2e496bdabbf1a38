// The drag handles of the sections, reach and zones steps: which handles show, and a drag turned
// into the photo point where the handle's centre now belongs.
#include "features/generator/presentation/editor/TemplateEditorState.h"

namespace vrex {

QList<handleDrags::HandleSpec> TemplateEditorState::handles() const
{
    if (!template_ || !canEdit_ || effectiveHide()) return {};
    return handleDrags::handlesFor(*template_, {.step = step_,
                                                .zone = zoneEdit_,
                                                .areaMode = isArea(*template_, zoneEdit_),
                                                .redrawArea = redrawArea_,
                                                .mapping = mapping()});
}

void TemplateEditorState::startHandleDrag(const handleDrags::HandleSpec& handle, std::optional<QPointF> pointer)
{
    // The grab point is kept, so the handle does not jump under the pointer.
    grabOffset_ = pointer ? *pointer - mapping().toScreen(handle.photoPoint) : QPointF();
}

void TemplateEditorState::dragHandle(const handleDrags::HandleSpec& handle, std::optional<QPointF> pointer)
{
    if (!pointer || !template_) return;
    const QPointF photoPoint = mapping().toNormalized(*pointer - grabOffset_);
    if (handle.kind == handleDrags::HandleKind::reachRadius) {
        const double aspect = handleDrags::photoAspect(template_->photoW(), template_->photoH());
        setReach(handleDrags::reachRadiusTo(template_->reach(), photoPoint, aspect));
        return;
    }
    if (const std::optional<WallTemplate> moved = handleDrags::applyDrag(*template_, handle, zoneEdit_, photoPoint)) {
        changed(*moved);
    }
}

}  // namespace vrex
