#pragma once

// One send in a route's sends list: the climber's avatar (their photo, else their initial), their
// name ("Climber" without one) with a "Flash" chip for a send without attempts (a count that is no
// real one claims none), then the send's date (or "—"), the attempts it took ("3×", not for a flash
// or an imported count that is no real one) and the difficulty the climber felt, and a chevron. A
// record with a climber opens their profile (mouse, Enter or Space; through the tap guard); one
// without takes no tap.
#include "core/ascents/RouteStat.h"
#include "core/theme/AppColors.h"
#include "core/widgets/badges/AccessibleTapTarget.h"

#include <QWidget>

#include <functional>

namespace vrex {

class AvatarView;
class IconView;
class StyledText;
class WrapRow;
struct AppTheme;

namespace routeSendTileMetrics {
inline constexpr int horizontalPadding = 16;
inline constexpr int verticalPadding = 10;
inline constexpr double avatarRadius = 22;
inline constexpr int avatarGap = 16;
inline constexpr double nameSize = 15;
inline constexpr int nameWeight = 600;
inline constexpr int chipGap = 8;
inline constexpr int subtitleGap = 4;
inline constexpr int itemGap = 10;
inline constexpr int runGap = 4;
// Every item of the details is as high, so icons, texts and chips share one middle line.
inline constexpr int detailHeight = 20;
inline constexpr int itemIconSize = 14;
inline constexpr int itemIconGap = 4;
inline constexpr double itemTextSize = 12.5;
inline constexpr int chevronSize = 20;
inline constexpr int chevronGap = 8;
inline constexpr double chipTextSize = 11.5;
inline constexpr QMargins chipPadding{8, 2, 8, 2};
inline constexpr double chipRadius = 8;
inline constexpr int flashWeight = 700;
inline constexpr int opinionWeight = 600;
inline constexpr QColor flashTint = brand::flashOrange;
inline constexpr double flashTintOpacity = 0.12;
inline constexpr QColor opinionTint = brand::blue;
inline constexpr double opinionTintOpacity = 0.08;
// The line between rows: from 72 px after a row's start to its end.
inline constexpr int dividerIndent = 72;
inline constexpr int dividerWidth = 1;
// The row's ink of the primary text colour while pressed or hovered.
inline constexpr double pressedInk = 0.08;
inline constexpr double hoverInk = 0.04;
}  // namespace routeSendTileMetrics

// A small rounded label: text in one colour on a tint.
class RouteSendChip : public QWidget {
    Q_OBJECT
public:
    using ColourOf = std::function<QColor(const AppTheme&)>;

    RouteSendChip(int weight, ColourOf text, QColor tint, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const;
    QColor textColour() const;
    QColor tint() const { return tint_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StyledText* label_;
    QColor tint_;
};

class RouteSendTile : public AccessibleTapTarget {
    Q_OBJECT
public:
    explicit RouteSendTile(RouteStat record, QWidget* parent = nullptr);

    void setRecord(RouteStat record);
    const RouteStat& record() const { return record_; }
    // A line above the row, for every row after the first.
    void setDividerAbove(bool divider);
    bool dividerAbove() const { return dividerAbove_; }

    AvatarView* avatar() const { return avatar_; }
    StyledText* nameText() const { return name_; }
    // Shown for a flash only.
    RouteSendChip* flashChip() const { return flash_; }
    StyledText* dateText() const { return date_; }
    // The attempts' icon and text together; hidden when the row shows no attempts.
    QWidget* attemptsItem() const { return attemptsItem_; }
    StyledText* attemptsText() const { return attempts_; }
    // Hidden without an opinion.
    RouteSendChip* opinionChip() const { return opinion_; }
    IconView* chevron() const { return chevron_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void openProfile();

    RouteStat record_;
    bool dividerAbove_ = false;
    AvatarView* avatar_;
    StyledText* name_;
    RouteSendChip* flash_;
    WrapRow* details_;
    StyledText* date_;
    QWidget* attemptsItem_;
    StyledText* attempts_;
    RouteSendChip* opinion_;
    IconView* chevron_;
};

}  // namespace vrex
