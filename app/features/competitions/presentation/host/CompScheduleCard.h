#pragma once

// The settings tab's schedule card: the planned start (date and time pickers, "Any time" clears
// it), the length in minutes (digits only, saved 900 ms after the last keystroke on the app's
// clock, on Enter and when the card goes, and only when it differs from the stored one) and the
// overtime switch, which needs a length. Each field is its own update of the competition
// document; a failed one says why in an error note, even when the card has gone by then.
#include "core/competitions/CompetitionEntity.h"
#include "core/widgets/dialogs/DateTimePickers.h"
#include "platform/clock/Clock.h"
#include "platform/firestore/Value.h"

#include <QWidget>

#include <memory>

class QLineEdit;

namespace vrex::l10n {
class AppLocalizations;
}

namespace vrex {

class ActionButton;
class CompetitionRepository;
class StyledText;
class ToggleSwitch;

namespace compScheduleCardMetrics {
inline constexpr int padding = 16;
inline constexpr int gap = 14;
inline constexpr double labelSize = 13;
inline constexpr double valueSize = 16;
inline constexpr double titleSize = 15;
inline constexpr double hintSize = 13;
inline constexpr int fieldHeight = 44;
inline constexpr std::chrono::milliseconds lengthPause{900};
}  // namespace compScheduleCardMetrics

class CompScheduleCard : public QWidget {
    Q_OBJECT
public:
    explicit CompScheduleCard(CompetitionEntity competition, QWidget* parent = nullptr);
    // A length typed and not yet saved is saved now.
    ~CompScheduleCard() override;

    // A new value of the competition document: the length field follows it unless a length was
    // typed since the last save.
    void setCompetition(CompetitionEntity competition);
    // The pickers asked by "Change" (the kit's dialogs unless a test answers in their place).
    void setPickers(DatePickerFn date, TimePickerFn time);

    QLineEdit* lengthField() const { return minutes_; }
    ToggleSwitch* overtimeSwitch() const { return overtime_; }
    ActionButton* changeButton() const { return change_; }
    ActionButton* anyTimeButton() const { return anyTime_; }
    QString startText() const;
    bool lengthDirty() const { return minutesDirty_; }
    bool lengthSavePending() const { return minutesTimer_.isActive(); }

    // What "Change" does: the date, then the time, then the write; nothing when either is cancelled.
    QCoro::Task<> pickStart();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The repository of the card's place, read once it is placed and kept for a save as it goes.
    std::shared_ptr<CompetitionRepository> repository();
    void refresh();
    void lengthEdited(const QString& text);
    void saveMinutes();
    void patch(firestore::ValueMap fields);

    CompetitionEntity competition_;
    std::shared_ptr<CompetitionRepository> repository_;
    // Kept, so a save that fails after the card has gone still says why in the window's language.
    std::shared_ptr<const l10n::AppLocalizations> catalogue_;
    DatePickerFn datePicker_;
    TimePickerFn timePicker_;
    clock::TimerHandle minutesTimer_;
    bool minutesDirty_ = false;
    StyledText* startLabel_ = nullptr;
    StyledText* startValue_ = nullptr;
    ActionButton* anyTime_ = nullptr;
    ActionButton* change_ = nullptr;
    StyledText* lengthLabel_ = nullptr;
    QLineEdit* minutes_ = nullptr;
    StyledText* suffix_ = nullptr;
    StyledText* overtimeTitle_ = nullptr;
    StyledText* overtimeHint_ = nullptr;
    ToggleSwitch* overtime_ = nullptr;
};

}  // namespace vrex
