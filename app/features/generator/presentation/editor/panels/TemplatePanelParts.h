#pragma once

#include "core/theme/AppTheme.h"
#include "core/widgets/controls/SegmentedControl.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace vrex {

class ActionButton;
class InfoDotButton;
class StyledText;

namespace templatePanelPartsMetrics {
inline constexpr int iconSize = 18;
inline constexpr int titleSize = 16;
inline constexpr int titleWeight = 800;
inline constexpr double hintSize = 13;
inline constexpr double hintLineHeight = 1.35;
}  // namespace templatePanelPartsMetrics

// The hint text of the editor's panels: 13 px, line height 1.35, the secondary text colour.
TextStyle templateHintStyle(const AppTheme& theme);
// The compact single-choice switch of the panels: outlined segments, the chosen one tinted in the
// accent, no check mark.
SegmentedControlStyle templateChoiceStyle();
// A compact outlined or tonal button with an icon, faded while it cannot be used.
ButtonStyle templateCompactButtonStyle(const AppTheme& theme, bool tonal, bool enabled = true);

// The count row of the hold panels: the title taking the free width, the information dot that
// explains the step and, with the edit right, the undo button of the hold edits.
class TemplateCountRow : public QWidget {
    Q_OBJECT
public:
    explicit TemplateCountRow(std::function<void()> onUndo, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setHelp(const QString& help);
    // Shown with the edit right; enabled while there is something to undo.
    void setUndo(bool shown, bool enabled);

    StyledText* title() const { return title_; }
    const QString& help() const { return help_; }
    ActionButton* undoButton() const { return undo_; }
    InfoDotButton* infoDot() const { return info_; }

private:
    std::function<void()> onUndo_;
    StyledText* title_;
    InfoDotButton* info_;
    ActionButton* undo_;
    QString help_;
    bool undoEnabled_ = true;
};

}  // namespace vrex
