#pragma once

#include "core/grade/GradeScale.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vrex {

// What a competition boulder's grade field offers: "?" followed by the scale's grades.
QStringList compGradeChoices(GradeScale scale);

// The scale a grade is shown on: V when the V list holds it or it starts with "V", else Font.
GradeScale compGradeScaleOf(const QString& grade);

// The grade of the target scale that stands for the grade: "?" stays "?"; else the first grade of
// the target list at the grade's level (upper-cased, trimmed), else the highest below it, else the
// list's first grade ("V0" or "4+", also for a grade without a level).
QString equivalentGradeForScale(const QString& grade, GradeScale target);

// The selector's state without its widgets: the shown scale, the selected grade and whether the
// note about the unknown grade is open. Each step answers what to report to the owner, if anything.
struct CompGradeChoice {
    static inline const QString defaultGrade = QStringLiteral("6A");

    GradeScale scale = GradeScale::font;
    QString grade = defaultGrade;
    bool unknownNote = false;

    // The owner's grade (none: "6A") and the scale it belongs to; the note is left as it is.
    void takeInput(const std::optional<QString>& input);
    // A chip: its grade is selected and reported; the note opens for "?" and closes for any other.
    QString choose(const QString& chosen);
    // A scale tab: the equivalent grade on the other scale, reported. The scale already shown
    // changes nothing and reports nothing (it would otherwise turn "6A+" into "6A").
    std::optional<QString> switchScale(GradeScale target);
    void closeNote() { unknownNote = false; }
    // The note shows while it is open and "?" is selected.
    bool noteShown() const;
};

}  // namespace vrex
