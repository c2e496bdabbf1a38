#pragma once

// One answer of a single- or multiple-choice poll as a button: a radio mark (single) or a check box
// (multiple), filled while chosen, and the answer's text; a chosen row is tinted in the accent. A
// tap, Enter or Space runs the action unless the row is locked (while the vote is being sent).
#include "features/home/presentation/polls/PollAnswerButton.h"

#include <QString>

#include <functional>

namespace vrex {

class StyledText;

namespace pollOptionRowMetrics {
inline constexpr int minHeight = 46;
inline constexpr int paddingH = 14;
inline constexpr int paddingV = 11;
inline constexpr int markSize = 20;
inline constexpr int gap = 12;
inline constexpr double radius = 12;
inline constexpr double ringRadius = 14;
inline constexpr double chosenFill = 0.10;
inline constexpr double chosenBorder = 0.60;
inline constexpr double hoveredInk = 0.04;
inline constexpr double markStroke = 2;
inline constexpr double boxRadius = 5;
inline constexpr double dotShare = 0.5;
}  // namespace pollOptionRowMetrics

class PollOptionRow : public PollAnswerButton {
    Q_OBJECT
public:
    // radio: a radio mark, else a check box.
    PollOptionRow(QString label, bool radio, std::function<void()> onTap, QWidget* parent = nullptr);

    void setChosen(bool chosen);
    bool chosen() const { return chosen_; }
    void setLocked(bool locked);
    bool locked() const { return held(); }
    bool radio() const { return radio_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF markRect() const;

    bool radio_;
    bool chosen_ = false;
    StyledText* text_ = nullptr;
};

}  // namespace vrex
