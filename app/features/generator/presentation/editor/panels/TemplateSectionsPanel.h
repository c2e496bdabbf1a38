#pragma once

#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace vrex {

class ActionButton;
class InfoDot;
class StyledText;
class TemplateEditorState;
class TemplateSectionRow;
class TemplateStepper;

namespace templateSectionsMetrics {
inline constexpr int warnGap = 4;
inline constexpr int dividerGap = 20;
inline constexpr int rowGap = 8;
inline constexpr int addIcon = 18;
}  // namespace templateSectionsMetrics

// The sections step's panel: the wall's total height along the surface and from the floor, the
// geometry warning, one row per section from the ceiling down, and the button adding an angle
// change. Read-only it shows the values with the controls disabled.
class TemplateSectionsPanel : public QWidget {
    Q_OBJECT
public:
    explicit TemplateSectionsPanel(TemplateEditorState& state, QWidget* parent = nullptr);

    TemplateStepper* totalStepper() const { return total_; }
    StyledText* fromFloorText() const { return fromFloor_; }
    StyledText* warningText() const { return warning_; }
    ActionButton* addButton() const { return add_; }
    InfoDot* helpDot() const { return help_; }
    // The rows in their order on screen: the top section first.
    const std::vector<TemplateSectionRow*>& rows() const { return rows_; }

private:
    void refresh();
    void askTotal();
    void askLength(int index);

    TemplateEditorState& state_;
    InfoDot* help_ = nullptr;
    StyledText* totalTitle_ = nullptr;
    TemplateStepper* total_ = nullptr;
    StyledText* fromFloor_ = nullptr;
    StyledText* warning_ = nullptr;
    QVBoxLayout* rowsColumn_ = nullptr;
    std::vector<TemplateSectionRow*> rows_;
    ActionButton* add_ = nullptr;
};

}  // namespace vrex
