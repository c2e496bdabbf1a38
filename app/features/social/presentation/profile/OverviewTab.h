#pragma once

#include "core/account/AppUser.h"
#include "core/widgets/FittedScrollArea.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace vrex {
class EditProfileButton;
class FollowButton;
class ProfileHero;
}

namespace vrex::userProfile {

class PublicGradeChart;
class StatsSection;

namespace overviewTabMetrics {
inline constexpr int topGap = 12;
inline constexpr int bottomGap = 110;
inline constexpr int meetupsGap = 16;
inline constexpr int trainingGap = 16;
}  // namespace overviewTabMetrics

// The overview of another user's profile, scrolling within the content side margins: the header
// with the follow button (its sends tile opens the sends tab, the others the follow lists), the
// contacts, the user's meetups, the grade chart, the statistics and the training card.
class OverviewTab : public QWidget {
    Q_OBJECT
public:
    OverviewTab(QString userId, AppUser user, std::function<void()> openSends, QWidget* parent = nullptr);

    // The record changed (name, contacts, training).
    void setUser(const AppUser& user);

    ProfileHero* hero() const { return hero_; }
    FollowButton* followButton() const { return follow_; }
    EditProfileButton* editButton() const { return edit_; }
    PublicGradeChart* gradeChart() const { return gradeChart_; }
    StatsSection* statsSection() const { return stats_; }
    // The training card while shown, else nullptr.
    QWidget* trainingCard() const;
    QScrollArea* scrollArea() const { return scroll_; }

private:
    void rebuildUserParts();

    QString userId_;
    AppUser user_;
    PlainScrollArea* scroll_;
    QVBoxLayout* column_;
    ProfileHero* hero_;
    FollowButton* follow_;
    EditProfileButton* edit_;
    QWidget* contacts_;
    QWidget* training_;
    QWidget* trainingCard_ = nullptr;
    PublicGradeChart* gradeChart_;
    StatsSection* stats_;
};

}  // namespace vrex::userProfile
