#pragma once

#include <QString>
#include <QWidget>

namespace vrex {

namespace routeGradePillMetrics {
inline constexpr int height = 34;
inline constexpr int paddingH = 12;
inline constexpr double radius = 11;
inline constexpr double textSize = 17;
inline constexpr int textWeight = 800;
// The pencil after an unknown grade.
inline constexpr int pencilSize = 14;
inline constexpr int pencilGap = 5;
}  // namespace routeGradePillMetrics

// The route page's grade: the grade in the user's scale, white and bold on the brand blue, with a
// small pencil after it while the grade is unknown ("?": anybody may grade it). Follows the scale.
class RouteGradePill : public QWidget {
    Q_OBJECT
public:
    explicit RouteGradePill(QString grade, QWidget* parent = nullptr);

    void setGrade(QString grade);
    const QString& grade() const { return grade_; }
    // As drawn: the label in the scale, and whether the pencil shows.
    const QString& label() const { return label_; }
    bool showsPencil() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void relabel();
    QFont labelFont() const;

    QString grade_;
    QString label_;
};

}  // namespace vrex
