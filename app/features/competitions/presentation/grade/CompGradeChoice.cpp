/*
 * Holds the rules that keep grade and scale in step, free of widgets. Owner input sets the grade
 * and derives the scale from it; a scale switch goes the other way and derives the grade from the
 * scale. Choosing a chip leaves the scale alone. Grades of different scales are compared through
 * their numeric level.
 */
#include "features/competitions/presentation/grade/CompGradeChoice.h"

#include "core/constants/GradeScales.h"
#include "core/utils/GradeUtils.h"

namespace vrex {

namespace {

const QStringList& gradesOf(GradeScale scale)
{
    return scale == GradeScale::v ? GradeScales::vGrades() : GradeScales::fontGrades();
}

}  // namespace

QStringList compGradeChoices(GradeScale scale) { return GradeScales::withUnknown(gradesOf(scale)); }

GradeScale compGradeScaleOf(const QString& grade)
{
    // The prefix test also catches V grades missing from the list.
    const bool v = GradeScales::vGrades().contains(grade) || grade.startsWith(QLatin1Char('V'));
    return v ? GradeScale::v : GradeScale::font;
}

QString equivalentGradeForScale(const QString& grade, GradeScale target)
{
    if (GradeScales::isUnknown(grade)) return GradeScales::unknown;
    const QStringList& list = gradesOf(target);
    const std::optional<int> level = GradeUtils::toLevel(grade.trimmed());
    if (!level) return list.first();
    // The first grade at the level, else the highest level below it (the first of equals).
    std::optional<QString> best;
    int bestLevel = -1;
    for (const QString& candidate : list) {
        const std::optional<int> l = GradeUtils::toLevel(candidate);
        if (!l) continue;
        if (*l == *level) return candidate;
        // The strict comparison keeps the first of equals: for level 7 and candidates at 3, 5, 5,
        // 8, the first 5 wins.
        if (*l < *level && *l > bestLevel) {
            best = candidate;
            bestLevel = *l;
        }
    }
    return best.value_or(list.first());
}

void CompGradeChoice::takeInput(const std::optional<QString>& input)
{
    grade = input.value_or(defaultGrade);
    scale = compGradeScaleOf(grade);
}

QString CompGradeChoice::choose(const QString& chosen)
{
    grade = chosen;
    unknownNote = GradeScales::isUnknown(chosen);
    return grade;
}

std::optional<QString> CompGradeChoice::switchScale(GradeScale target)
{
    if (target == scale) return std::nullopt;
    scale = target;
    grade = equivalentGradeForScale(grade, target);
    return grade;
}

// takeInput can replace the grade while the flag stays set, so the grade is checked as well.
bool CompGradeChoice::noteShown() const { return unknownNote && grade == GradeScales::unknown; }

}  // namespace vrex
