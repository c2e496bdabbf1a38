#pragma once

#include "core/theme/AppColors.h"
#include "core/widgets/BottomSheetFrame.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace vrex {

class ActionButton;
class SendOpinionButton;
class StyledText;

namespace sendRouteSheetMetrics {
inline constexpr int messagePaddingH = 16;
inline constexpr int messagePaddingV = 14;
inline constexpr double messageRadius = 14;
inline constexpr double messageTextSize = 15;
inline constexpr int messageTextWeight = 600;
inline constexpr double messageLineHeight = 1.3;
inline constexpr double messageTintOpacity = 0.12;
inline constexpr int messageGap = 20;
inline constexpr double labelSize = 14;
inline constexpr int labelWeight = 600;
inline constexpr int labelGap = 10;
inline constexpr int opinionGap = 8;
inline constexpr int confirmGap = 20;
inline constexpr int confirmHeight = 52;
inline constexpr double confirmRadius = 14;
inline constexpr double confirmTextSize = 16;
inline constexpr int confirmTextWeight = 700;
inline constexpr int confirmPaddingH = 16;
// The same in both modes: a flash in orange, a send after attempts in the brand blue.
inline constexpr QColor flashColour = brand::deepOrange;
inline constexpr QColor sendColour = brand::blue;
}  // namespace sendRouteSheetMetrics

// The box at the top of the send sheet: its sentence on a light tint of the send's colour.
class SendMessageBox : public QWidget {
    Q_OBJECT
public:
    explicit SendMessageBox(QColor colour, QWidget* parent = nullptr);

    QColor colour() const { return colour_; }
    StyledText* text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
    StyledText* text_;
};

// Confirms a send the climber marked on a route: whether it counts as a flash (no failed attempts)
// or as a send after so many failed attempts, and, when the route has a known grade, the climber's
// opinion of it ("easier", "ok" or "harder"; the record's opinion or "ok" chosen first). It writes
// nothing: it closes with the opinion, "" when the grade is unknown ("?"; none counts as known), or
// none when dismissed (Escape, a click outside). The keyboard starts on the confirm button; Tab
// goes round the opinions and the button without leaving the sheet.
class SendRouteSheet : public BottomSheetFrame {
    Q_OBJECT
public:
    SendRouteSheet(int attempts, std::optional<QString> initialOpinion, std::optional<QString> grade,
                   QWidget* parent = nullptr);
    using BottomSheetFrame::show;

    // Opens the sheet on the root navigator and completes with what it closed with (see above).
    static QCoro::Task<std::optional<QString>> show(QWidget* context, int attempts,
                                                    std::optional<QString> initialOpinion, std::optional<QString> grade);

    int attempts() const { return attempts_; }
    bool isFlash() const { return attempts_ == 0; }
    // Whether the opinion is asked: not for a route whose grade is "?".
    bool hasGrade() const { return hasGrade_; }
    const QString& selectedOpinion() const { return selected_; }
    void selectOpinion(const QString& value);
    // What confirming closes with: the chosen opinion, or "" without a known grade.
    QString result() const;
    // Closes the sheet with the result after a short vibration.
    void confirm();

    SendMessageBox* message() const { return message_; }
    // Without a known grade the label and the buttons are not there (nullptr, empty).
    StyledText* opinionLabel() const { return opinionLabel_; }
    const std::vector<SendOpinionButton*>& opinionButtons() const { return opinions_; }
    ActionButton* confirmButton() const { return confirm_; }
    // The colour of the message's tint and of the confirm button.
    QColor sendColour() const;

protected:
    bool focusNextPrevChild(bool next) override;

private:
    std::vector<QWidget*> focusOrder() const;

    int attempts_;
    bool hasGrade_;
    QString selected_;
    SendMessageBox* message_ = nullptr;
    StyledText* opinionLabel_ = nullptr;
    std::vector<SendOpinionButton*> opinions_;
    ActionButton* confirm_ = nullptr;
};

}  // namespace vrex
