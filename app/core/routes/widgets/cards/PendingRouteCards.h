#pragma once

// Above a wall's route list, the wall's new routes that the upload queue is still uploading: one
// PendingRouteCard per job of kind "route" of the wall that is not done, in queue order, kept jobs
// included. Nothing (zero size) when there is none. It follows the queue: each progress report
// changes its card in place, a new job adds one, a done or removed one leaves at once.
//
//     column->addWidget(new PendingRouteCards(wallId));
#include <QString>
#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace vrex {

class PendingRouteCard;
struct UploadJob;

namespace pendingRouteCardsMetrics {
inline constexpr int spacing = 8;
}  // namespace pendingRouteCardsMetrics

class PendingRouteCards : public QWidget {
    Q_OBJECT
public:
    explicit PendingRouteCards(QString wallId, QWidget* parent = nullptr);

    const QString& wallId() const { return wallId_; }
    // The cards shown now, in order.
    const std::vector<PendingRouteCard*>& cards() const { return cards_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void showJobs(const std::vector<UploadJob>& jobs);
    void retry(const QString& jobId);

    QString wallId_;
    QVBoxLayout* column_ = nullptr;
    std::vector<PendingRouteCard*> cards_;
};

}  // namespace vrex
