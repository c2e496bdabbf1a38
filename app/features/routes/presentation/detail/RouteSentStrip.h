#pragma once

#include "core/theme/AppColors.h"

#include <QString>
#include <QWidget>

namespace vrex {

namespace routeSentStripMetrics {
inline constexpr int height = 48;
inline constexpr double radius = 12;
inline constexpr int iconSize = 20;
inline constexpr int gap = 8;
inline constexpr double textSize = 15;
inline constexpr int textWeight = 700;
inline constexpr double tintOpacity = 0.10;
// The tints: orange behind a flash, green behind a send.
inline constexpr QColor flashTint = brand::flashOrange;
inline constexpr QColor sentTint = brand::successGreen;
}  // namespace routeSentStripMetrics

// The strip of a route the climber sent: a check and the state's label, in the warning colour on
// an orange tint for a flash, in the success colour on a green tint for a send after attempts.
class RouteSentStrip : public QWidget {
    Q_OBJECT
public:
    explicit RouteSentStrip(QWidget* parent = nullptr);

    void setState(bool flash, QString label);
    bool flash() const { return flash_; }
    const QString& text() const { return text_; }
    // The colour of the check and the label as drawn.
    QColor contentColour() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool flash_ = false;
    QString text_;
};

}  // namespace vrex
