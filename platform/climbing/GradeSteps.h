#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vrex::climbing {

// The two grade scales routes are graded on, easiest first: Font "4+" … "9C" (26 grades) and V
// "V0" … "V17" (18 grades).
const QStringList& fontGrades();
const QStringList& vGrades();

// Where a grade stands: its scale and its index there. A grade is read trimmed and upper-cased and
// must be one of the scales' entries; anything else ("?", "P", a blank, "6a/6b") is on no scale.
struct GradePlace {
    const QStringList* scale = nullptr;
    qsizetype index = 0;
};
std::optional<GradePlace> gradePlaceOf(const QString& grade);

// The grade that many steps harder (positive) or easier (negative) on its own scale, spelled as the
// scale spells it; none for a grade on no scale or a step past either end.
std::optional<QString> gradeSteppedBy(const QString& grade, int steps);

// How many steps apart two grades stand on one scale; none when either is on no scale or they are
// on different scales.
std::optional<qsizetype> gradeStepsBetween(const QString& a, const QString& b);

}  // namespace vrex::climbing
