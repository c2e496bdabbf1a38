#pragma once

#include "core/routes/widgets/cards/RouteGradeBadge.h"

#include <QString>

namespace vrex {

// The home tiles' grade: a small accent pill with the grade in the climber's grade scale (it
// follows a change of the scale).
class GradePill : public RouteGradeBadge {
    Q_OBJECT
public:
    explicit GradePill(QString grade, QWidget* parent = nullptr);

    void setGrade(const QString& grade);
    const QString& grade() const { return grade_; }

private:
    void relabel();

    QString grade_;
};

}  // namespace vrex
