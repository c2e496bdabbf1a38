#pragma once

#include <QIcon>

namespace vrex {

// The one-colour icons of the photo editor (tinted where they are painted, paintIcon / IconView):
// an arrow curling back to the left (undo), four corner arrows pointing inward (reset the zoom
// to the whole photo) and two stacked sheets, outlined (overlapping holds).
QIcon editorUndoIcon();
QIcon editorZoomOutMapIcon();
QIcon editorLayersIcon();

}  // namespace vrex
