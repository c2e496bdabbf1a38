#pragma once

#include "features/home/presentation/OnboardingPages.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"

#include <QWidget>

#include <chrono>

namespace vrex {

class StyledText;

namespace onboardingPageMetrics {
inline constexpr int circleSize = 160;
inline constexpr int iconSize = 72;
// Room around the circle for its shadow and its overshoot while it grows.
inline constexpr int pictureRoom = 232;
inline constexpr double shadowOffset = 14;
inline constexpr double shadowSpread = 1.2;
inline constexpr double shadowOpacity = 0.34;
inline constexpr int pictureGap = 24;
inline constexpr int titleGap = 14;
inline constexpr int sidePadding = 32;
inline constexpr int textWidth = 460;
inline constexpr double titleSize = 28;
inline constexpr double descriptionSize = 16;
inline constexpr double descriptionLineHeight = 1.6;
inline constexpr std::chrono::milliseconds growDuration{700};
}  // namespace onboardingPageMetrics

// One page of the first-run introduction, centred: a circle of 160 with the page's gradient and a
// soft shadow in its first colour, the white icon in it, the title as a large headline and the
// description in the secondary colour. grow() makes the circle grow from nothing, overshooting a
// little before it settles.
class OnboardingPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingPage(OnboardingPageData data, QWidget* parent = nullptr);

    // New texts (the language changed); the picture stays as it is.
    void setTexts(const QString& title, const QString& description);
    const OnboardingPageData& data() const { return data_; }
    StyledText* title() const { return title_; }
    StyledText* description() const { return description_; }

    // Starts the circle's growth from nothing (700 ms on the app's clock).
    void grow();
    // The circle's size now as a share of its full size (above 1 while it overshoots).
    double circleScale() const;

private:
    OnboardingPageData data_;
    QWidget* picture_ = nullptr;
    StyledText* title_ = nullptr;
    StyledText* description_ = nullptr;
    motion::AnimationController growth_{onboardingPageMetrics::growDuration};
    ListenerHandle growthListener_;
};

}  // namespace vrex
