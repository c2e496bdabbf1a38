#include "features/routes/domain/RouteFormGrade.h"

#include "core/constants/GradeScales.h"
#include "core/utils/GradeUtils.h"

namespace vrex {

namespace {

const QStringList& scaleList(bool inV)
{
    return inV ? GradeScales::vGrades() : GradeScales::fontGrades();
}

}  // namespace

const QString& RouteFormGrade::unknown()
{
    return GradeScales::unknown;
}

QStringList RouteFormGrade::chips(bool inV)
{
    return GradeScales::withUnknown(scaleList(inV));
}

QString RouteFormGrade::equivalentGradeForScale(bool inV, const QString& grade)
{
    const QString trimmed = grade.trimmed();
    if (trimmed == unknown()) return unknown();
    const QStringList& target = scaleList(inV);
    const std::optional<int> level = GradeUtils::toLevel(trimmed);
    if (!level) return target.first();
    for (const QString& candidate : target) {
        if (GradeUtils::toLevel(candidate) == level) return candidate;
    }
    return target.first();
}

bool RouteFormGrade::isOffList(const QString& grade)
{
    return grade != unknown() && !GradeScales::fontGrades().contains(grade) && !GradeScales::vGrades().contains(grade);
}

RouteFormGrade RouteFormGrade::opened(const QString& grade)
{
    RouteFormGrade form;
    form.grade_ = grade;
    // A V grade written in lower case is still one.
    form.inV_ = GradeScales::vGrades().contains(grade.trimmed().toUpper());
    // Off the list but with a level ("6a+"): the first listed grade of that level, so a chip is
    // chosen. Without a level (a project's "P") the grade stays as it was stored.
    if (isOffList(grade) && GradeUtils::toLevel(grade.trimmed())) form.grade_ = equivalentGradeForScale(form.inV_, grade);
    return form;
}

std::optional<int> RouteFormGrade::selectedChip() const
{
    const qsizetype index = chips(inV_).indexOf(grade_);
    if (index < 0) return std::nullopt;
    return static_cast<int>(index);
}

void RouteFormGrade::chooseScale(bool inV)
{
    inV_ = inV;
    if (!isOffList(grade_)) grade_ = equivalentGradeForScale(inV, grade_);
}

void RouteFormGrade::chooseGrade(const QString& grade)
{
    grade_ = grade;
    if (grade == unknown()) noteOpen_ = true;
}

}  // namespace vrex
