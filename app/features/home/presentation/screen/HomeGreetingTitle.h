#pragma once

#include "core/account/AppUser.h"

#include <QString>
#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace vrex {

class AvatarView;
class StyledText;
class SupportTierBadge;
struct SupportTier;

namespace homeGreetingMetrics {
inline constexpr double avatarRadius = 18;
inline constexpr int avatarGap = 12;
inline constexpr int badgeGap = 8;
inline constexpr double badgeSize = 22;
}  // namespace homeGreetingMetrics

// The home app bar's title: the user's round avatar (the photo, else a person icon; a tap, Enter
// or Space opens the profile while signed in), "Hey, <first name>!" on one line and the supporter
// badge when the user's stored record has a tier.
class HomeGreetingTitle : public QWidget {
    Q_OBJECT
public:
    explicit HomeGreetingTitle(QWidget* parent = nullptr);

    AvatarView* avatar() const { return avatar_; }
    StyledText* greeting() const { return greeting_; }
    // The badge shown, nullptr without a tier.
    SupportTierBadge* badge() const { return badge_; }

private:
    void present(const std::optional<AppUser>& user, const std::optional<AppUser>& stored);

    AvatarView* avatar_;
    StyledText* greeting_;
    QWidget* badgeSlot_;
    SupportTierBadge* badge_ = nullptr;
    const SupportTier* tier_ = nullptr;
    QHBoxLayout* row_;
};

}  // namespace vrex
