#pragma once

#include "core/account/AppUser.h"
#include "core/theme/AppColors.h"
#include "core/social/follows/FollowListMode.h"
#include "core/widgets/badges/AccessibleTapTarget.h"
#include "platform/clock/Clock.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <exception>
#include <optional>

class QStackedLayout;
class QVBoxLayout;

namespace vrex::router {
struct RouteState;
}

namespace vrex {

class ClickableUserAvatar;
class FollowButton;
class FrostedAppBar;
class ListPage;
class OnlineDot;
class StyledText;
class SupportTierBadge;

namespace followListMetrics {
inline constexpr int loaderSize = 56;
inline constexpr double emptyTextSize = 14;
inline constexpr int emptyPadding = 32;
// The list: side margins of the content padding less 16, 8 above and below; 1 px dividers from
// 72 px after a row's start to 16 px before its end.
inline constexpr int sideInset = 16;
inline constexpr int listPadding = 8;
inline constexpr int dividerStart = 72;
inline constexpr int dividerEnd = 16;
inline constexpr int dividerWidth = 1;
}  // namespace followListMetrics

namespace followRowMetrics {
inline constexpr int horizontalPadding = 16;
inline constexpr int verticalPadding = 10;
inline constexpr double avatarRadius = 22;
inline constexpr int avatarGap = 12;
inline constexpr double nameSize = 15;
inline constexpr int nameWeight = 600;
inline constexpr int badgeGap = 6;
inline constexpr double badgeSize = 15;
inline constexpr int dotGap = 8;
inline constexpr int subtitleGap = 2;
inline constexpr double subtitleSize = 12;
inline constexpr int buttonGap = 8;
inline constexpr double placeholderRadius = 20;
inline constexpr QColor onlineText = brand::successGreen;
}  // namespace followRowMetrics

// One person in a follow list: the avatar, the name with the supporter badge and the online dot,
// the bio (censored when the filter is on) or, without one, whether they are online, and the
// compact follow button. Tapping the row opens the person's profile. While the record loads it is
// a grey circle and "..."; a person without a record (or whose record cannot be read) takes no room.
class FollowUserTile : public AccessibleTapTarget {
    Q_OBJECT
public:
    enum class State { loading, shown, absent };

    explicit FollowUserTile(QString uid, QWidget* parent = nullptr);
    ~FollowUserTile() override;

    const QString& uid() const { return uid_; }
    State state() const { return state_; }
    // A line above the row, for every row after the first one shown.
    void setDividerAbove(bool divider);
    bool dividerAbove() const { return dividerAbove_; }

    StyledText* nameText() const { return name_; }
    StyledText* subtitleText() const { return subtitle_; }
    // Green while the subtitle says the person is online, else the muted colour.
    QColor subtitleColour() const;
    OnlineDot* onlineDot() const { return dot_; }
    SupportTierBadge* badge() const { return badge_; }
    FollowButton* followButton() const { return button_; }
    ClickableUserAvatar* avatar() const { return avatar_; }

Q_SIGNALS:
    void stateChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showRecord(const std::optional<AppUser>& user);
    void showAbsent();
    void showPresence();

    QString uid_;
    State state_ = State::loading;
    bool dividerAbove_ = false;
    std::optional<AppUser> user_;
    QVBoxLayout* padding_;
    QStackedLayout* stack_;
    QWidget* placeholder_;
    QWidget* content_;
    ClickableUserAvatar* avatar_;
    StyledText* name_;
    QWidget* nameRow_;
    SupportTierBadge* badge_ = nullptr;
    OnlineDot* dot_;
    StyledText* subtitle_;
    FollowButton* button_;
    bool onlineText_ = false;
    clock::TimerHandle presenceExpiry_;
};

// The page of /users/:userId/followers and /users/:userId/following: a bar with the back arrow and
// the list's title; the live list of the people in it, without those the content shield hides,
// in the order the database gives them. A climber while it loads, the list's empty text when
// nobody is left (people without a record count as gone), the error view with a retry when the list cannot be read.
class FollowListScreen : public QWidget {
    Q_OBJECT
public:
    enum class State { loading, error, empty, list };

    FollowListScreen(QString userId, FollowListMode mode, QWidget* parent = nullptr);
    ~FollowListScreen() override;

    const QString& userId() const { return userId_; }
    FollowListMode mode() const { return mode_; }
    State state() const { return state_; }
    // The rows in their order (also those that take no room).
    QList<FollowUserTile*> tiles() const;
    StyledText* emptyText() const;
    FrostedAppBar* appBar() const;
    QWidget* backButton() const;

private:
    void showList(const QStringList& ids);
    void showError(std::exception_ptr error);
    void showLoading();
    void showEmpty();
    void retry();
    void updateDividers();

    QString userId_;
    FollowListMode mode_;
    State state_ = State::loading;
    ListPage* page_;
    QList<FollowUserTile*> tiles_;
    bool listShown_ = false;
};

// The page of the route table's "FollowListScreen": which list from the route's path.
QWidget* makeFollowListScreen(const router::RouteState& state);

}  // namespace vrex
