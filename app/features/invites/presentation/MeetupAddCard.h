#pragma once

// The meetups tab's card that starts a new meetup: the brand-blue gradient with a plus (a ring
// while busy), "New invite", its subtitle and, with own meetups running, "<n>/5 active".
#include "core/widgets/KeyTapDetector.h"

namespace vrex {

class StyledText;

namespace meetupAddCardMetrics {
inline constexpr double radius = 24;
inline constexpr int padding = 16;
inline constexpr int squareSize = 46;
inline constexpr int plusSize = 26;
inline constexpr double titleSize = 17;
inline constexpr double subtitleSize = 13;
inline constexpr double pillTextSize = 12;
inline constexpr int pillPadding = 10;
}  // namespace meetupAddCardMetrics

class MeetupAddCard : public KeyTapDetector {
    Q_OBJECT
public:
    explicit MeetupAddCard(std::function<void()> onTap, QWidget* parent = nullptr);

    void setActiveCount(int count);
    // Taps are ignored while busy.
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    QString activeText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> onTap_;
    bool busy_ = false;
    int count_ = 0;
    QWidget* plus_;
    QWidget* ring_;
    StyledText* title_;
    StyledText* subtitle_;
    StyledText* pill_;
};

}  // namespace vrex
