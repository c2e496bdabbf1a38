#pragma once

// The small parts of the ranking: the pulsing live dot, the countdown to the next refresh of the
// server's ranking, a statistic (number above its short label), and a message with its icon.
#include "core/widgets/Icons.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/clock/Clock.h"
#include "platform/motion/AnimationController.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <chrono>

namespace vrex {

class IconView;
class StyledText;
struct AppTheme;

namespace compRankPartsMetrics {
inline constexpr int liveDotSize = 8;
inline constexpr double liveDotLow = 0.35;
inline constexpr std::chrono::milliseconds liveDotHalf{1200};
inline constexpr std::chrono::milliseconds refreshTick{1000};
inline constexpr int refreshHeight = 40;
inline constexpr double refreshSize = 12;
inline constexpr int messageIcon = 56;
inline constexpr double messageIconOpacity = 0.55;
inline constexpr int messagePadding = 32;
inline constexpr int messageGap = 14;
inline constexpr double messageSize = 15;
inline constexpr double statNumberSize = 15;
inline constexpr int statNumberWeight = 800;
inline constexpr double statLabelSize = 10.5;
inline constexpr int statLabelWeight = 600;
inline constexpr int statWidth = 38;
}  // namespace compRankPartsMetrics

// A small red circle whose opacity runs from 0.35 to 1 and back, 1.2 s each way, while shown (still
// at full opacity without motion).
class CompLiveDot : public QWidget {
    Q_OBJECT
public:
    explicit CompLiveDot(QWidget* parent = nullptr);
    double opacity() const;
    bool pulsing() const { return pulse_.isAnimating(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    motion::AnimationController pulse_;
    ListenerHandle value_;
    ListenerHandle status_;
    bool shown_ = false;
};

// "Results refresh in 7 s", small and centred, read again every second on the app's clock while
// shown, from the server's clock.
class CompRefreshCountdown : public QWidget {
    Q_OBJECT
public:
    explicit CompRefreshCountdown(QWidget* parent = nullptr);
    QString text() const;
    bool ticking() const { return timer_.isActive(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    clock::TimerHandle timer_;
};

// A number above its short label, both centred; on the accent card in white.
void paintRankStat(QPainter& painter, const QRectF& column, const QString& number, const QString& label,
                   const QColor& numberColour, const QColor& labelColour);

// An icon above a centred text, in the middle of its place.
class CompRankMessage : public QWidget {
    Q_OBJECT
public:
    CompRankMessage(Glyph glyph, QString text, QWidget* parent = nullptr);
    void set(Glyph glyph, const QString& text);
    Glyph glyph() const { return glyph_; }
    QString text() const;

private:
    Glyph glyph_;
    IconView* icon_;
    StyledText* text_;
};

}  // namespace vrex
