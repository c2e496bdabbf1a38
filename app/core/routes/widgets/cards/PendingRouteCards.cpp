/*
 * Keeps a column of cards in step with the upload queue. The watch on uploadJobsProvider hands the
 * queue's list to showJobs(), which filters it for the wall and matches jobs to cards by job id,
 * so a card outlives the progress reports of its job. A retry goes to the provider's notifier, and
 * whatever it changes in the list comes back through the same watch.
 */
#include "core/routes/widgets/cards/PendingRouteCards.h"

#include "core/routes/widgets/cards/PendingRouteCard.h"
#include "core/routes/widgets/cards/PendingRouteJobs.h"
#include "core/upload/UploadJobs.h"
#include "core/utils/UncaughtErrors.h"
#include "platform/providers/WidgetRef.h"

#include <QHash>
#include <QVBoxLayout>

namespace vrex {

PendingRouteCards::PendingRouteCards(QString wallId, QWidget* parent) : QWidget(parent), wallId_(std::move(wallId))
{
    setObjectName(QStringLiteral("pendingRouteCards"));
    setAttribute(Qt::WA_TranslucentBackground);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(pendingRouteCardsMetrics::spacing);
    providers::watch(this, uploadJobsProvider, [this](const UploadJobList& jobs) { showJobs(jobs); });
}

void PendingRouteCards::showJobs(const std::vector<UploadJob>& jobs)
{
    const std::vector<UploadJob> pending = pendingRouteJobs(jobs, wallId_);
    QHash<QString, PendingRouteCard*> byId;
    for (PendingRouteCard* card : cards_) byId.insert(card->job().id, card);
    while (QLayoutItem* item = column_->takeAt(0)) delete item;  // the cards stay
    std::vector<PendingRouteCard*> shown;
    for (const UploadJob& job : pending) {
        // take() also removes the entry, so after the loop byId holds just the cards whose job is
        // gone.
        PendingRouteCard* card = byId.take(job.id);
        if (card) {
            card->setJob(job);
        } else {
            card = new PendingRouteCard(job, [this](const QString& id) { retry(id); }, this);
        }
        column_->addWidget(card);
        card->show();
        shown.push_back(card);
    }
    for (PendingRouteCard* gone : std::as_const(byId)) {
        // Hidden now but freed by the event loop, as the card may still be inside its own retry
        // callback.
        gone->hide();
        gone->deleteLater();
    }
    cards_ = std::move(shown);
    // Only after cards_ is replaced, since both size hints read it.
    updateGeometry();
}

void PendingRouteCards::retry(const QString& jobId)
{
    runUnawaited(providers::read(this, uploadJobsProvider.notifier())->retry(jobId));
}

QSize PendingRouteCards::sizeHint() const { return cards_.empty() ? QSize(0, 0) : QWidget::sizeHint(); }

QSize PendingRouteCards::minimumSizeHint() const { return cards_.empty() ? QSize(0, 0) : QWidget::minimumSizeHint(); }

}  // namespace vrex
