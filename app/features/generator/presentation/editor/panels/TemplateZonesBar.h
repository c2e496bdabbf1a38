#pragma once

#include <QWidget>

namespace vrex {

class ActionButton;
class InfoDotButton;
class SegmentedControl;
class StyledText;
class TemplateEditorState;
class WrapRow;

// The bar above the canvas on the zones step: which zone is edited (start, feet holds, tops), with
// the edit right its line orientation, the side of a traverse's top and line or area mode, and the
// number of holds in the zone with the zone's help.
class TemplateZonesBar : public QWidget {
    Q_OBJECT
public:
    explicit TemplateZonesBar(TemplateEditorState& state, QWidget* parent = nullptr);

    SegmentedControl* zones() const { return zones_; }
    SegmentedControl* orientation() const { return orientation_; }
    SegmentedControl* topSide() const { return topSide_; }
    ActionButton* areaOption() const { return areaOption_; }
    ActionButton* lineOption() const { return lineOption_; }
    ActionButton* redrawArea() const { return redraw_; }
    StyledText* areaHint() const { return areaHint_; }
    StyledText* tail() const { return tail_; }
    // The help the information dot opens.
    QString zoneHelp() const;

private:
    void refresh();
    void setVertical(bool vertical);
    void setTopSide(bool toRight);
    void chooseArea();
    void chooseLine();
    void drawAgain();

    TemplateEditorState& state_;
    SegmentedControl* zones_;
    QWidget* editBox_;
    WrapRow* lineRow_;
    SegmentedControl* orientation_;
    ActionButton* areaOption_;
    SegmentedControl* topSide_;
    QWidget* areaBox_;
    ActionButton* lineOption_;
    ActionButton* redraw_;
    StyledText* areaHint_;
    StyledText* tail_;
    InfoDotButton* info_;
    bool redrawEnabled_ = true;
};

}  // namespace vrex
