#pragma once

// The training settings' plan control: a field in the theme's input look showing the chosen plan
// with a chevron, which opens the kit's picker sheet of the ten plans. From the keyboard: Enter or
// Space opens the sheet, Up and Down step through the plans, Home and End take the first and the
// last; in the sheet the arrows move the current row and Enter picks it.
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/controls/PickerSheet.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <vector>

namespace vrex {

namespace trainingPlanMetrics {
inline constexpr int fieldHeight = 48;
inline constexpr int textSide = 16;
inline constexpr int chevronSize = 22;
inline constexpr int chevronSide = 12;
inline constexpr int rowHeight = 48;
inline constexpr int rowSide = 20;
inline constexpr int checkSize = 20;
inline constexpr int rowsBelow = 16;
inline constexpr double heightShare = 0.8;
inline constexpr int assumedWidth = 420;
}  // namespace trainingPlanMetrics

class TrainingPlanField : public KeyTapDetector {
    Q_OBJECT
public:
    // onOpen: a click, Enter or Space; onStep: the keys that move through the plans (-1, +1, or
    // the first and last as -1000 and +1000).
    TrainingPlanField(std::function<void()> onOpen, std::function<void(int)> onStep, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int toFirst = -1000;
    static constexpr int toLast = 1000;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    std::function<void(int)> onStep_;
};

// One plan of the sheet: its name, with a check when it is the chosen one; marked while current.
class TrainingPlanRow : public KeyTapDetector {
    Q_OBJECT
public:
    TrainingPlanRow(QString name, bool chosen, std::function<void()> onTap, QWidget* parent = nullptr);

    const QString& name() const { return name_; }
    bool chosen() const { return chosen_; }
    void setCurrent(bool current);
    bool current() const { return current_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    bool chosen_ = false;
    bool current_ = false;
};

struct TrainingPlanOption {
    QString id;
    QString name;
};

// The sheet of the plans, the chosen one current; pops with the picked plan's id.
class TrainingPlanSheet : public PickerSheet {
    Q_OBJECT
public:
    TrainingPlanSheet(std::vector<TrainingPlanOption> plans, QString chosen, QWidget* parent = nullptr);

    const std::vector<TrainingPlanOption>& plans() const { return plans_; }
    TrainingPlanRow* row(int index) const;

    // As high as the title and the rows, at most most of the window (the rest scrolls).
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void pick(int index);

    std::vector<TrainingPlanOption> plans_;
    int chosen_ = -1;
    bool shownOnce_ = false;
};

// Shows the plan sheet over the window; the picked plan's id, none when closed without one.
QCoro::Task<std::optional<QString>> showTrainingPlanSheet(std::vector<TrainingPlanOption> plans, QString chosen);

}  // namespace vrex
