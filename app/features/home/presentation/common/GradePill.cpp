/*
 * Turns a grade into the pill's text in the grade scale in force, and does so again when the grade
 * or the scale changes.
 */
#include "features/home/presentation/common/GradePill.h"

#include "core/grade/GradeFormat.h"
#include "core/grade/GradeScaleProvider.h"

namespace vrex {

GradePill::GradePill(QString grade, QWidget* parent)
    : RouteGradeBadge(QString(), [](const AppTheme& t) { return t.colors.accent; }, parent), grade_(std::move(grade))
{
    setObjectName(QStringLiteral("homeGradePill"));
    gradeScaleScope.watch(this, [this](const GradeScale&) { relabel(); });
    relabel();
}

void GradePill::setGrade(const QString& grade)
{
    if (grade == grade_) return;
    grade_ = grade;
    relabel();
}

// grade_ keeps the grade as it was given, so a change of scale converts from that and not from an
// earlier label.
void GradePill::relabel()
{
    const QString label = GradeFormat::label(grade_, gradeScaleScope.of(this));
    setText(label);
    setAccessibleName(label);
}

}  // namespace vrex
