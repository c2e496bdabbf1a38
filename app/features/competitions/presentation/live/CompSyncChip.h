#pragma once

// The sync state chip of the live page's app bar: where the climber's results are (on the server,
// waiting, only on the phone, failing). While results wait it looks again every 2 s, so the phone
// look shows once they have waited more than 6 s. A tap (click, Enter or Space) asks to sync now
// and explains how results are saved.
#include "core/widgets/KeyTapDetector.h"
#include "features/competitions/presentation/live/CompLiveRules.h"
#include "features/competitions/presentation/providers/ScorecardSyncState.h"
#include "platform/clock/Clock.h"

#include <QColor>
#include <QIcon>

#include <qcoro/qcorotask.h>

#include <functional>

namespace vrex {

namespace compSyncChipMetrics {
inline constexpr int height = 32;
inline constexpr int width = 40;
inline constexpr int iconSize = 18;
inline constexpr double tint = 0.14;
inline constexpr int dialogWidth = 400;
inline constexpr int dialogIcon = 24;
inline constexpr int nowWeight = 600;
}  // namespace compSyncChipMetrics

class CompSyncChip : public KeyTapDetector {
    Q_OBJECT
public:
    // onRetry runs on every tap, before the explanation opens.
    explicit CompSyncChip(std::function<void()> onRetry, QWidget* parent = nullptr);
    ~CompSyncChip() override;

    void setState(ScorecardSyncStatus status, std::optional<QDateTime> pendingSince);

    CompSyncLook look() const { return look_; }
    QString label() const;
    QColor colour() const;
    QIcon icon() const;
    bool refreshing() const { return refresh_.isActive(); }

    // The explanation dialog (a tap opens it after the retry).
    QCoro::Task<> explain();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    std::function<void()> onRetry_;
    ScorecardSyncStatus status_ = ScorecardSyncStatus::loading;
    std::optional<QDateTime> pendingSince_;
    CompSyncLook look_ = CompSyncLook::pending;
    clock::TimerHandle refresh_;
};

}  // namespace vrex
