#pragma once

#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>

class QGraphicsOpacityEffect;

namespace vrex {

class KeyTapDetector;
class PhotoLookButton;
class StyledText;

namespace fullScreenViewMetrics {
// The top bar fades out while peeking, and back.
inline constexpr std::chrono::milliseconds barFade{150};
inline constexpr int barHeight = 56;
inline constexpr int barSide = 8;
inline constexpr int barGap = 10;
inline constexpr int backButtonSize = 36;
inline constexpr int backIconSize = 20;
inline constexpr int photoLookSize = 36;
// The bar's fill: the page background from this opacity at its top to nothing at its foot.
inline constexpr double barShade = 0.85;
}  // namespace fullScreenViewMetrics

// The generator's full-screen view: its page list (the screen's pager of full-screen pages) on the
// page background, and over it a top bar with a back button ("Back"), the current proposal's name
// in bold on one line cut with an ellipsis, the photo look button and the grade badge the screen
// gives. While peeking the bar fades out in 150 ms and takes no input.
class GeneratorFullScreenView : public QWidget {
    Q_OBJECT
public:
    // pages and gradeBadge (either may be null) become the view's.
    GeneratorFullScreenView(QWidget* pages, QWidget* gradeBadge, std::function<void()> onBack,
                            QWidget* parent = nullptr);
    ~GeneratorFullScreenView() override;

    void setTitle(const QString& name);
    QString title() const;
    void setPeeking(bool peeking);
    bool peeking() const { return peeking_; }
    // Replaces the badge (a new grade made a new one); the old one is deleted.
    void setGradeBadge(QWidget* badge);

    QWidget* pages() const { return pages_; }
    QWidget* topBar() const { return bar_; }
    KeyTapDetector* backButton() const { return back_; }
    PhotoLookButton* photoLookButton() const { return look_; }
    QWidget* gradeBadge() const { return badge_; }
    // 1 shown, 0 faded out.
    double barOpacity() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    QPointer<QWidget> pages_;
    QWidget* bar_ = nullptr;
    KeyTapDetector* back_ = nullptr;
    StyledText* title_ = nullptr;
    PhotoLookButton* look_ = nullptr;
    QPointer<QWidget> badge_;
    QGraphicsOpacityEffect* fade_ = nullptr;
    bool peeking_ = false;
    motion::AnimationController fadeAnimation_{fullScreenViewMetrics::barFade};
    ListenerHandle fadeListener_;
};

}  // namespace vrex
