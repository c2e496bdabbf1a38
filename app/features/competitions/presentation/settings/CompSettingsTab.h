#pragma once

// The organiser's settings of one competition on one scrolling page: name, location, cover and
// map, what climbers see, the climber password, the schedule and the lifecycle buttons, and, for
// the creator or an administrator, deleting it. Every control writes its field at once; the two
// text fields write themselves after a pause in typing and when the tab goes.
#include "core/competitions/CompetitionEntity.h"
#include "features/competitions/domain/CompetitionRepository.h"
#include "features/competitions/presentation/settings/CompSettingsRules.h"

#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <map>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace vrex {

namespace providers {
class Consumer;
}

class ActionButton;
class CompScheduleCard;
class CompSettingsImageRow;
class CompSettingsPassword;
class CompSettingsSwitches;
class CompSettingsTexts;
class CompSettingsWrites;
class CompVisibilityBar;
class FormTextField;
class PlainScrollArea;
class StyledText;

namespace compSettingsTabMetrics {
inline constexpr double maxContentWidth = 760;
inline constexpr int bottomRoom = 120;
inline constexpr int sectionAbove = 20;
inline constexpr int sectionBelow = 8;
inline constexpr int cardGap = 12;
inline constexpr int cardPadding = 16;
inline constexpr int fieldGap = 14;
inline constexpr int maxTextLength = 200;
inline constexpr double sectionSize = 12.5;
inline constexpr double sectionSpacing = 0.6;
inline constexpr double statusSize = 15;
inline constexpr int buttonGap = 10;
inline constexpr int buttonHeight = 46;
inline constexpr int buttonIcon = 18;
inline constexpr double dangerBorderOpacity = 0.5;
}  // namespace compSettingsTabMetrics

class CompSettingsTab : public QWidget {
    Q_OBJECT
public:
    explicit CompSettingsTab(CompetitionEntity competition, QWidget* parent = nullptr);
    // Text typed and not yet saved is saved now.
    ~CompSettingsTab() override;

    // A new value of the competition document: every control follows it, except a text field
    // typed in since the last save.
    void setCompetition(const CompetitionEntity& competition);
    const CompetitionEntity& competition() const { return competition_; }

    FormTextField* nameField() const { return name_; }
    FormTextField* locationField() const { return location_; }
    bool textSavePending() const;
    CompSettingsImageRow* coverRow() const { return cover_; }
    CompSettingsImageRow* mapRow() const { return map_; }
    bool uploading() const { return uploading_; }
    CompVisibilityBar* visibilityBar() const { return visibility_; }
    CompSettingsSwitches* switches() const { return switches_; }
    CompSettingsPassword* passwordCard() const { return password_; }
    CompScheduleCard* scheduleCard() const { return schedule_; }
    QString statusText() const;
    // The lifecycle buttons shown now, in their order.
    std::vector<CompAction> shownRunButtons() const;
    ActionButton* runButton(CompAction action) const;
    QWidget* deleteSection() const { return deleteSection_; }
    ActionButton* deleteButton() const { return delete_; }
    QWidget* content() const { return column_; }

    // What "Change" of the cover or the map does: the picker, then the upload and its write.
    QCoro::Task<> pickImage(CompetitionImageKind kind);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* card(QWidget* body);
    StyledText* section();
    void setTexts();
    void refresh();
    void refreshImages();
    void useWallImage(CompetitionImageKind kind);

    CompetitionEntity competition_;
    std::shared_ptr<CompSettingsWrites> writes_;
    std::unique_ptr<CompSettingsTexts> texts_;
    // What the providers know.
    std::optional<QString> uid_;
    bool admin_ = false;
    bool organizerRole_ = false;
    std::optional<QString> wallCover_;
    std::optional<QString> wallMap_;
    std::optional<QString> mapUrl_;
    bool uploading_ = false;

    PlainScrollArea* scroll_ = nullptr;
    QWidget* column_ = nullptr;
    QVBoxLayout* columnLayout_ = nullptr;
    StyledText* basicsHeading_ = nullptr;
    StyledText* climbersHeading_ = nullptr;
    StyledText* runHeading_ = nullptr;
    StyledText* dangerHeading_ = nullptr;
    FormTextField* name_ = nullptr;
    FormTextField* location_ = nullptr;
    CompSettingsImageRow* cover_ = nullptr;
    CompSettingsImageRow* map_ = nullptr;
    CompVisibilityBar* visibility_ = nullptr;
    CompSettingsSwitches* switches_ = nullptr;
    CompSettingsPassword* password_ = nullptr;
    CompScheduleCard* schedule_ = nullptr;
    StyledText* status_ = nullptr;
    std::map<CompAction, ActionButton*> runButtons_;
    QVBoxLayout* runLayout_ = nullptr;
    QWidget* deleteSection_ = nullptr;
    ActionButton* delete_ = nullptr;
    providers::Consumer* consumer_ = nullptr;
};

}  // namespace vrex
