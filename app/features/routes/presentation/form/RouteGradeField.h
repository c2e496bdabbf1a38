#pragma once

#include "core/widgets/FittedScrollArea.h"
#include "features/routes/domain/RouteFormGrade.h"
#include "features/routes/presentation/form/RouteScaleToggle.h"

#include <QWidget>

#include <functional>

namespace vrex {

class GradeUnknownNote;
class InfoDotButton;
class SegmentedControl;
class StyledText;

namespace routeGradeFieldMetrics {
inline constexpr int headerGap = 8;
inline constexpr int stripGap = 10;
inline constexpr int chipGap = 8;
inline constexpr int chipPaddingX = 14;
inline constexpr int chipPaddingY = 8;
inline constexpr double chipRadius = 12;
inline constexpr double chipTextSize = 14;
inline constexpr double selectedFillOpacity = 0.14;
inline constexpr double unknownTintOpacity = 0.08;
}  // namespace routeGradeFieldMetrics

// The route forms' grade field: the "Grade" label with the grade table's information button and
// the scale toggle, a horizontal strip of single-choice chips ("?" first, tinted even when not
// chosen, then the grades of the shown scale), and the unknown-grade note while "?" is chosen and
// the note was not closed. The field keeps the form's RouteFormGrade and tells onChanged after
// every change of grade or scale.
class RouteGradeField : public QWidget {
    Q_OBJECT
public:
    RouteGradeField(RouteFormGrade grade, RouteScaleToggle::SelectedFill fill,
                    std::function<void(const RouteFormGrade&)> onChanged, QWidget* parent = nullptr);

    const RouteFormGrade& grade() const { return grade_; }
    void setGrade(RouteFormGrade grade);

    RouteScaleToggle* scaleToggle() const { return toggle_; }
    InfoDotButton* infoButton() const { return info_; }
    // The chip of a grade on the shown scale ("?" included); nullptr for any other text.
    QWidget* chip(const QString& grade) const;
    // The grade of each chip in order, "?" first.
    QStringList chipLabels() const;
    // The chip drawn as chosen; empty for an off-list grade.
    QString selectedChip() const;
    GradeUnknownNote* unknownNote() const { return note_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseGrade(const QString& grade);
    void chooseScale(bool inV);
    void display();
    void revealSelectedChip();
    void changed();

    RouteFormGrade grade_;
    std::function<void(const RouteFormGrade&)> onChanged_;
    StyledText* label_;
    InfoDotButton* info_;
    RouteScaleToggle* toggle_;
    PlainScrollArea* strip_;
    SegmentedControl* unknownChip_;
    SegmentedControl* gradeChips_ = nullptr;
    bool chipsInV_ = false;
    GradeUnknownNote* note_;
};

}  // namespace vrex
