#pragma once

#include "core/theme/AppColors.h"
#include "core/upload/UploadJob.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"
#include "platform/motion/RepeatingAnimation.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class QGraphicsOpacityEffect;

namespace vrex {

class ActionButton;
class HitArea;

// The sizes and colours of one upload pill.
namespace jobPillMetrics {
inline constexpr QColor failedColour = brand::errorRed;
inline constexpr QColor doneColour = brand::successGreen;
inline constexpr QColor uploadingColour = brand::blue;
inline constexpr int markSize = 22;
inline constexpr double markIconHeight = 15;
inline constexpr double markIconStroke = 2;
inline constexpr double ringStroke = 2.5;
inline constexpr double tintOpacity = 0.14;  // the mark's circle and the ring's track
inline constexpr int markGap = 10;
inline constexpr double labelSize = 13;
inline constexpr int labelWeight = 700;
inline constexpr double statusSize = 12;
inline constexpr int statusWeight = 500;
inline constexpr double retrySize = 13;
inline constexpr int retryWeight = 700;
inline constexpr int retryMinHeight = 30;
inline constexpr int retryPadding = 10;
inline constexpr int closeSize = 30;
inline constexpr int closeIconSize = 17;
inline constexpr int paddingLeft = 10;
inline constexpr int paddingTop = 7;
inline constexpr int paddingBottom = 7;
inline constexpr int paddingRight = 12;
inline constexpr int paddingRightFailed = 4;
inline constexpr double borderWidth = 1;
inline constexpr double radius = 12;
inline constexpr double failedBorderOpacity = 0.35;
inline constexpr double borderOpacityDark = 0.40;
inline constexpr double borderOpacityLight = 0.80;
inline constexpr std::chrono::milliseconds entryDuration{220};
inline constexpr double entryRise = 10;  // the entry starts this far below the pill's place
// The share of the text line the label keeps when label and status do not both fit.
inline constexpr double minLabelShare = 0.4;
}  // namespace jobPillMetrics

QColor phaseColour(UploadPhase phase);

// The leading mark of a pill: a tinted circle with a check (done) or an exclamation mark (failed),
// or, while uploading, a ring showing the progress on a tinted track, turning without a value only
// while the job is stalled at exactly 0.
class JobMark : public QWidget {
public:
    explicit JobMark(QWidget* parent = nullptr);

    void setJob(UploadPhase phase, double progress, bool stalled);
    bool spinning() const { return spinning_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateSpin();

    UploadPhase phase_ = UploadPhase::uploading;
    double progress_ = 0;
    bool spinning_ = false;
    motion::RepeatingAnimation spin_;
    ListenerHandle spinListener_;
};

// One line: the job's label, then "  ·  " and the status, cut with an ellipsis at the end.
class JobPillLine : public QWidget {
public:
    explicit JobPillLine(QWidget* parent = nullptr);

    void setTexts(QString label, QString status, bool failed);
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_;
    QString status_;
    bool failed_ = false;
};

// One upload job as a pill: mark, line and — only when failed — retry and close. Keyed by its job's
// id by the overlay, so it keeps its identity (and its finished entry) while the job changes.
class JobPill : public QWidget {
public:
    struct Actions {
        std::function<void(const QString& id)> retry;
        std::function<void(const QString& id)> dismiss;
    };

    JobPill(const UploadJob& job, Actions actions, QWidget* parent = nullptr);
    ~JobPill() override;

    void setJob(const UploadJob& job);
    const UploadJob& job() const { return job_; }

    // The status as shown ("Uploading 35 %") and as announced ("Uploading").
    QString statusText() const;
    QString shownStatus() const;

    // The entry: 0 when first shown, running to 1 over 220 ms (ease-out cubic).
    double entry() const;
    void onEntryChanged(std::function<void()> listener);

    JobMark* mark() const { return mark_; }
    JobPillLine* line() const { return line_; }
    ActionButton* retryButton() const { return retry_; }
    HitArea* closeButton() const { return close_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // A press on the pill stays with it (it is not the page's).
    void mousePressEvent(QMouseEvent* event) override;

private:
    void refresh();
    void applyEntry();

    UploadJob job_;
    Actions actions_;
    JobMark* mark_ = nullptr;
    JobPillLine* line_ = nullptr;
    ActionButton* retry_ = nullptr;
    HitArea* close_ = nullptr;
    QString announced_;
    std::unique_ptr<motion::AnimationController> entry_;
    ListenerHandle entryListener_;
    std::function<void()> onEntryChanged_;
    QPointer<QGraphicsOpacityEffect> fade_;
};

}  // namespace vrex
