#pragma once

#include "core/account/AppUser.h"
#include "core/theme/AppColors.h"
#include "core/widgets/badges/AccessibleTapTarget.h"
#include "platform/clock/Clock.h"

#include <QWidget>

#include <chrono>
#include <optional>

namespace vrex {

class IconView;
class OnlineDot;
class PersonAvatar;
class StyledText;
class SupportTierBadge;

namespace climberRowMetrics {
inline constexpr int height = 64;
inline constexpr int horizontalPadding = 16;
inline constexpr double avatarRadius = 22;
inline constexpr int avatarGap = 12;
inline constexpr double nameSize = 15;
inline constexpr int nameWeight = 600;
inline constexpr int badgeGap = 6;
inline constexpr double badgeSize = 14;
inline constexpr int trailingGap = 8;
inline constexpr int chevronSize = 20;
// The presence dot straddles the circle's lower right edge.
inline constexpr double dotAngleDegrees = 45;
inline constexpr QColor online = brand::successGreen;
inline constexpr double pillTextSize = 12;
inline constexpr int pillTextWeight = 600;
inline constexpr int pillHeight = 24;
inline constexpr int pillPadding = 10;
inline constexpr double pillFillOpacity = 0.14;
// The row's ink under the pointer and while pressed, as shares of the text colour.
inline constexpr double hoverInk = 0.04;
inline constexpr double pressInk = 0.08;
// How long a sighting counts as online (AppUser::currentlyOnline).
inline constexpr std::chrono::seconds presenceWindow{120};
}  // namespace climberRowMetrics

// "Online" on a green pill.
class ClimberOnlinePill : public QWidget {
    Q_OBJECT
public:
    explicit ClimberOnlinePill(QWidget* parent = nullptr);
    const QString& text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

// One person on a wall's climbers page: the avatar (photo or initial) with the presence dot, the
// name (or "Climber") with the supporter badge, and "Online" or a chevron. A tap, Enter or Space
// opens the person's profile. A person seen online turns offline by the clock, without a new record.
class ClimberRow : public AccessibleTapTarget {
    Q_OBJECT
public:
    explicit ClimberRow(QWidget* parent = nullptr);
    ~ClimberRow() override;

    void setUser(const AppUser& user);
    const std::optional<AppUser>& user() const { return user_; }
    bool showsOnline() const { return online_; }

    PersonAvatar* avatar() const { return avatar_; }
    OnlineDot* dot() const { return dot_; }
    StyledText* nameText() const { return name_; }
    SupportTierBadge* badge() const { return badge_; }
    ClimberOnlinePill* onlinePill() const { return pill_; }
    IconView* chevron() const { return chevron_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showName();
    void showPresence();

    std::optional<AppUser> user_;
    bool online_ = false;
    PersonAvatar* avatar_ = nullptr;
    OnlineDot* dot_ = nullptr;
    QWidget* nameLine_ = nullptr;
    StyledText* name_ = nullptr;
    SupportTierBadge* badge_ = nullptr;
    ClimberOnlinePill* pill_ = nullptr;
    IconView* chevron_ = nullptr;
    clock::TimerHandle presenceExpiry_;
};

}  // namespace vrex
