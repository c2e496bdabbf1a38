#pragma once

// The card of one route wherever routes are listed (a wall's routes, the profiles' made routes,
// the home feed): the thumbnail with its holds and the signed-in climber's ascent dot, the name
// (censored), the private badge, the grade in the user's scale (tappable while it may be set), the
// rules and tags, the authors and the wall, the favourite heart and, on someone else's route, the
// report menu. A tap (through the tap guard), Enter or Space runs the open action and then opens
// the route; a secondary click, the menu key or Shift+F10 offers "Open route" and "Copy link".
//
// The card keeps no state of its own: it follows the climber's record of the route, the signed-in
// user and the favourites as they change, changing only the part each one shows (the photo is
// never repainted for them).
//
//     auto* card = new RouteCard(RouteCardData::of(route, wall.name), [this] { publishOrder(); });
#include "core/routes/widgets/cards/RouteCardData.h"

#include <QMargins>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace vrex {

class AuthorsLine;
class ContentMenuButton;
class ContextMenuRegion;
class HitArea;
class PrivateRouteBadge;
class RouteCardHeart;
class RouteCardLayout;
class RouteCardThumbnail;
class RouteGradeBadge;
class RouteRulesLine;
class StyledText;
class TappableGrade;
class VrexCard;
class WallLink;

// The parts of a card's content, each placed by the card's layout.
enum class RouteCardPart { thumbnail, name, privateBadge, grade, rules, authors, heart, report, other };

namespace routeCardMetrics {
inline const QMargins padding(10, 10, 6, 10);
inline const QMargins margin(0, 0, 0, 10);
inline constexpr double radius = 16;
inline constexpr int gap = 12;
inline constexpr int lineGap = 4;
inline constexpr int titleGap = 6;
inline constexpr double nameSize = 15;
inline constexpr int nameWeight = 700;
inline constexpr int privateIconSize = 14;
inline constexpr int authorsStretch = 3;
inline constexpr int wallStretch = 2;
inline constexpr int separatorGap = 4;
inline constexpr int wallWeight = 600;
inline constexpr int actionWidth = 34;
inline constexpr int heartHit = 34;
inline constexpr int menuHeight = 22;
}  // namespace routeCardMetrics

class RouteCard : public QWidget {
    Q_OBJECT
public:
    explicit RouteCard(RouteCardData data, std::function<void()> onOpen = {}, QWidget* parent = nullptr);

    // Another route, or new values of this one: only what changed is made again (false: nothing
    // did).
    bool setData(RouteCardData data);
    const RouteCardData& data() const { return data_; }

    // Runs the open action, then pushes the route's page (as a tap does, without the tap guard).
    void open();

    RouteAscentState ascentState() const { return ascent_; }
    bool isFavorite() const;
    // The name as shown (censored) and the grade label in the user's scale.
    QString shownName() const;
    QString gradeLabel() const;
    // The context menu's item titles, in order.
    QStringList menuTitles() const;

    VrexCard* card() const { return card_; }
    ContextMenuRegion* menuRegion() const { return region_; }
    RouteCardThumbnail* thumbnail() const { return thumbnail_; }
    TappableGrade* grade() const { return grade_; }
    PrivateRouteBadge* privateBadge() const { return private_; }
    RouteRulesLine* rulesLine() const { return rules_; }
    // The authors row, its line of names and its wall link (each none when not shown).
    QWidget* authorsRow() const { return authorsRow_; }
    AuthorsLine* authorsLine() const { return authorsLine_; }
    WallLink* wallLink() const { return wallLink_; }
    HitArea* favoriteButton() const;
    // The report menu: offered only to a signed-in user on someone else's route, no room otherwise.
    ContentMenuButton* reportButton() const { return report_; }

private:
    void build();
    void apply(const std::optional<RouteCardData>& before);
    void watchRoute();
    void relabel();
    void refreshTitle();
    void rebuildAuthors();
    void rebuildReport();
    void showAscent();
    void copyLink();

    RouteCardData data_;
    std::function<void()> onOpen_;
    std::optional<RouteStat> stat_;
    RouteAscentState ascent_ = RouteAscentState::none;
    std::optional<QString> uid_;

    ContextMenuRegion* region_ = nullptr;
    VrexCard* card_ = nullptr;
    RouteCardThumbnail* thumbnail_ = nullptr;
    StyledText* name_ = nullptr;
    PrivateRouteBadge* private_ = nullptr;
    RouteGradeBadge* gradeBadge_ = nullptr;
    TappableGrade* grade_ = nullptr;
    RouteRulesLine* rules_ = nullptr;
    RouteCardLayout* layout_ = nullptr;
    QWidget* authorsRow_ = nullptr;
    AuthorsLine* authorsLine_ = nullptr;
    WallLink* wallLink_ = nullptr;
    RouteCardHeart* heart_ = nullptr;
    ContentMenuButton* report_ = nullptr;
    QPointer<QObject> statWatch_;
};

}  // namespace vrex
