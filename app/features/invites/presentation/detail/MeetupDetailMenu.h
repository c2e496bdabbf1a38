#pragma once

// The meetup page's menu: a small popup below the menu button with one 48 px row per item, the
// administrators' items in red. Click, Enter or Space choose a row, Up and Down move, Escape closes.
#include "features/invites/domain/MeetupDetailRules.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace vrex {

class KeyTapDetector;

namespace meetupDetailMenuMetrics {
inline constexpr int itemHeight = 48;
inline constexpr int itemWidth = 220;
inline constexpr int itemIcon = 20;
inline constexpr int itemPadding = 16;
inline constexpr int itemGap = 12;
inline constexpr double radius = 12;
inline constexpr int verticalPadding = 6;
}  // namespace meetupDetailMenuMetrics

class MeetupDetailMenu : public QWidget {
    Q_OBJECT
public:
    // `onChoose` runs after the popup closed.
    MeetupDetailMenu(std::vector<MeetupMenuItem> items, std::function<void(MeetupMenuAction)> onChoose,
                     QWidget* owner);

    void showBelow(const QWidget* anchor);
    // The rows' values and texts, in order.
    QStringList values() const;
    QStringList texts() const;
    KeyTapDetector* row(const QString& value) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::vector<KeyTapDetector*> rows_;
};

}  // namespace vrex
