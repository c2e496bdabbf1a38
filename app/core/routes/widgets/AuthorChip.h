#pragma once

// One author of a route as a chip: the person's round picture with their supporter badge tilted on
// its lower right edge, and the name (the profile's display name once it loads and has one, else
// the stored name, capitalised). Its colours come from the badge (AuthorChipLook); the highlighted
// author (the creator) is filled more strongly. With a remove action a small cross closes it; with
// an id a tap, Enter or Space opens the author's profile, and without one it does not react.
#include "core/routes/widgets/AuthorChipLook.h"
#include "core/social/people/AuthorRef.h"
#include "core/widgets/KeyTapDetector.h"

#include <functional>
#include <optional>

namespace vrex {

class HitArea;
class PersonAvatar;
struct AppUser;

namespace authorChipMetrics {
inline constexpr int height = 36;
inline constexpr int leftPadding = 5;
inline constexpr double avatarRadius = 13;
inline constexpr double initialSize = 12;
inline constexpr int avatarGap = 8;
inline constexpr int maxNameWidth = 180;  // longer names end in "…"
inline constexpr double badgeSize = 14;
// The badge sits on a disc of the surface colour, so it stands out from the picture.
inline constexpr double badgeRing = 1.5;
inline constexpr double badgeAngle = 0.42;  // radians
inline constexpr int rightPadding = 14;
inline constexpr int crossBox = 28;
inline constexpr int crossSize = 16;
inline constexpr int crossRightPadding = 4;
inline constexpr double outlineWidth = 1;
inline constexpr double pressedFillExtra = 0.06;  // a pressed or hovered chip that opens a profile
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
    // The badge shown on the picture; none without one.
    const SupportTier* badge() const { return badge_; }
    QWidget* badgeView() const { return badgeView_; }
    // The colours in the chip's mode now.
    AuthorChipColours colours() const;
    // The remove cross; none without a remove action.
    HitArea* removeButton() const { return removeButton_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showProfile(const std::optional<AppUser>& profile);
    void applyLook();
    double nameWidth() const;
    void placeChildren();

    AuthorRef author_;
    bool highlighted_;
    QString shownName_;
    PersonAvatar* avatar_;
    const SupportTier* badge_ = nullptr;
    QWidget* badgeView_ = nullptr;
    HitArea* removeButton_ = nullptr;
};

}  // namespace vrex
