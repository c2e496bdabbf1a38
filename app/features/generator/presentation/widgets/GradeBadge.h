#pragma once

#include "features/generator/presentation/widgets/GeneratorSaveTapTarget.h"

#include <QString>

#include <functional>

namespace vrex {

namespace gradeBadgeMetrics {
inline constexpr int height = 32;
inline constexpr int paddingLeft = 12;
inline constexpr int paddingRight = 6;
inline constexpr int arrowSize = 18;
inline constexpr int gap = 2;
inline constexpr double labelSize = 15;
inline constexpr int labelWeight = 700;
}  // namespace gradeBadgeMetrics

// The grade of a proposal: a pill in the brand blue with the grade in bold white and a small
// drop-down arrow. A tap (the click catcher), Enter or Space asks for another grade; announced as
// the button "Difficulty {grade}".
class GradeBadge : public GeneratorSaveTapTarget {
    Q_OBJECT
public:
    explicit GradeBadge(QString grade = QString(), std::function<void()> onTap = {}, QWidget* parent = nullptr);

    void setGrade(const QString& grade);
    const QString& grade() const { return grade_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void name();

    QString grade_;
};

}  // namespace vrex
