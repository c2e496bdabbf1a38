#pragma once

// The frame pieces of the creation wizard: the step dots (three numbered circles with their titles,
// reached ones in the accent), the save indicator of the app bar, and the footer with its hint, the
// back button and the primary button (Next, or Finish on the last step).
#include "features/competitions/presentation/wizard/CompWizardState.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace vrex {

class ActionButton;
class GradientButton;
class IconView;
class StyledText;

namespace compWizardFrameMetrics {
inline constexpr int dotSize = 28;
inline constexpr int dotsHeight = 52;
inline constexpr int dotsSide = 16;
inline constexpr int dotTitleGap = 8;
inline constexpr double dotNumberSize = 13;
inline constexpr double dotTitleSize = 13;
inline constexpr int connectorWidth = 16;
inline constexpr int connectorHeight = 2;
inline constexpr int connectorGap = 6;
inline constexpr int indicatorIcon = 16;
inline constexpr double indicatorText = 12;
inline constexpr int indicatorGap = 6;
inline constexpr int indicatorSide = 12;
inline constexpr double hintSize = 13;
inline constexpr int hintWeight = 600;
inline constexpr int footerPadding = 16;
inline constexpr int footerGap = 10;
inline constexpr int buttonHeight = 50;
}  // namespace compWizardFrameMetrics

class CompStepDots : public QWidget {
    Q_OBJECT
public:
    explicit CompStepDots(QWidget* parent = nullptr);

    void setStep(int step);
    int step() const { return step_; }
    void setTitles(QStringList titles);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int step_ = 0;
    QStringList titles_;
};

class CompSaveIndicator : public QWidget {
    Q_OBJECT
public:
    explicit CompSaveIndicator(QWidget* parent = nullptr);

    void setState(CompSaveState state);
    CompSaveState state() const { return state_; }
    QString text() const;

private:
    void show_();

    CompSaveState state_ = CompSaveState::idle;
    IconView* icon_ = nullptr;
    StyledText* text_ = nullptr;
};

class CompWizardFooter : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        std::optional<QString> hint;
        bool mayProceed = false;
        bool lastStep = false;
        bool busy = false;
        std::function<void()> back;     // none on the first step
        std::function<void()> primary;  // next, or finish on the last step
    };

    explicit CompWizardFooter(QWidget* parent = nullptr);

    void setInputs(Inputs inputs);
    const Inputs& inputs() const { return inputs_; }
    StyledText* hintText() const { return hint_; }
    ActionButton* backButton() const { return back_; }
    GradientButton* primaryButton() const { return primary_; }
    bool primaryEnabled() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showInputs();

    Inputs inputs_;
    StyledText* hint_ = nullptr;
    ActionButton* back_ = nullptr;
    GradientButton* primary_ = nullptr;
};

}  // namespace vrex
