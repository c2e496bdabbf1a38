#pragma once

// The rules and tags of a route card on a wrapping line: a rule icon box for no matching (an open
// hand), all feet (a walking figure) and campus (a struck-through foot), each only when set and in
// this order, then one chip per tag, the generator tag last, each in the user's language. Nothing
// (zero size) when no rule is set and there are no tags.
//
// The line paints its boxes and chips itself, laid out once per width: a list of many cards then
// keeps no widget per chip (each would be shown, enabled, laid out and painted on its own). A rule
// box tells its name as its tooltip.
#include <QIcon>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace vrex {

namespace routeRulesLineMetrics {
inline constexpr int spacing = 4;
inline constexpr int runSpacing = 4;
inline constexpr double tagTextSize = 11;
inline constexpr int tagPaddingH = 6;
inline constexpr int tagPaddingV = 2;
inline constexpr double tagRadius = 6;
inline constexpr double tagFillOpacity = 0.14;
}  // namespace routeRulesLineMetrics

struct RouteRules {
    bool noMatching = false;
    bool allFeet = false;
    bool campus = false;
    QStringList tags;

    bool isEmpty() const { return !noMatching && !allFeet && !campus && tags.isEmpty(); }
    bool operator==(const RouteRules&) const = default;
};

class RouteRulesLine : public QWidget {
    Q_OBJECT
public:
    explicit RouteRulesLine(RouteRules rules = {}, QWidget* parent = nullptr);

    void setRules(RouteRules rules);
    const RouteRules& rules() const { return rules_; }

    // What the line shows, in order: the rules' names, then the tags' labels.
    QStringList shownRules() const;
    QStringList shownTags() const;
    // Where each box and chip sits at the current width, in the order shown (rules, then tags).
    std::vector<QRect> itemPlaces() const;
    // The tags' text colour the line paints now.
    QColor tagColour() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Item {
        QIcon icon;      // a rule's box, else a tag's chip
        QString text;    // the rule's name, or the tag's label
        bool sparkle = false;  // the generator tag, shown as its sparkle
        QSize size;
    };
    struct Arranged {
        int width = -1;
        int height = 0;
        std::vector<QRect> places;
    };

    void rebuild();
    void measure();
    const Arranged& arranged(int width) const;

    RouteRules rules_;
    std::vector<Item> items_;
    QStringList shownRules_;
    QStringList shownTags_;
    QFont measuredFont_;
    mutable Arranged arranged_;
    int builds_ = 0;
};

}  // namespace vrex
