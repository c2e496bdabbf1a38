#pragma once

#include "core/routes/ClimbingRoute.h"

#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace vrex {

class AuthorChipsRow;
class PrivateRouteBadge;
class RouteGradePill;
class StyledText;
class TappableGrade;
class WrapRow;

namespace routeDetailHeaderMetrics {
inline constexpr int gradeGap = 14;
inline constexpr int rowGap = 10;
inline constexpr int badgeGap = 5;
inline constexpr int badgeRunGap = 4;
// Around the dot between the wall and the date.
inline constexpr int wallLineGap = 6;
}  // namespace routeDetailHeaderMetrics

// The route page's header: the grade (TappableGrade over RouteGradePill: it opens the grading while
// the grade may be set), the censored name and, on a hidden route, the private badge; the authors
// as chips; the line of the wall ("<wall> · <sector>", a link to the route's wall, while the wall's
// name is known) and the creation date; then, when the route has a rule or tags, the rules' badges
// and the tags, each tag opening the wall's routes with that tag.
class RouteDetailHeader : public QWidget {
    Q_OBJECT
public:
    RouteDetailHeader(QString wallId, ClimbingRoute route, QWidget* parent = nullptr);

    void setRoute(ClimbingRoute route);
    // The wall's name once read; none while it loads or when it failed.
    void setWallName(std::optional<QString> name);

    TappableGrade* grade() const { return grade_; }
    RouteGradePill* gradePill() const { return pill_; }
    StyledText* name() const { return name_; }
    PrivateRouteBadge* privateBadge() const { return private_; }
    AuthorChipsRow* authors() const { return authors_; }
    // The wall line: the link (nullptr without a wall name) and the whole line as read ("<wall>  ·  <date>").
    QWidget* wallLink() const { return wallLink_; }
    QString wallLineText() const;
    // The rules and tags (nullptr without any).
    WrapRow* badges() const { return badges_; }

private:
    void showTexts();
    void rebuildWallLine();
    void rebuildBadges();

    QString wallId_;
    ClimbingRoute route_;
    std::optional<QString> wallName_;

    QVBoxLayout* column_;
    TappableGrade* grade_ = nullptr;
    RouteGradePill* pill_ = nullptr;
    StyledText* name_ = nullptr;
    PrivateRouteBadge* private_ = nullptr;
    AuthorChipsRow* authors_ = nullptr;
    QWidget* wallLine_ = nullptr;
    QWidget* wallLink_ = nullptr;
    StyledText* wallText_ = nullptr;
    StyledText* dateText_ = nullptr;
    WrapRow* badges_ = nullptr;
    // What the line and the badges were built from, so a new snapshot rebuilds only what changed.
    QString builtWallLine_;
    QStringList builtBadges_;
};

}  // namespace vrex
