#pragma once

#include "core/account/AppUser.h"
#include "core/account/UserRole.h"
#include "core/profile/ProfileContact.h"
#include "core/widgets/FittedScrollArea.h"
#include "features/profile/domain/OverviewValues.h"

#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace vrex {

class InProgressTile;
class MetricRow;
class ProfileContactsSection;
class ProfileHero;
class StatTile;
class TagRadarChart;
class UserDifficultyBarChart;

namespace overviewTabMetrics {
inline constexpr int topGap = 16;
inline constexpr int bottomGap = 110;
inline constexpr int sectionGap = 12;
inline constexpr int scopeBarGap = 24;
inline constexpr int tileGap = 8;
}  // namespace overviewTabMetrics

// The own profile's first tab, scrolling within the content side margins: the header with the
// follow counts and the edit button, the contacts, the meetups, the climb scope bar, then the
// statistics of the signed-in user's ascent records in that scope (three tiles, the rates, the
// projects in progress, the difficulty, the training totals, the tag chart and the distribution of
// levels), or the card before any activity. Made for one uid; every number follows the watched
// records, the scope, the dismissed projects, the fresh user record, the grade scale and the language.
class OverviewTab : public QWidget {
    Q_OBJECT
public:
    // `given`: the signed-in user the screen has (none while signed out); `openSends` switches the
    // screen to the sends tab.
    OverviewTab(std::optional<AppUser> given, std::function<void()> openSends, QWidget* parent = nullptr);

    const QString& uid() const { return uid_; }
    // The screen's user changed without changing the uid.
    void setGivenUser(std::optional<AppUser> given);

    // The values shown now.
    const OverviewValues& values() const { return values_; }
    ProfileHero* hero() const { return hero_; }
    ProfileContactsSection* contacts() const { return contacts_; }
    // nullptr while the card before any activity shows.
    StatTile* sendsTile() const { return sendsTile_; }
    StatTile* attemptsTile() const { return attemptsTile_; }
    StatTile* flashesTile() const { return flashesTile_; }
    MetricRow* flashRateRow() const;
    MetricRow* averageAttemptsRow() const;
    // nullptr while not shown.
    QWidget* noActivityCard() const { return noActivity_; }
    QWidget* difficultyCard() const { return difficulty_; }
    QWidget* trainingCard() const { return training_; }
    UserDifficultyBarChart* distribution() const { return distribution_; }
    InProgressTile* inProgressTile() const { return inProgress_; }
    TagRadarChart* tagChart() const { return tagChart_; }
    QScrollArea* scrollArea() const { return scroll_; }

private:
    struct Watched {
        std::optional<AppUser> fresh;
        std::optional<int> followers;
        std::optional<int> following;
        UserRole role = UserRole::climber;
    };
    void showWatched(const Watched& watched);
    void showValues(const OverviewValues& values);
    void rebuildStats();
    // Again when the contacts changed, or always to take new texts.
    void rebuildContacts(bool relabel = false);

    QString uid_;
    std::optional<AppUser> given_;
    std::function<void()> openSends_;
    Watched watched_;
    OverviewValues values_;
    bool built_ = false;
    PlainScrollArea* scroll_;
    QVBoxLayout* column_;
    ProfileHero* hero_;
    QWidget* contactsHolder_;
    ProfileContactsSection* contacts_ = nullptr;
    std::vector<ProfileContact> shownContacts_;
    QWidget* statsHolder_;
    QWidget* distributionHolder_;
    TagRadarChart* tagChart_;
    StatTile* sendsTile_ = nullptr;
    StatTile* attemptsTile_ = nullptr;
    StatTile* flashesTile_ = nullptr;
    QWidget* statisticsCard_ = nullptr;
    QWidget* noActivity_ = nullptr;
    QWidget* difficulty_ = nullptr;
    QWidget* training_ = nullptr;
    InProgressTile* inProgress_ = nullptr;
    UserDifficultyBarChart* distribution_ = nullptr;
};

}  // namespace vrex
