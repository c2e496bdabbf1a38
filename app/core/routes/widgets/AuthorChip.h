#pragma once

// One author of a route as a chip: the person's round picture, the name (the profile's display name
// once it loads and has one, else the stored name, capitalised) and the supporter badge; tinted
// with the accent, more strongly for the highlighted author (the creator). With a remove action a
// small cross closes it; with an id a tap opens the author's profile.
#include "core/social/people/AuthorRef.h"
#include "core/widgets/KeyTapDetector.h"

#include <functional>
#include <optional>

namespace vrex {

class HitArea;
class PersonAvatar;
class SupportTierBadge;
struct AppUser;

namespace authorChipMetrics {
inline constexpr int height = 36;
inline constexpr int leftPadding = 4;
inline constexpr double avatarRadius = 14;
inline constexpr int avatarGap = 8;
inline constexpr int maxNameWidth = 180;  // longer names end in "…"
inline constexpr int badgeGap = 4;
inline constexpr double badgeSize = 15;
inline constexpr int rightPadding = 14;
inline constexpr int crossBox = 28;
inline constexpr int crossSize = 16;
inline constexpr int crossRightPadding = 4;
inline constexpr double tintOpacity = 0.10;
inline constexpr double highlightedTintOpacity = 0.24;
inline constexpr double pressedTintExtra = 0.06;  // a pressed or hovered chip that opens a profile
}  // namespace authorChipMetrics

class AuthorChip : public KeyTapDetector {
    Q_OBJECT
public:
    AuthorChip(AuthorRef author, bool highlighted, std::function<void()> onRemove = nullptr, QWidget* parent = nullptr);

    const AuthorRef& author() const { return author_; }
    bool highlighted() const { return highlighted_; }
    // The name as shown, before it is cut to the chip's width.
    const QString& shownName() const { return shownName_; }
    PersonAvatar* avatar() const { return avatar_; }
    SupportTierBadge* badge() const { return badge_; }
    // The remove cross; none without a remove action.
    HitArea* removeButton() const { return removeButton_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showProfile(const std::optional<AppUser>& profile);
    double nameWidth() const;
    void placeChildren();

    AuthorRef author_;
    bool highlighted_;
    QString shownName_;
    PersonAvatar* avatar_;
    SupportTierBadge* badge_ = nullptr;
    HitArea* removeButton_ = nullptr;
};

}  // namespace vrex
