#pragma once

#include "core/account/AppUser.h"

#include <QWidget>

#include <optional>

namespace vrex::router {
struct RouteState;
}

namespace vrex {

class GoneScreen;

namespace userProfile {
class ProfileTabsView;
}

// The public profile of another climber (/users/:userId). While the sign-in state or the user's
// record loads, the loader page; the signed-in user's own uid goes on to /profile; a user the
// content shield hides (blocked either way) gets the unavailable-content page, with unblock only
// when the signed-in user blocks them; a failed read the error view and a missing user "not
// found", each under an empty app bar; else the profile with its tabs. Follows the sign-in state,
// the shield, the blocked set and the record live: a block from the menu turns it into the
// unavailable page at once, an unblock back into the profile. Needs a ProviderScope above it.
class UserProfileScreen : public QWidget {
    Q_OBJECT
public:
    enum class View { loading, redirecting, gone, failed, notFound, profile };

    explicit UserProfileScreen(QString userId, QWidget* parent = nullptr);

    const QString& userId() const { return userId_; }
    View view() const { return view_; }
    // The page shown now, by kind (nullptr when another is shown).
    GoneScreen* goneScreen() const;
    userProfile::ProfileTabsView* profile() const;
    QWidget* current() const { return current_; }

protected:
    // The page colour under every state (the unavailable page draws no background of its own).
    void paintEvent(QPaintEvent* event) override;

private:
    void present(View view, QWidget* page);
    void showGone(bool blockedByMe);
    void showProfile(const AppUser& user);

    QString userId_;
    View view_ = View::loading;
    QWidget* current_ = nullptr;
    std::optional<bool> goneBlockedByMe_;
    bool redirectAsked_ = false;
};

// The page of the route table's "UserProfileScreen".
QWidget* makeUserProfileScreen(const router::RouteState& state);

}  // namespace vrex
