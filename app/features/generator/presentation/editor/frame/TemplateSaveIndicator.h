#pragma once

// The autosave's state at the end of the editor's app bar: nothing while idle, "Saving…" while an
// edit waits or is written, "Saved" in green, and in red "Not saved – try again", which a tap
// retries at once (a failed retry is explained by its error code in a note).
#include "core/widgets/KeyTapDetector.h"
#include "features/generator/presentation/editor/TemplateEditorState.h"

#include <qcoro/qcorotask.h>

namespace vrex {

class IconView;
class StyledText;

namespace templateSaveIndicatorMetrics {
inline constexpr int iconSize = 18;
inline constexpr double textSize = 12;
inline constexpr int textWeight = 600;
inline constexpr int gap = 6;
inline constexpr int sidePadding = 10;
inline constexpr int verticalPadding = 6;
inline constexpr double ringRadius = 14;
}  // namespace templateSaveIndicatorMetrics

class TemplateSaveIndicator : public KeyTapDetector {
    Q_OBJECT
public:
    explicit TemplateSaveIndicator(TemplateEditorState& state, QWidget* parent = nullptr);

    // The text shown, empty while idle.
    QString text() const;
    // The retry of a failed save, as a tap runs it.
    QCoro::Task<> retry();

private:
    void refresh();

    TemplateEditorState& state_;
    IconView* icon_;
    StyledText* label_;
};

}  // namespace vrex
