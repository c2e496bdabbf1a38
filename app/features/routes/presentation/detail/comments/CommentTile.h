#pragma once

// One comment of a route: the author's picture with their supporter badge, their name (the live
// profile's once it loads, else the one stored with the comment) and badge, the ascent badge, the
// delete button where the viewer may delete it (the author asks first, an administrator removing
// someone else's does not), the report-or-block menu on someone else's comment; below, the text
// through the profanity filter and how long ago it was written. The picture and the name open the
// author's profile by mouse and keyboard; a comment without an author opens nothing.
#include "features/routes/domain/comments/RouteComment.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace vrex {

class CommentAscentBadge;
class CommentDeleteButton;
class ContentMenuButton;
class KeyTapDetector;
class PersonAvatar;
class StyledText;
class SupportTierBadge;
struct AppUser;
struct SupportTier;

namespace commentTileMetrics {
inline constexpr double avatarRadius = 17;
inline constexpr double avatarTint = 0.10;
inline constexpr double avatarInitialSize = 14;
inline constexpr double badgeSize = 13;
inline constexpr int avatarGap = 10;
inline constexpr int nameBadgeGap = 4;
inline constexpr int ascentGap = 8;
inline constexpr double nameSize = 14;
inline constexpr int nameWeight = 700;
inline constexpr int menuSize = 32;
inline constexpr int menuIconSize = 18;
inline constexpr int textGap = 6;
inline constexpr double textSize = 14;
inline constexpr double textLineHeight = 1.4;
inline constexpr int ageGap = 3;
inline constexpr double ageSize = 12;
}  // namespace commentTileMetrics

// What a tile shows, besides the comment: who looks at it and what they may do.
struct CommentTileViewer {
    // The signed-in user; none while signed out.
    std::optional<QString> uid;
    bool adminMode = false;
    bool operator==(const CommentTileViewer&) const = default;
};

class CommentTile : public QWidget {
    Q_OBJECT
public:
    // onDelete(ask): the delete button's press; ask is false only for an administrator's delete.
    CommentTile(RouteComment comment, CommentTileViewer viewer, std::function<void(bool ask)> onDelete,
                QWidget* parent = nullptr);

    const RouteComment& comment() const { return comment_; }
    const CommentTileViewer& viewer() const { return viewer_; }
    bool isMine() const;
    // The name shown (before it is cut to its room) and the supporter tier, from the live profile
    // once it has loaded.
    QString shownName() const;
    const SupportTier* tier() const { return tier_; }
    QString shownText() const;
    // None while the comment has no time yet.
    std::optional<QString> shownAge() const;

    PersonAvatar* avatar() const { return avatar_; }
    KeyTapDetector* avatarTarget() const { return avatarTap_; }
    KeyTapDetector* nameTarget() const { return nameTap_; }
    CommentAscentBadge* ascentBadge() const { return ascent_; }
    // None where the viewer may not delete the comment.
    CommentDeleteButton* deleteButton() const { return delete_; }
    // None on the viewer's own comments and on comments without an author.
    ContentMenuButton* menuButton() const { return menu_; }

private:
    void showProfile(const std::optional<AppUser>& profile);
    void showTexts();
    void openProfile();

    RouteComment comment_;
    CommentTileViewer viewer_;
    QString name_;
    std::optional<QString> photo_;
    const SupportTier* tier_ = nullptr;
    bool filterOn_ = true;
    PersonAvatar* avatar_ = nullptr;
    KeyTapDetector* avatarTap_ = nullptr;
    StyledText* nameView_ = nullptr;
    KeyTapDetector* nameTap_ = nullptr;
    QWidget* badgeSlot_ = nullptr;
    SupportTierBadge* badge_ = nullptr;
    CommentAscentBadge* ascent_ = nullptr;
    CommentDeleteButton* delete_ = nullptr;
    ContentMenuButton* menu_ = nullptr;
    StyledText* text_ = nullptr;
    StyledText* age_ = nullptr;
};

}  // namespace vrex
