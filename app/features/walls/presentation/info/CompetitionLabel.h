#pragma once

// The amber pill that says a wall's routes come from a competition: a trophy and "Routes from the
// competition (<name>)", the name through the profanity filter, bold, on one line cut with "…".
// The wall page shows it for a wall with a competitionId.
#include "core/theme/AppColors.h"
#include "core/walls/WallEntity.h"

#include <QMargins>
#include <QWidget>

namespace vrex {

class StyledText;

namespace competitionLabelMetrics {
inline constexpr QColor amber = brand::warningAmber;
inline constexpr double fillOpacity = 0.14;
inline constexpr double radius = 12;
inline constexpr QMargins padding{12, 8, 12, 8};
inline constexpr int iconSize = 18;
inline constexpr int gap = 8;
inline constexpr double textSize = 13;
inline constexpr int textWeight = 700;
}  // namespace competitionLabelMetrics

class CompetitionLabel : public QWidget {
    Q_OBJECT
public:
    explicit CompetitionLabel(WallEntity wall, QWidget* parent = nullptr);

    StyledText* textView() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void relabel();

    WallEntity wall_;
    StyledText* text_ = nullptr;
};

}  // namespace vrex
