#pragma once

// The rules and tags of a route card on a wrapping line: a rule icon box for no matching (an open
// hand), all feet (a walking figure) and campus (a struck-through foot), each only when set and in
// this order, then one chip per tag, the generator tag last, each in the user's language. Nothing
// (zero size) when no rule is set and there are no tags.
#include <QString>
#include <QStringList>
#include <QWidget>

namespace vrex {

class WrapRow;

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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

private:
    void rebuild();

    RouteRules rules_;
    WrapRow* row_ = nullptr;
    QStringList shownRules_;
    QStringList shownTags_;
    int builds_ = 0;
};

}  // namespace vrex
