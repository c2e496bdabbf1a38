#pragma once

// One send of a profile's sends list: thumbnail, name, wall and attempts, date, tags and the grade
// badge (amber for a flash). While shown it follows its route and wall documents, collapses when
// the content shield hides the route and, tapped, publishes the shown order and opens the route.
#include "core/ascents/RouteStat.h"
#include "core/profile/sends/SentList.h"
#include "core/social/shield/ContentShield.h"
#include "core/theme/AppColors.h"
#include "core/widgets/VrexCard.h"
#include "platform/async/Stream.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QHBoxLayout;
class QVBoxLayout;

namespace vrex {

class FocusedThumb;
class StyledText;
class WallLink;
class WrapRow;

namespace sentRouteItemMetrics {
inline constexpr int padding = 14;
inline const QMargins margin(0, 0, 0, 10);
inline constexpr int thumbSide = 62;
inline constexpr int thumbDecodeWidth = 380;
inline constexpr double thumbRadius = 12;
inline constexpr int placeholderIcon = 28;
inline constexpr double placeholderTint = 0.09;
inline constexpr int gap = 12;
inline constexpr int lineGap = 3;
inline constexpr int separatorGap = 4;
inline constexpr double wallTextSize = 12;
inline constexpr double dateTextSize = 11;
inline constexpr int badgeSide = 56;
inline constexpr double badgeRadius = 14;
inline constexpr double badgeTextSize = 17;
inline constexpr int badgeWeight = 800;
inline constexpr double tagTextSize = 11;
inline constexpr double tagTint = 0.07;
inline constexpr int tagPaddingH = 7;
inline constexpr int tagPaddingV = 2;
inline constexpr double tagRadius = 6;
inline constexpr int tagGap = 4;
}  // namespace sentRouteItemMetrics

// The 56 square grade of a send: the grade in white on the theme's warning colour for a flash,
// on brand blue otherwise.
class SentGradeBadge : public QWidget {
    Q_OBJECT
public:
    explicit SentGradeBadge(QWidget* parent = nullptr);
    void setGrade(const QString& label, bool flash);
    const QString& text() const { return text_; }
    QColor fill() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    bool flash_ = false;
};

class SentRouteListItem : public QWidget {
    Q_OBJECT
public:
    // `list` is the list as shown, whose order the route page pages through.
    SentRouteListItem(RouteStat record, std::vector<RouteStat> list, QWidget* parent = nullptr);
    ~SentRouteListItem() override;

    const RouteStat& record() const { return record_; }
    const profile::SentRowFacts& facts() const { return facts_; }
    // Collapsed by the content shield.
    bool isCollapsed() const { return collapsed_; }

    // The parts as shown now, for layouts and tests.
    VrexCard* card() const { return card_; }
    StyledText* nameText() const { return name_; }
    WallLink* wallLink() const { return wallLink_; }
    StyledText* attemptsText() const { return attempts_; }
    StyledText* dateText() const { return date_; }
    WrapRow* tagRow() const { return tags_; }
    QStringList shownTags() const;
    SentGradeBadge* gradeBadge() const { return badge_; }
    FocusedThumb* thumb() const { return thumb_; }
    // Whether the route and wall documents are being followed.
    bool isListening() const { return routeSub_.isActive() || wallSub_.isActive(); }

    void open();

private:
    void listen();
    void refresh();
    void refreshTexts();
    void refreshThumb();
    void refreshTags();

    RouteStat record_;
    std::vector<RouteStat> list_;
    std::optional<firestore::ValueMap> route_;
    std::optional<firestore::ValueMap> wall_;
    profile::SentRowFacts facts_;
    ContentShield shield_;
    bool collapsed_ = false;
    StreamSubscription routeSub_;
    StreamSubscription wallSub_;

    VrexCard* card_ = nullptr;
    QHBoxLayout* row_ = nullptr;
    QWidget* thumbBox_ = nullptr;
    FocusedThumb* thumb_ = nullptr;
    StyledText* name_ = nullptr;
    WallLink* wallLink_ = nullptr;
    StyledText* wallText_ = nullptr;
    StyledText* attempts_ = nullptr;
    StyledText* date_ = nullptr;
    WrapRow* tags_ = nullptr;
    QStringList builtTags_;
    SentGradeBadge* badge_ = nullptr;
    std::optional<QString> shownPhoto_;
    QList<RoutePoint> shownPoints_;
    bool thumbBuilt_ = false;
};

}  // namespace vrex
