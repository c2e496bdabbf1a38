#pragma once

#include "features/competitions/presentation/grade/CompGradeChoice.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QHBoxLayout;

namespace vrex {

class CompGradeChip;
class CompScaleToggle;
class GradeUnknownNote;
class InfoDotButton;
class SidewaysStrip;
class StyledText;

namespace compGradeSelectorMetrics {
inline constexpr int headerGap = 6;
inline constexpr int stripGap = 10;
inline constexpr int chipGap = 8;
inline constexpr int ringRoom = 4;
}  // namespace compGradeSelectorMetrics

// The grade field of a competition boulder: the label with the grade table's info button and the
// Font / V-scale switch, a sideways row of grade chips ("?" first), and the note about the unknown
// grade once "?" is picked. A picked grade, and the equivalent grade after a change of scale, is
// reported through gradeChanged; a grade the owner passes is never reported back.
class CompetitionGradeSelector : public QWidget {
    Q_OBJECT
public:
    explicit CompetitionGradeSelector(std::optional<QString> grade, QWidget* parent = nullptr);

    // The owner passing a grade; the same grade as the last one passed changes nothing.
    void setGrade(std::optional<QString> grade);
    // The selected grade.
    QString grade() const;

    GradeScale shownScale() const { return choice_.scale; }
    bool unknownNoteShown() const;
    // The chips of the shown scale, "?" first.
    std::vector<CompGradeChip*> chips() const;
    CompGradeChip* chip(const QString& grade) const;
    CompScaleToggle* scaleToggle() const { return toggle_; }
    InfoDotButton* infoButton() const { return info_; }
    GradeUnknownNote* unknownNote() const { return note_; }

    // As a click on the chip or the tab would.
    void chooseGrade(const QString& grade);
    void chooseScale(GradeScale scale);

Q_SIGNALS:
    void gradeChanged(const QString& grade);

private:
    void buildChips();
    void display();

    CompGradeChoice choice_;
    std::optional<QString> lastInput_;
    StyledText* label_;
    InfoDotButton* info_;
    CompScaleToggle* toggle_;
    SidewaysStrip* strip_;
    QWidget* chipRow_ = nullptr;
    GradeScale chipsScale_ = GradeScale::font;
    std::vector<CompGradeChip*> chips_;
    GradeUnknownNote* note_;
};

}  // namespace vrex
