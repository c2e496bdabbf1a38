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
    form.inV_ = GradeScales::vGrades().contains(grade);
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
