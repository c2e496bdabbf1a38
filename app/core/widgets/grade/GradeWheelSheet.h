#pragma once

#include "core/widgets/grade/GradeWheelLink.h"

#include <qcoro/qcorotask.h>

#include <QString>
#include <QWidget>

#include <optional>

namespace vrex {

class ActionButton;
class GradeWheel;
class InfoDotButton;
class StyledText;

namespace gradeWheelSheetMetrics {
inline constexpr int paddingH = 20;
inline constexpr int paddingTop = 4;
inline constexpr int paddingBottom = 20;
inline constexpr double titleSize = 18;
inline constexpr double hintSize = 13;
inline constexpr double headingSize = 13;
inline constexpr int wheelGap = 12;
inline constexpr int headingGap = 6;
inline constexpr int buttonHeight = 48;
inline constexpr std::chrono::milliseconds followDuration{150};
}  // namespace gradeWheelSheetMetrics

// What the grade wheel sheet is opened with.
struct GradeWheelRequest {
    QString title;
    QString hint;
    QString confirmLabel;
    QString initialGrade;
    // "?" is the first item of both wheels.
    bool allowUnknown = false;
};

// The content of the grade wheel sheet: the title with an information button (the grade table),
// the hint, the Font and V wheels side by side, linked (the wheel the user moves leads, the other
// follows to the equivalent grade), and the confirm button, which closes the sheet with the
// chosen grade in the scale of the initial grade. Enter confirms too.
class GradeWheelSheet : public QWidget {
    Q_OBJECT
public:
    explicit GradeWheelSheet(GradeWheelRequest request, QWidget* parent = nullptr);

    GradeWheel* fontWheel() const { return fontWheel_; }
    GradeWheel* vWheel() const { return vWheel_; }
    ActionButton* confirmButton() const { return confirm_; }
    InfoDotButton* infoButton() const { return info_; }
    const GradeWheelLink& link() const { return link_; }

    // Brings the wheels to rest and closes the sheet with the chosen grade.
    void confirm();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    GradeWheel* makeWheel(GradeWheelLink::Wheel wheel);

    GradeWheelRequest request_;
    GradeWheelLink link_;
    StyledText* title_ = nullptr;
    StyledText* hint_ = nullptr;
    InfoDotButton* info_ = nullptr;
    GradeWheel* fontWheel_ = nullptr;
    GradeWheel* vWheel_ = nullptr;
    ActionButton* confirm_ = nullptr;
};

// Opens the grade wheel sheet on the root navigator; completes with the chosen grade text, or none
// when the sheet is closed without confirming (or no router is there to show it).
//
//     const auto grade = co_await showGradeWheelSheet(l.gradeLabel(), l.gradeHint(), l.save(), route.grade, true);
QCoro::Task<std::optional<QString>> showGradeWheelSheet(QString title, QString hint, QString confirmLabel,
                                                        QString initialGrade, bool allowUnknown = false);

}  // namespace vrex
