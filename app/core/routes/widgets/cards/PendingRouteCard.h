#pragma once

// One new route of a wall still uploading, as a card whose tint tells its state (red when failed,
// else the brand blue: border, bar and grade badge): the preview of its first photo, its name and
// grade as stored, a progress bar (full when failed), the status ("Uploading · 43 %", "Waiting for
// connection" or "Upload failed") and, only when failed, "Try again". It has no dismiss control.
// Each change of the job changes the card in place; the preview is decoded once.
#include "core/upload/UploadJob.h"

#include <QColor>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <functional>

namespace vrex {

class ActionButton;
class PendingRoutePreview;
class RouteGradeBadge;
class StyledText;

namespace pendingRouteCardMetrics {
inline const QMargins padding(10, 10, 12, 10);
inline constexpr int gap = 12;
inline constexpr int lineGap = 6;
inline constexpr double radius = 16;
inline constexpr double borderWidth = 1.5;
inline constexpr double borderOpacity = 0.55;
inline constexpr double nameSize = 14;
inline constexpr int nameWeight = 700;
inline constexpr int barHeight = 4;
inline constexpr double barTrackOpacity = 0.16;
inline constexpr double statusSize = 12;
inline constexpr int retryMinHeight = 26;
inline constexpr int retryPadding = 8;
}  // namespace pendingRouteCardMetrics

// The bar: a rounded track of the tint at low alpha, filled with the tint up to the value.
class PendingProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit PendingProgressBar(QWidget* parent = nullptr);

    void setValue(double value, QColor tint);
    double value() const { return value_; }
    QColor tint() const { return tint_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double value_ = 0;
    QColor tint_;
};

class PendingRouteCard : public QWidget {
    Q_OBJECT
public:
    PendingRouteCard(UploadJob job, std::function<void(const QString& jobId)> onRetry, QWidget* parent = nullptr);

    void setJob(UploadJob job);
    const UploadJob& job() const { return job_; }

    QColor tint() const;
    QString nameText() const;
    QString statusText() const;
    PendingRoutePreview* preview() const { return preview_; }
    PendingProgressBar* bar() const { return bar_; }
    // None without a stored grade.
    RouteGradeBadge* gradeBadge() const { return grade_; }
    ActionButton* retryButton() const { return retry_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    UploadJob job_;
    std::function<void(const QString&)> onRetry_;
    PendingRoutePreview* preview_ = nullptr;
    StyledText* name_ = nullptr;
    RouteGradeBadge* grade_ = nullptr;
    PendingProgressBar* bar_ = nullptr;
    StyledText* status_ = nullptr;
    ActionButton* retry_ = nullptr;
};

}  // namespace vrex
