/*
 * Shows a route's upload job as a card with preview, name, optional grade, progress bar, status
 * and retry button. The card keeps its own copy of the job; setJob swaps it, and refresh pushes
 * the derived tint, bar value and texts into the children. The constructor leaves the first fill
 * to the localization watcher, so the children refresh uses must be in place before that is
 * registered. The card itself paints only the background and the tinted border.
 */
#include "core/routes/widgets/cards/PendingRouteCard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/routes/widgets/cards/PendingRouteJobs.h"
#include "core/routes/widgets/cards/PendingRoutePreview.h"
#include "core/routes/widgets/cards/RouteGradeBadge.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/StyledText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

namespace pendingSize = pendingRouteCardMetrics;

// ---- PendingProgressBar

PendingProgressBar::PendingProgressBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pendingRouteBar"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PendingProgressBar::setValue(double value, QColor tint)
{
    // An unchanged value and tint end here without a repaint. The value is kept as given and
    // clamped only when painted.
    if (value == value_ && tint == tint_) return;
    value_ = value;
    tint_ = tint;
    update();
}

// The Expanding policy lets the bar grow past the 120 px hint, and the minimum width of 0 lets it
// shrink with a narrow card.
QSize PendingProgressBar::sizeHint() const { return QSize(120, pendingSize::barHeight); }
QSize PendingProgressBar::minimumSizeHint() const { return QSize(0, pendingSize::barHeight); }

void PendingProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double round = height() / 2.0;
    painter.setBrush(withOpacity(tint_, pendingSize::barTrackOpacity));
    painter.drawRoundedRect(QRectF(rect()), round, round);
    // Values beyond the range are cut: 1.2 on a 200 px bar fills 200 px, while 0 or less leaves
    // the bare track.
    const double filled = width() * std::clamp(value_, 0.0, 1.0);
    if (filled <= 0) return;
    painter.setBrush(tint_);
    // The fill is at least as wide as it is high, so its round ends stay whole: 1 % of a 200 px
    // bar is 2 px, but if the bar is 6 px high it is drawn 6 px wide.
    painter.drawRoundedRect(QRectF(0, 0, std::max(filled, double(height())), height()), round, round);
}

// ---- PendingRouteCard

PendingRouteCard::PendingRouteCard(UploadJob job, std::function<void(const QString&)> onRetry, QWidget* parent)
    : QWidget(parent), job_(std::move(job)), onRetry_(std::move(onRetry))
{
    setObjectName(QStringLiteral("pendingRouteCard"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(pendingSize::padding);
    row->setSpacing(pendingSize::gap);
    // The photo is read from the job only here; refresh later changes just the preview's tint.
    preview_ = new PendingRoutePreview(job_.meta.value(QStringLiteral("photo")), tint(), this);
    row->addWidget(preview_, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(pendingSize::lineGap);
    auto* title = new QHBoxLayout;
    title->setContentsMargins(0, 0, 0, 0);
    title->setSpacing(pendingSize::lineGap);
    name_ = new StyledText(job_.meta.value(QStringLiteral("name")), [](const AppTheme& t) {
        return t.text.titleMedium.withSize(pendingSize::nameSize).withWeight(pendingSize::nameWeight);
    }, this);
    name_->setObjectName(QStringLiteral("pendingRouteName"));
    name_->setMaxLines(1);
    title->addWidget(name_, 1, Qt::AlignVCenter);
    const QString grade = job_.meta.value(QStringLiteral("grade"));
    // Without a grade no badge is made, which is why refresh tests grade_ before colouring it.
    if (!grade.isEmpty()) {
        grade_ = new RouteGradeBadge(grade, {}, this);
        title->addWidget(grade_, 0, Qt::AlignVCenter);
    }
    column->addLayout(title);
    bar_ = new PendingProgressBar(this);
    column->addWidget(bar_);
    auto* statusRow = new QHBoxLayout;
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(pendingSize::lineGap);
    status_ = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.bodySmall.withSize(pendingSize::statusSize).withColor(t.colors.textSecondary);
    }, this);
    status_->setObjectName(QStringLiteral("pendingRouteStatus"));
    status_->setMaxLines(1);
    statusRow->addWidget(status_, 1, Qt::AlignVCenter);
    retry_ = new ActionButton(QString(), [this] {
        // The id is read from job_ at the click, so it belongs to the job set last; without a
        // callback the click does nothing.
        if (onRetry_) onRetry_(job_.id);
    }, [](const AppTheme& theme) {
        ButtonStyle style = theme.textButton;
        style.minHeight = pendingSize::retryMinHeight;
        style.padding = QMargins(pendingSize::retryPadding, 0, pendingSize::retryPadding, 0);
        return style;
    }, this);
    retry_->setObjectName(QStringLiteral("pendingRouteRetry"));
    statusRow->addWidget(retry_, 0, Qt::AlignVCenter);
    column->addLayout(statusRow);
    row->addLayout(column, 1);

    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void PendingRouteCard::setJob(UploadJob job)
{
    if (job == job_) return;
    // Compared before job_ is replaced, since tint() reads job_.
    const bool tintChanged = pendingRouteTint(job) != tint();
    job_ = std::move(job);
    refresh();
    // The border only when the tint changed: progress repaints the bar and the status alone.
    if (tintChanged) update();
}

QColor PendingRouteCard::tint() const { return pendingRouteTint(job_); }

QString PendingRouteCard::nameText() const { return name_->text(); }

QString PendingRouteCard::statusText() const { return status_->text(); }

void PendingRouteCard::refresh()
{
    const auto l = l10nOf(this);
    const QColor colour = tint();
    const bool failed = job_.phase == UploadPhase::failed;
    name_->setText(job_.meta.value(QStringLiteral("name")));
    preview_->setTint(colour);
    if (grade_) grade_->setColourOf([colour](const AppTheme&) { return colour; });
    bar_->setValue(pendingRouteBarValue(job_), colour);
    status_->setText(pendingRouteStatusText(job_, *l));
    // The tint is captured by value, so the style has to be set again on each refresh. A failed
    // upload shows its status in the tint, others in the theme's secondary text colour.
    status_->setStyleOf([failed, colour](const AppTheme& t) {
        return t.text.bodySmall.withSize(pendingSize::statusSize).withColor(failed ? colour : t.colors.textSecondary);
    });
    retry_->setLabel(l->uploadRetry());
    retry_->setVisible(failed);
    // Built last because it reads the status text set above: a name "Arete" with the status
    // "Waiting" becomes "Arete, Waiting".
    setAccessibleName(job_.meta.value(QStringLiteral("name")) + QStringLiteral(", ") + status_->text());
}

void PendingRouteCard::paintEvent(QPaintEvent*)
{
    const AppColors colours = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double half = pendingSize::borderWidth / 2;
    painter.setPen(QPen(withOpacity(tint(), pendingSize::borderOpacity), pendingSize::borderWidth));
    painter.setBrush(colours.surface);
    // Inset by half the border width so that the stroke, centred on the path, is not cut off at
    // the widget's edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), pendingSize::radius, pendingSize::radius);
}

}  // namespace vrex
