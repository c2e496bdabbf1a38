#pragma once

// One answer's result after the vote: a bar whose fill covers the answer's share of the row, growing
// over 350 ms with an ease-out cubic curve (at once under reduced motion), the answer's text (at
// most two lines with an ellipsis) and its percentage. The user's own answer is tinted in the accent
// and has a check before its text; the others have a grey fill.
#include "features/home/domain/polls/PollResults.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"

#include <QWidget>

#include <chrono>

namespace vrex {

class IconView;
class StyledText;

namespace pollResultBarMetrics {
inline constexpr std::chrono::milliseconds growth{350};
inline constexpr int minHeight = 44;
inline constexpr int paddingH = 14;
inline constexpr int paddingV = 10;
inline constexpr int iconSize = 18;
inline constexpr int gap = 8;
inline constexpr double radius = 12;
inline constexpr double trackOpacity = 0.06;
inline constexpr double mineFill = 0.20;
inline constexpr double otherFill = 0.12;
inline constexpr double mineBorder = 0.55;
}  // namespace pollResultBarMetrics

class PollResultBar : public QWidget {
    Q_OBJECT
public:
    explicit PollResultBar(PollResultRow row, QWidget* parent = nullptr);

    // New counts: the fill moves to the new share without growing from nothing again.
    void setRow(const PollResultRow& row);
    const PollResultRow& row() const { return row_; }
    // The share of the row's width the fill covers now (0..1).
    double shownShare() const;
    bool isGrowing() const { return growth_.isAnimating(); }
    StyledText* percentText() const { return percent_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyRow();

    PollResultRow row_;
    motion::AnimationController growth_{pollResultBarMetrics::growth};
    ListenerHandle growthListener_;
    IconView* check_ = nullptr;
    StyledText* label_ = nullptr;
    StyledText* percent_ = nullptr;
};

}  // namespace vrex
