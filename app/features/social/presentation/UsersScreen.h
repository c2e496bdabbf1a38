#pragma once

#include "core/account/AppUser.h"
#include "core/social/people/SettledQuery.h"
#include "core/widgets/FittedScrollArea.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QWidget>

#include <exception>
#include <optional>
#include <vector>

namespace vrex::router {
struct RouteState;
}

namespace vrex::providers {
class Consumer;
class WidgetRef;
}  // namespace vrex::providers

namespace vrex {

class Analytics;
class AsyncErrorView;
class ClimberLoader;
class FrostedAppBar;
class PersonAvatar;
class StyledText;
class SupportTierBadge;
class VrexCard;
class VrexSearchField;

namespace usersScreenMetrics {
inline constexpr int barHeight = 56;
inline constexpr int searchAreaHeight = 52;
inline constexpr int searchAreaTop = 2;
inline constexpr int searchAreaBottom = 8;
inline constexpr int listTopGap = 8;
inline constexpr int listBottom = 100;
inline constexpr int loaderSize = 56;
inline constexpr double emptyTextSize = 15;
// A user's card.
inline constexpr int tileHeight = 72;
inline constexpr int tileGap = 10;
inline constexpr double tileRadius = 16;
inline constexpr int tilePaddingH = 16;
inline constexpr int tilePaddingV = 8;
inline constexpr double avatarRadius = 24;
inline constexpr double avatarTint = 0.10;
inline constexpr double initialSize = 18;
inline constexpr int initialWeight = 700;
inline constexpr double badgeSize = 16;
inline constexpr double badgeOutside = 2;
inline constexpr int avatarGap = 16;
inline constexpr int titleWeight = 600;
inline constexpr int titleBadgeGap = 8;
inline constexpr double subtitleSize = 12;
inline constexpr int subtitleGap = 2;
inline constexpr int chevronSize = 24;
inline constexpr int chevronGap = 16;
// Cards are made for the rows within this many viewport heights of the visible part.
inline constexpr double preparedScreens = 1.0;
}  // namespace usersScreenMetrics

// One user's card in the directory: the avatar (photo or initial, the supporter badge over its
// corner), the name with the badge again, "Member since" with the month and year the account was
// made, and a chevron. A tap (or Enter) opens the user's public profile.
class UsersScreenTile : public QWidget {
    Q_OBJECT
public:
    explicit UsersScreenTile(const AppUser& user, QWidget* parent = nullptr);

    const AppUser& user() const { return user_; }
    void setUser(const AppUser& user);
    VrexCard* card() const { return card_; }
    PersonAvatar* avatar() const { return avatar_; }
    StyledText* name() const { return name_; }
    StyledText* joined() const { return joined_; }
    SupportTierBadge* titleBadge() const { return titleBadge_; }

private:
    void showUser(const AppUser& user);
    void openProfile();

    AppUser user_;
    VrexCard* card_ = nullptr;
    PersonAvatar* avatar_ = nullptr;
    StyledText* name_ = nullptr;
    StyledText* joined_ = nullptr;
    QWidget* titleRow_ = nullptr;
    SupportTierBadge* titleBadge_ = nullptr;
};

// The users directory (/users): a frosted app bar with the title and a search field over a list of
// user cards. Typing filters the loaded users at once; 350 ms after the last change the server's
// name search for the trimmed text joins in (its matches beyond the first 300 users); blocked and
// blocking users never show. The first character typed into an empty field records one "search"
// event. Needs a ProviderScope above it.
class UsersScreen : public QWidget {
    Q_OBJECT
public:
    enum class Showing { loading, failed, rows, empty };

    struct Options {
        // Where the "search" event goes; none: the process's analytics.
        Analytics* analytics = nullptr;
    };

    explicit UsersScreen(Options options, QWidget* parent = nullptr);
    explicit UsersScreen(QWidget* parent = nullptr) : UsersScreen(Options{}, parent) {}
    ~UsersScreen() override;

    // The query step: the typed text now (the list follows at once), the settled query 350 ms
    // after the last change (the server search follows).
    void setQuery(const QString& text);
    // The filter step: the loaded users and the server's results for what is typed now.
    std::vector<AppUser> filter(const std::vector<AppUser>& loaded, const std::vector<AppUser>& results) const;

    const QString& query() const { return query_; }
    const QString& settledQuery() const { return settle_.settled(); }
    Showing showing() const { return showing_; }
    // The users listed now, in order.
    const std::vector<AppUser>& shownUsers() const { return shown_; }
    // The card of a listed user, once made (cards are made as they come into view).
    UsersScreenTile* tileOf(const QString& uid) const;
    QString emptyText() const;

    VrexSearchField* searchField() const { return field_; }
    FrostedAppBar* appBar() const { return appBar_; }
    QScrollArea* list() const { return list_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build(providers::WidgetRef& ref);
    void fieldChanged(const QString& text);
    void refresh();
    void placeChildren();
    void placeTiles();
    UsersScreenTile* ensureTile(std::size_t index);
    void focusRow(int index);
    int rowOfFocus() const;
    int listTop() const;

    Options options_;
    QString query_;
    SettledQuery settle_;
    // What the providers gave last.
    std::optional<std::vector<AppUser>> loaded_;
    std::exception_ptr loadError_;
    std::vector<AppUser> results_;
    QSet<QString> hiddenUsers_;

    Showing showing_ = Showing::loading;
    std::vector<AppUser> shown_;
    QHash<QString, UsersScreenTile*> tiles_;

    FrostedAppBar* appBar_ = nullptr;
    StyledText* title_ = nullptr;
    VrexSearchField* field_ = nullptr;
    PlainScrollArea* list_ = nullptr;
    QWidget* listContent_ = nullptr;
    QWidget* loader_ = nullptr;
    AsyncErrorView* errorView_ = nullptr;
    StyledText* empty_ = nullptr;
    providers::Consumer* consumer_ = nullptr;
};

// The page of the route table's "UsersScreen".
QWidget* makeUsersScreen(const router::RouteState& state);

}  // namespace vrex
