#pragma once

#include <QString>
#include <QWidget>

#include <array>

namespace vrex {

class SegmentedControl;
class StyledText;
class TemplateCountRow;
class TemplateDotSizeButton;
class TemplateEditorState;
class VrexSoftButton;
class WrapRow;

// The panel of the holds step: the number of holds with its help and the undo button, and with the
// edit right the tool switch (dot, outline, erase, with their keys), the dot sizes of the dot tool,
// the detect button (the elapsed seconds while a detection runs) and the detection's note.
class TemplateHoldsPanel : public QWidget {
    Q_OBJECT
public:
    explicit TemplateHoldsPanel(TemplateEditorState& state, QWidget* parent = nullptr);

    // " (A)": the key that chooses a tool.
    static QString keyHint(const QString& letter);

    TemplateCountRow* countRow() const { return countRow_; }
    SegmentedControl* tools() const { return tools_; }
    const std::array<TemplateDotSizeButton*, 3>& dotSizes() const { return dotSizes_; }
    VrexSoftButton* detectButton() const { return detect_; }
    StyledText* note() const { return note_; }

private:
    void refresh();

    TemplateEditorState& state_;
    TemplateCountRow* countRow_;
    QWidget* toolsBox_;
    WrapRow* toolsRow_;
    SegmentedControl* tools_;
    QWidget* sizesRow_;
    std::array<TemplateDotSizeButton*, 3> dotSizes_{};
    QWidget* readOnlyGap_;
    VrexSoftButton* detect_;
    QWidget* noteBox_;
    StyledText* note_;
};

}  // namespace vrex
