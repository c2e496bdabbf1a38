#pragma once

// The bodies of the wizard's three steps over its state: basics (the linked wall with its picker,
// the cover and map tiles, name, location and the climber password with its eye button), boulders
// (the planned count, the note and the boulder list) and timing (live ranking, time limit, scheduled
// start with the date and 24-hour time pickers). Every control writes the state and marks the
// fields it changes; refresh() shows the state again without marking anything.
#include "core/walls/WallEntity.h"
#include "core/widgets/dialogs/DateTimePickers.h"
#include "features/competitions/presentation/wizard/CompWizardState.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace vrex {

class ActionButton;
class ClimberLoader;
class CompImagePickerTile;
class FormTextField;
class HitArea;
class IconView;
class KeyTapDetector;
class StyledText;
class ToggleSwitch;

namespace compWizardStepMetrics {
inline constexpr int coverHeight = 180;
inline constexpr int mapHeight = 120;
inline constexpr int gap = 12;
inline constexpr int sectionGap = 22;
inline constexpr int buttonHeight = 48;
// A button with nothing to do is drawn at this opacity.
inline constexpr double disabledOpacity = 0.5;
inline constexpr int wallCardPadding = 14;
inline constexpr int wallIcon = 22;
inline constexpr int eyeSize = 36;
inline constexpr int eyeIcon = 20;
inline constexpr int cardPadding = 16;
inline constexpr int startRowHeight = 48;
inline constexpr double startRowRadius = 12;
inline constexpr int calendarIcon = 20;
inline constexpr int loaderSize = 56;
}  // namespace compWizardStepMetrics

class CompStepOneBody : public QWidget {
    Q_OBJECT
public:
    CompStepOneBody(std::shared_ptr<CompWizardState> state, QWidget* parent = nullptr);

    void refresh();
    // The organiser's walls as loaded (none while loading).
    void setWalls(std::optional<std::vector<WallEntity>> walls);
    // Opens the wall picker over the walls loaded.
    QCoro::Task<> openWallPicker();

    ActionButton* pickWallButton() const { return pickWall_; }
    QWidget* linkedWallCard() const { return wallCard_; }
    StyledText* wallNameText() const { return wallName_; }
    ActionButton* changeWallButton() const { return changeWall_; }
    CompImagePickerTile* coverTile() const { return cover_; }
    CompImagePickerTile* mapTile() const { return map_; }
    ActionButton* useWallCoverButton() const { return useCover_; }
    ActionButton* useWallMapButton() const { return useMap_; }
    StyledText* coverNote() const { return coverNote_; }
    StyledText* mapNote() const { return mapNote_; }
    FormTextField* nameField() const { return name_; }
    FormTextField* locationField() const { return location_; }
    FormTextField* passwordField() const { return password_; }
    HitArea* eyeButton() const { return eye_; }
    bool passwordShown() const { return passwordShown_; }

private:
    void setTexts();
    void showPasswordMode();

    std::shared_ptr<CompWizardState> state_;
    std::optional<std::vector<WallEntity>> walls_;
    bool refreshing_ = false;
    bool passwordShown_ = false;
    StyledText* linkedHeading_ = nullptr;
    StyledText* linkedNote_ = nullptr;
    ActionButton* pickWall_ = nullptr;
    QWidget* wallCard_ = nullptr;
    StyledText* wallName_ = nullptr;
    ActionButton* changeWall_ = nullptr;
    StyledText* coverHeading_ = nullptr;
    StyledText* coverNote_ = nullptr;
    ActionButton* useCover_ = nullptr;
    CompImagePickerTile* cover_ = nullptr;
    StyledText* mapHeading_ = nullptr;
    StyledText* mapNote_ = nullptr;
    ActionButton* useMap_ = nullptr;
    CompImagePickerTile* map_ = nullptr;
    FormTextField* name_ = nullptr;
    FormTextField* location_ = nullptr;
    FormTextField* password_ = nullptr;
    HitArea* eye_ = nullptr;
    IconView* eyeIcon_ = nullptr;
};

class CompStepTwoBody : public QWidget {
    Q_OBJECT
public:
    CompStepTwoBody(std::shared_ptr<CompWizardState> state, QWidget* parent = nullptr);

    void refresh();
    FormTextField* plannedField() const { return planned_; }
    // The boulder list's place; a loader until the competition has been read.
    QWidget* bouldersPlace() const { return boulders_; }

private:
    std::shared_ptr<CompWizardState> state_;
    bool refreshing_ = false;
    FormTextField* planned_ = nullptr;
    StyledText* note_ = nullptr;
    QWidget* boulders_ = nullptr;
    QVBoxLayout* bouldersLayout_ = nullptr;
    QWidget* bouldersShown_ = nullptr;
    std::optional<QString> bouldersOf_;
};

class CompStepThreeBody : public QWidget {
    Q_OBJECT
public:
    CompStepThreeBody(std::shared_ptr<CompWizardState> state, QWidget* parent = nullptr);

    void refresh();
    // Asks the date, then the time; a choice marks the start as changed.
    QCoro::Task<> pickStart();
    // Tests answer the pickers in their place.
    void setPickers(DatePickerFn date, TimePickerFn time);

    ToggleSwitch* liveSwitch() const { return live_; }
    ToggleSwitch* timeLimitSwitch() const { return timeLimit_; }
    FormTextField* minutesField() const { return minutes_; }
    StyledText* noLimitText() const { return noLimit_; }
    ToggleSwitch* scheduleSwitch() const { return schedule_; }
    KeyTapDetector* startRow() const { return startRow_; }
    StyledText* startText() const { return startText_; }
    StyledText* manualText() const { return manual_; }

private:
    std::shared_ptr<CompWizardState> state_;
    bool refreshing_ = false;
    DatePickerFn datePicker_;
    TimePickerFn timePicker_;
    StyledText* liveLabel_ = nullptr;
    ToggleSwitch* live_ = nullptr;
    StyledText* timerHeading_ = nullptr;
    ToggleSwitch* timeLimit_ = nullptr;
    FormTextField* minutes_ = nullptr;
    StyledText* noLimit_ = nullptr;
    StyledText* scheduleHeading_ = nullptr;
    ToggleSwitch* schedule_ = nullptr;
    KeyTapDetector* startRow_ = nullptr;
    StyledText* startText_ = nullptr;
    StyledText* manual_ = nullptr;
};

}  // namespace vrex
