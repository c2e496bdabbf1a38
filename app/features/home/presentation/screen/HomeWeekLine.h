#pragma once

#include "features/home/domain/screen/HomeScreenRules.h"

#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace vrex {

class StyledText;

namespace homeWeekLineMetrics {
inline constexpr int iconSize = 18;
inline constexpr int iconGap = 8;
inline constexpr int bottomGap = 8;
}  // namespace homeWeekLineMetrics

// This week's sends of the signed-in user in one row: a rising line and "This week 3 sends",
// with " · 1 flash" while some were flashes. Nothing while no send lies in the last 7 days (the
// app's clock) and while the sends are loading.
class HomeWeekLine : public QWidget {
    Q_OBJECT
public:
    explicit HomeWeekLine(double sidePadding, QWidget* parent = nullptr);

    void setSidePadding(double side);
    StyledText* text() const { return text_; }
    const std::optional<HomeWeekNumbers>& numbers() const { return numbers_; }

private:
    void present(std::optional<HomeWeekNumbers> numbers);

    std::optional<HomeWeekNumbers> numbers_;
    StyledText* text_;
    QHBoxLayout* row_;
};

}  // namespace vrex
