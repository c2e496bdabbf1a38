#pragma once

#include "core/account/AppUser.h"
#include "core/widgets/Once.h"
#include "platform/providers/AsyncValue.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <optional>

namespace vrex {

class ActionButton;
class AvatarView;
class ListPage;
class StyledText;

namespace router {
struct RouteState;
}

namespace blockedUsersMetrics {
inline constexpr int loaderSize = 56;
inline constexpr double maxContentWidth = 760;
inline constexpr int listTop = 8;
inline constexpr int listBottom = 32;
inline constexpr int tileGap = 8;
inline constexpr int tilePaddingH = 14;
inline constexpr int tilePaddingV = 10;
inline constexpr double tileRadius = 16;
inline constexpr int avatarRadius = 22;
inline constexpr double avatarTint = 0.10;
inline constexpr double initialSize = 16;
inline constexpr int initialWeight = 700;
inline constexpr int avatarGap = 12;
inline constexpr int buttonGap = 8;
inline constexpr double nameSize = 15;
// The unblock button takes at most this share of the window's width.
inline constexpr double buttonWidthShare = 0.38;
}  // namespace blockedUsersMetrics

// One blocked user: avatar, name and the unblock button (no confirmation). The avatar is the kit's
// AvatarView: the photo when there is one (load errors ignored), else the shown name's first
// character upper-cased ("?" while the record is read) on the accent at 10 %. The row goes when the
// block document is gone from the list's stream.
class BlockedUserTile : public QWidget {
    Q_OBJECT
public:
    explicit BlockedUserTile(QString uid, QWidget* parent = nullptr);
    ~BlockedUserTile() override;

    const QString& uid() const { return uid_; }
    QString shownName() const;
    AvatarView* avatar() const { return avatar_; }
    ActionButton* unblockButton() const { return unblock_; }
    bool unblocking() const { return busy_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showUser(const providers::AsyncValue<std::optional<AppUser>>& user);
    void setBusy(bool busy);

    QString uid_;
    AvatarView* avatar_;
    StyledText* name_;
    ActionButton* unblock_;
    Once once_;
    bool busy_ = false;
};

// The page at /blocked-users: the users the signed-in user blocks (only those: users who block
// them are not listed), with a loader while the list loads, an empty state, and an error view with
// retry when the list could not be loaded at all.
class BlockedUsersScreen : public QWidget {
    Q_OBJECT
public:
    enum class Shown { loading, empty, error, list };

    explicit BlockedUsersScreen(QWidget* parent = nullptr);

    Shown shown() const { return shown_; }
    // The rows in their order.
    QList<BlockedUserTile*> tiles() const;
    BlockedUserTile* tile(const QString& uid) const;

private:
    void showBlocked(const providers::AsyncValue<QSet<QString>>& blocked);
    void showList(const QSet<QString>& uids);
    void retry();

    ListPage* page_ = nullptr;
    QWidget* empty_ = nullptr;
    Shown shown_ = Shown::loading;
};

QWidget* makeBlockedUsersScreen(const router::RouteState& state);

}  // namespace vrex
