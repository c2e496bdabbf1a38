#pragma once

// One competition in an organiser's lists (the panel's tiles, the home card's rows): a trophy on a
// tint of the row's colour, the title and the subtitle on one line each (cut with an ellipsis),
// and a chevron. It only lays out; the card or tap target around it takes the taps.
#include "core/theme/AppColors.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace vrex {

class IconView;
class StyledText;

namespace compListRowMetrics {
inline constexpr int badgeSize = 44;
inline constexpr double badgeRadius = 12;
inline constexpr double badgeTint = 0.14;
inline constexpr int trophySize = 24;
inline constexpr int chevronSize = 22;
inline constexpr int columnGap = 14;
inline constexpr int lineGap = 2;
inline constexpr double titleSize = 16;
inline constexpr int titleWeight = 700;
inline constexpr double subtitleSize = 13;
}  // namespace compListRowMetrics

class CompListRow : public QWidget {
    Q_OBJECT
public:
    // colour: the trophy's and its tint's; none for the theme's accent.
    explicit CompListRow(std::optional<QColor> colour = std::nullopt, QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& subtitle);
    void setColour(std::optional<QColor> colour);

    QString title() const;
    QString subtitle() const;
    // The trophy's colour as painted in the current theme.
    QColor colour() const;

private:
    class Badge;
    Badge* badge_ = nullptr;
    StyledText* title_ = nullptr;
    StyledText* subtitle_ = nullptr;
};

}  // namespace vrex
