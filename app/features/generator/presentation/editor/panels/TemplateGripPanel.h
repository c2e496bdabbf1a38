#pragma once

#include "features/generator/domain/HoldGrip.h"

#include <QWidget>

namespace vrex {

class TemplateCountRow;
class TemplateEditorState;
class TemplateLegend;
class TemplateZonesStatus;

// The panel of the easy and hard holds steps: the number of holds of the grip with its help and
// the undo button, the legend of what the grip means, and on the hard step (the last) what the
// template still lacks.
class TemplateGripPanel : public QWidget {
    Q_OBJECT
public:
    TemplateGripPanel(TemplateEditorState& state, HoldGrip grip, QWidget* parent = nullptr);

    TemplateCountRow* countRow() const { return countRow_; }
    TemplateLegend* legend() const { return legend_; }
    // Only on the hard step.
    TemplateZonesStatus* status() const { return status_; }

private:
    void refresh();

    TemplateEditorState& state_;
    HoldGrip grip_;
    TemplateCountRow* countRow_;
    TemplateLegend* legend_;
    TemplateZonesStatus* status_ = nullptr;
};

}  // namespace vrex
