#pragma once

// The headers of the walls list while a search shows both sides: the spray walls, and the outdoor
// areas with their number, the "test" tag and the import button.
#include <QWidget>

namespace vrex {

class HitArea;
class StyledText;

namespace wallsHeaderMetrics {
inline constexpr int iconSize = 20;
inline constexpr int iconGap = 8;
inline constexpr double titleSize = 16;
inline constexpr int titleWeight = 700;
inline constexpr int countWeight = 600;
inline constexpr double tagTextSize = 10;
inline constexpr int tagWeight = 700;
inline constexpr double tagRadius = 6;
inline constexpr int tagPaddingH = 6;
inline constexpr int tagPaddingV = 2;
inline constexpr int buttonIconSize = 14;
inline constexpr double buttonTextSize = 12;
inline constexpr int buttonHeight = 28;
}  // namespace wallsHeaderMetrics

class SprayWallSectionHeader : public QWidget {
    Q_OBJECT
public:
    explicit SprayWallSectionHeader(QWidget* parent = nullptr);
    QString title() const;

private:
    StyledText* title_;
};

class OutdoorSectionHeader : public QWidget {
    Q_OBJECT
public:
    explicit OutdoorSectionHeader(int count, QWidget* parent = nullptr);
    void setCount(int count);
    int count() const { return count_; }
    QString countText() const;
    QWidget* testTag() const { return tag_; }
    HitArea* importButton() const { return import_; }

private:
    int count_;
    StyledText* count_label_;
    QWidget* tag_;
    HitArea* import_;
};

}  // namespace vrex
