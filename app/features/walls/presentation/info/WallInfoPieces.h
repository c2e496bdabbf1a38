#pragma once

// The small pieces of the wall information page: a line of facts with its icon, one figure of the
// statistics card, and the card that leads to the climbers of the wall.
#include "core/walls/WallEntity.h"

#include <QIcon>
#include <QString>
#include <QWidget>

namespace vrex {

class IconView;
class StyledText;
class VrexCard;

namespace wallInfoMetrics {
inline constexpr int lineIconSize = 18;
inline constexpr int lineGap = 10;
inline constexpr double lineTextSize = 14;
inline constexpr double metricLabelSize = 14;
inline constexpr double metricValueSize = 14;
inline constexpr int metricValueWeight = 600;
inline constexpr int metricGap = 12;
inline constexpr QMargins cardPadding{16, 14, 16, 14};
inline constexpr double cardTitleSize = 16;
inline constexpr int cardTitleWeight = 700;
inline constexpr int cardTitleGap = 12;
inline constexpr int cardRowGap = 8;
inline constexpr int climbersIconSize = 24;
inline constexpr int climbersGap = 14;
inline constexpr double climbersTitleSize = 15;
inline constexpr int climbersTitleWeight = 600;
inline constexpr double climbersBodySize = 13;
inline constexpr int chevronSize = 20;
}  // namespace wallInfoMetrics

// An 18 px icon and the text, both in the secondary text colour; the text takes the rest of the
// width and wraps.
// The title of one of the page's cards (statistics, opening hours), its text set by the card.
StyledText* newWallInfoCardTitle(QWidget* parent);

class WallInfoLine : public QWidget {
    Q_OBJECT
public:
    WallInfoLine(QIcon icon, QString text, QWidget* parent = nullptr);

    void setText(const QString& text);
    StyledText* textView() const { return text_; }

private:
    StyledText* text_;
};

// A label in the secondary colour on the left, the value in semibold on the right.
class WallInfoMetricRow : public QWidget {
    Q_OBJECT
public:
    explicit WallInfoMetricRow(QWidget* parent = nullptr);

    void setLabel(const QString& label);
    void setValue(const QString& value);
    StyledText* labelText() const { return label_; }
    StyledText* valueText() const { return value_; }

private:
    StyledText* label_;
    StyledText* value_;
};

// The card "Climbers on this wall · <pins>" ("Climbers in the area" for an outdoor area) with its
// description and a chevron; a tap, Enter or Space opens the wall's climbers. The count follows the
// pins live and is left out while it loads or after it failed.
class ClimbersOnWallButton : public QWidget {
    Q_OBJECT
public:
    explicit ClimbersOnWallButton(WallEntity wall, QWidget* parent = nullptr);

    // The same wall as stored now (its name goes to the climbers page).
    void setWall(const WallEntity& wall);

    VrexCard* card() const { return card_; }
    StyledText* titleText() const { return title_; }
    StyledText* descriptionText() const { return description_; }

private:
    void relabel();
    void open();

    WallEntity wall_;
    std::optional<int> count_;
    VrexCard* card_ = nullptr;
    StyledText* title_ = nullptr;
    StyledText* description_ = nullptr;
};

}  // namespace vrex
