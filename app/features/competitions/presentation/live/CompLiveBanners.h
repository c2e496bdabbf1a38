#pragma once

// The live page's notices: the amber banner (an icon and a text), the red sync-problem banner with
// its retry, and the centred waiting text.
#include <QColor>
#include <QIcon>
#include <QString>
#include <QWidget>

#include <functional>

namespace vrex {

class ActionButton;
class StyledText;

namespace compLiveBannerMetrics {
inline constexpr int side = 16;
inline constexpr int padding = 12;
inline constexpr int radius = 12;
inline constexpr int iconSize = 20;
inline constexpr int gap = 10;
inline constexpr double tint = 0.14;
inline constexpr int waitingIcon = 48;
inline constexpr int waitingGap = 16;
inline constexpr int waitingWidth = 420;
}  // namespace compLiveBannerMetrics

// A tinted, rounded banner: the icon in the colour, then the text.
class CompLiveBanner : public QWidget {
    Q_OBJECT
public:
    CompLiveBanner(QIcon icon, QString text, QColor colour, QWidget* parent = nullptr);

    StyledText* text() const { return text_; }
    void setText(const QString& text);
    QColor colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
    StyledText* text_ = nullptr;
};

// The red banner when results could not be sent, with a retry text button.
class CompSyncProblemBanner : public CompLiveBanner {
    Q_OBJECT
public:
    CompSyncProblemBanner(std::function<void()> onRetry, QWidget* parent = nullptr);

    ActionButton* retryButton() const { return retry_; }

private:
    ActionButton* retry_ = nullptr;
};

// A centred hourglass above a text (before the start, a list without boulders).
class CompLiveWaiting : public QWidget {
    Q_OBJECT
public:
    explicit CompLiveWaiting(QString text, QWidget* parent = nullptr);

    StyledText* text() const { return text_; }

private:
    StyledText* text_ = nullptr;
};

}  // namespace vrex
