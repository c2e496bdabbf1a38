#pragma once

#include <QString>

#include <functional>

#include <QWidget>

namespace vrex {

class KeyTapDetector;
class StyledText;

namespace homeSectionTitleMetrics {
inline constexpr int chevronSize = 22;
inline constexpr int gap = 8;
inline constexpr int height = 40;
}  // namespace homeSectionTitleMetrics

// A home section's title: the title in the section title style, and a chevron when onTap is set
// (then the whole row is one button: click, Enter or Space). Padded by the home side padding.
class HomeSectionTitle : public QWidget {
    Q_OBJECT
public:
    HomeSectionTitle(QString title, std::function<void()> onTap, QWidget* parent = nullptr);

    StyledText* titleText() const { return title_; }
    // The tap target, none without onTap.
    KeyTapDetector* button() const { return button_; }

private:
    StyledText* title_;
    KeyTapDetector* button_ = nullptr;
};

}  // namespace vrex
