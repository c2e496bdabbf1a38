#pragma once

// The information sheet of a plan: its focus chip, name and summary, then the quick guide, the
// training details (when the plan says why), the research links (when it has any) and, after the
// settings were applied, "Got it". Links open in the browser; a failure shows "Failed to open link.".
#include "core/widgets/BottomSheetFrame.h"

#include <QCoro/QCoroTask>

namespace vrex {

class GradientButton;
class KeyTapDetector;
class StyledText;

class TrainingInfoSheet : public BottomSheetFrame {
    Q_OBJECT
public:
    TrainingInfoSheet(QString presetId, QString language, bool acknowledge, QWidget* parent = nullptr);

    StyledText* detailsHeading() const { return detailsHeading_; }
    StyledText* sourcesHeading() const { return sourcesHeading_; }
    const std::vector<KeyTapDetector*>& linkRows() const { return links_; }
    GradientButton* gotIt() const { return gotIt_; }

private:
    StyledText* detailsHeading_ = nullptr;
    StyledText* sourcesHeading_ = nullptr;
    std::vector<KeyTapDetector*> links_;
    GradientButton* gotIt_ = nullptr;
};

QCoro::Task<> showTrainingInfoSheet(QString presetId, QString language, bool acknowledge);

}  // namespace vrex
