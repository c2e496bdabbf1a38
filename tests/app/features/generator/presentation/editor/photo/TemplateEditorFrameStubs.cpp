// The edit right, as the frame sets it, for the tests of this folder while the frame's own
// definition is not in the library yet.
#include "features/generator/presentation/editor/TemplateEditorState.h"

namespace vrex {

void TemplateEditorState::setCanEdit(bool canEdit)
{
    canEdit_ = canEdit;
    update();
}

}  // namespace vrex
