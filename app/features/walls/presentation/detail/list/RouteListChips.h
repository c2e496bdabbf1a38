#pragma once

// The chips above a wall's route list that narrow it by a rule or a tag. Each shows one of three
// states (ChipChoice) and tells its owner of a tap (a click, Enter or Space while focused); the
// owner moves the state on (nextChipChoice) and sets it with setChoice.
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"
#include "features/walls/domain/detail/RouteListModes.h"

#include <QString>

#include <functional>

class QLabel;

namespace vrex {

class IconView;
class RouteChipGlyph;

namespace routeListChipMetrics {
inline constexpr int paddingH = 10;
inline constexpr int paddingV = 6;
inline constexpr double radius = 12;
inline constexpr double borderWidth = 1;
inline constexpr int gap = 5;
inline constexpr int ruleIconSize = 16;
inline constexpr int generatorIconSize = 15;
inline constexpr int checkSize = 14;
inline constexpr double textSize = 12;
inline constexpr int activeWeight = 700;
inline constexpr int neutralWeight = 500;
inline constexpr double fillOpacity = 0.15;
// The bar across the icon of an excluded chip: its length as a share of the icon, its width, and
// its turn (radians, counter-clockwise).
inline constexpr double barLength = 1.1;
inline constexpr double barWidth = 2;
inline constexpr double barAngle = -0.8;
}  // namespace routeListChipMetrics

// The look and behaviour both chips share: the state's colour (routeListLooks), its 15 % fill
// while selected or excluded, the label in bold then and struck through while excluded.
class RouteChoiceChip : public KeyTapDetector {
    Q_OBJECT
public:
    ChipChoice choice() const { return choice_; }
    void setChoice(ChipChoice choice);

    // The colour of the state as painted now, and whether the label is shown.
    QColor colour() const;
    bool labelShown() const;
    QString labelText() const;
    bool labelStruck() const;
    // The icon in front (none: the chip has no icon) and whether it is barred.
    RouteChipGlyph* glyph() const { return glyph_; }
    // The check mark of an included tag (none on rule chips).
    IconView* checkMark() const { return check_; }

protected:
    RouteChoiceChip(ChipChoice choice, std::function<void()> onTap, QWidget* parent);
    // Builds the parts in order; the subclass chooses which exist.
    void build(RouteChipGlyph* glyph, IconView* check, QLabel* label, bool labelOnlyWhenActive);
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();

    ChipChoice choice_;
    RouteChipGlyph* glyph_ = nullptr;
    IconView* check_ = nullptr;
    QLabel* label_ = nullptr;
    bool labelOnlyWhenActive_ = false;
};

// A rule of routes ("noMatching", "allFeet", "campus"): its icon, and its label beside it only when
// selected or excluded; the label is always the tooltip.
class RouteRuleChip : public RouteChoiceChip {
    Q_OBJECT
public:
    RouteRuleChip(QString rule, ChipChoice choice, std::function<void()> onTap, QWidget* parent = nullptr);
    const QString& rule() const { return rule_; }

private:
    QString rule_;
};

// A tag of the wall's routes: its label in the user's language (RouteTagLabel), with a check mark
// in front while included. The generator tag is the sparkles instead, with "Generator" beside them
// only when selected or excluded, and as the tooltip.
class RouteListTagChip : public RouteChoiceChip {
    Q_OBJECT
public:
    RouteListTagChip(QString tag, ChipChoice choice, std::function<void()> onTap, QWidget* parent = nullptr);
    const QString& tag() const { return tag_; }

private:
    QString tag_;
};

// The icon of a chip, in the chip's colour, with a short bar across it while barred.
class RouteChipGlyph : public QWidget {
    Q_OBJECT
public:
    RouteChipGlyph(Glyph glyph, int size, QWidget* parent = nullptr);
    Glyph shown() const { return glyph_; }
    void setLook(QColor colour, bool barred);
    QColor colour() const { return colour_; }
    bool barred() const { return barred_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph glyph_;
    QColor colour_;
    bool barred_ = false;
};

}  // namespace vrex
