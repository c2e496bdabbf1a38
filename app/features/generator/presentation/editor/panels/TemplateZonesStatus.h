#pragma once

#include <QWidget>

namespace vrex {

class IconView;
class StyledText;
class TemplateEditorState;

// What the template still lacks, in amber: the missing parts, or only its place on the wall map;
// when nothing is missing a green check with "zones done" (or, on the last step, "ready").
class TemplateZonesStatus : public QWidget {
    Q_OBJECT
public:
    TemplateZonesStatus(TemplateEditorState& state, bool last = false, QWidget* parent = nullptr);

    StyledText* text() const { return text_; }
    bool showsCheck() const;

private:
    void refresh();

    TemplateEditorState& state_;
    bool last_;
    IconView* check_;
    StyledText* text_;
    bool warning_ = false;
};

}  // namespace vrex
