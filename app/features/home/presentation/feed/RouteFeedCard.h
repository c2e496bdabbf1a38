#pragma once

#include "core/ascents/RouteStat.h"
#include "core/routes/widgets/cards/RouteCardData.h"
#include "features/home/domain/feed/RouteFeedCardData.h"

#include <QWidget>

#include <optional>

namespace vrex {

class AuthorsLine;
class GradePill;
class HitArea;
class RouteCardHeart;
class RouteThumb;
class StyledText;
class VrexCard;
class WrapRow;

namespace routeFeedCardMetrics {
inline constexpr int padding = 12;
inline constexpr int gap = 12;
inline constexpr int lineGap = 4;
inline constexpr int heartHit = 32;
inline constexpr int statusSide = 20;
inline constexpr double statusTextSize = 16;
inline constexpr double tagTextSize = 11;
inline constexpr double tagTint = 0.08;
inline constexpr int tagPaddingH = 7;
inline constexpr int tagPaddingV = 2;
inline constexpr double tagRadius = 6;
inline constexpr int tagGap = 4;
}  // namespace routeFeedCardMetrics

// The climber's own state on a route, beside the heart: a check in the warning colour for a
// flash, in the accent for a send after tries, "~" in the muted colour for tries only, else an
// empty box of the same size.
class RouteFeedStatusBadge : public QWidget {
    Q_OBJECT
public:
    explicit RouteFeedStatusBadge(QWidget* parent = nullptr);

    void setState(RouteAscentState state);
    RouteAscentState state() const { return state_; }
    // The colour it draws in now (none when empty).
    std::optional<QColor> colour() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RouteAscentState state_ = RouteAscentState::none;
};

// A route of the home lists: a small thumbnail zoomed on the holds, the name beside the grade
// pill, the authors with the age (when asked), the no-matching badge and the tags, the heart and
// the climber's status. A click, Enter or Space opens the route; the heart is its own button
// (signed in only).
class RouteFeedCard : public QWidget {
    Q_OBJECT
public:
    RouteFeedCard(RouteFeedCardData data, bool showAge, QWidget* parent = nullptr);

    void setData(const RouteFeedCardData& data);
    const RouteFeedCardData& data() const { return data_; }
    bool isFavorite() const;

    VrexCard* card() const { return card_; }
    StyledText* nameText() const { return name_; }
    GradePill* gradePill() const { return grade_; }
    AuthorsLine* authorsLine() const { return authors_; }
    HitArea* heartButton() const;
    RouteFeedStatusBadge* statusBadge() const { return status_; }
    RouteThumb* thumb() const { return thumb_; }
    QStringList shownTags() const { return builtTags_; }
    // The age after the authors: " · 3 days ago", or the date when older; empty without the age.
    QString ageSuffix() const;

private:
    void refreshTexts();
    void refreshTags();

    RouteFeedCardData data_;
    bool showAge_;
    std::optional<QString> uid_;
    std::optional<RouteStat> stat_;

    VrexCard* card_;
    RouteThumb* thumb_;
    StyledText* name_;
    GradePill* grade_;
    QWidget* column_;
    AuthorsLine* authors_;
    WrapRow* tags_ = nullptr;
    QStringList builtTags_;
    bool builtNoMatching_ = false;
    RouteCardHeart* heart_;
    RouteFeedStatusBadge* status_;
};

}  // namespace vrex
