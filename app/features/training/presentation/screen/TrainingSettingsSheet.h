#pragma once

// The training settings sheet: the plan (the kit's picker of the ten plans in the UI language), the
// difficulty chips for a built-in plan or the six digit-only fields of the custom plan, and
// "Apply setting". The choices stay in the sheet until Apply, which pops the sheet with the new
// TrainingChoice; closing it otherwise changes nothing.
#include "core/widgets/BottomSheetFrame.h"
#include "features/training/domain/TrainingChoice.h"
#include "features/training/presentation/screen/TrainingScreenRules.h"

#include <QCoro/QCoroTask>

#include <array>
#include <functional>
#include <optional>

class QVBoxLayout;

namespace vrex {

class FormTextField;
class GradientButton;
class KeyTapDetector;
class TrainingPlanField;

class TrainingSettingsSheet : public BottomSheetFrame {
    Q_OBJECT
public:
    // onApply receives the applied choice; without it the sheet pops its route with it.
    explicit TrainingSettingsSheet(TrainingChoice current, std::function<void(TrainingChoice)> onApply = {},
                                   QWidget* parent = nullptr);

    const QString& presetId() const { return presetId_; }
    TrainingDifficulty difficulty() const { return difficulty_; }
    void choosePreset(const QString& id);
    void chooseDifficulty(TrainingDifficulty difficulty);
    // The custom fields in the order prepare, work, rest, rounds, sets, set break.
    FormTextField* field(int index) const { return fields_[static_cast<std::size_t>(index)]; }
    bool fieldsShown() const;
    bool chipsShown() const;
    TrainingPlanField* planField() const { return plan_; }
    // Opens the plan picker; the plan picked there becomes the sheet's.
    QCoro::Task<> pickPlan();
    void apply();

private:
    void refresh();
    void stepPlan(int step);

    TrainingChoice current_;
    QString presetId_;
    TrainingDifficulty difficulty_;
    std::function<void(TrainingChoice)> onApply_;
    TrainingPlanField* plan_ = nullptr;
    QString language_;
    bool picking_ = false;
    QWidget* chips_ = nullptr;
    std::vector<KeyTapDetector*> chipButtons_;
    QWidget* customBox_ = nullptr;
    std::array<FormTextField*, 6> fields_{};
    GradientButton* applyButton_ = nullptr;
};

// Shows the sheet over the window; completes with the applied choice, none when closed without
// Apply (or with no router to show it).
QCoro::Task<std::optional<TrainingChoice>> showTrainingSettingsSheet(TrainingChoice current);

}  // namespace vrex
