/*
 * Draws one upload job as a pill and keeps its parts in step with that job. The pill holds the
 * job, and refresh() passes its phase, progress and texts on to the mark and the line, shows or
 * hides the two buttons and announces a changed status. It runs for a new job and for a change of
 * language alike. The entry animation runs apart from this: its controller ticks applyEntry(),
 * which sets the opacity and tells the outside listener.
 */
#include "core/upload/JobPill.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ProgressRing.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vrex {

namespace m = jobPillMetrics;

namespace {

// Used by both sizeHint() and paintEvent(), so the line is measured with the font it is drawn
// with.
TextStyle pillLabelStyle(const AppColors& colors)
{
    return TextStyle{.size = m::labelSize, .weight = m::labelWeight, .color = colors.textPrimary};
}

TextStyle pillStatusStyle(const AppColors& colors, bool failed)
{
    return TextStyle{.size = m::statusSize, .weight = m::statusWeight,
                     .color = failed ? m::failedColour : colors.textSecondary};
}

// Measured and drawn together with the status, so its width comes out of the status part and the
// label's elision never touches it.
const QString pillSeparator = QStringLiteral("  \u00B7  ");

}  // namespace

QColor phaseColour(UploadPhase phase)
{
    switch (phase) {
    case UploadPhase::failed:
        return m::failedColour;
    case UploadPhase::done:
        return m::doneColour;
    case UploadPhase::uploading:
        break;
    }
    return m::uploadingColour;
}

// ---------------------------------------------------------------------------------------------

JobMark::JobMark(QWidget* parent) : QWidget(parent), spin_(ProgressRing::period)
{
    setFixedSize(m::markSize, m::markSize);
    setAttribute(Qt::WA_TranslucentBackground);
    // A tick only asks for a repaint; paintEvent() reads the current turn from spin_ itself.
    spinListener_ = spin_.addListener([this] { update(); });
}

void JobMark::setJob(UploadPhase phase, double progress, bool stalled)
{
    phase_ = phase;
    progress_ = progress;
    // Progress must be exactly 0 for the turning arc. A job stalled at 0.2 keeps its still arc of
    // 72 degrees, so what was already sent stays visible.
    spinning_ = phase == UploadPhase::uploading && stalled && progress == 0;
    updateSpin();
    update();
}

// Both halves of the condition can change alone, so setJob() and the show and hide events all end
// here. The isAnimating() checks let it be called repeatedly: a turn in progress is not started
// afresh by the next setJob().
void JobMark::updateSpin()
{
    const bool run = spinning_ && isVisible();
    if (run && !spin_.isAnimating()) spin_.start();
    if (!run && spin_.isAnimating()) spin_.stop();
}

void JobMark::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Qt marks the widget visible before it sends this event, so a turn requested while the mark
    // was hidden starts now.
    updateSpin();
}

void JobMark::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // After a hide isVisible() is already false, so the turn stops while spinning_ keeps the wish
    // for the next show.
    updateSpin();
}

void JobMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = phaseColour(phase_);
    const QRectF box = QRectF(rect());

    if (phase_ == UploadPhase::uploading) {
        // A pen is centred on its path. Moving the circle in by half the stroke, 1.25 of 2.5,
        // keeps the outer edge of the ring inside the widget.
        const double inset = m::ringStroke / 2;
        const QRectF circle = box.adjusted(inset, inset, -inset, -inset);
        QPen track(withOpacity(colour, m::tintOpacity), m::ringStroke);
        painter.setPen(track);
        painter.drawEllipse(circle);
        QPen arc(colour, m::ringStroke);
        arc.setCapStyle(Qt::RoundCap);
        painter.setPen(arc);
        // An upload at 0 that is not stalled matches neither branch and shows the bare track.
        // drawArc() counts in sixteenths of a degree and runs clockwise for a negative span, so a
        // progress of 0.25 gives -1440, a quarter turn.
        if (spinning_) {
            const ProgressRing::Arc turn = ProgressRing::arcAt(spin_.value());
            painter.drawArc(circle, static_cast<int>(std::lround(turn.startDegrees * 16)),
                            static_cast<int>(std::lround(turn.sweepDegrees * 16)));
        } else if (progress_ > 0) {
            // From twelve o'clock, clockwise.
            painter.drawArc(circle, 90 * 16, -static_cast<int>(std::lround(progress_ * 360 * 16)));
        }
        // The filled disc and the glyph below are for done and failed only.
        return;
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(colour, m::tintOpacity));
    painter.drawEllipse(box);

    // A 15-high rounded glyph in the middle.
    const double h = m::markIconHeight;
    const QPointF c = box.center();
    QPen pen(colour, m::markIconStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Points are offsets from the centre in shares of h, with y growing downwards. At h = 15 the
    // check goes from (-5.4, 0.3) down to (-1.5, 4.2) and up to (5.7, -3.6).
    if (phase_ == UploadPhase::done) {
        QPainterPath check;
        check.moveTo(c + QPointF(-h * 0.36, h * 0.02));
        check.lineTo(c + QPointF(-h * 0.10, h * 0.28));
        check.lineTo(c + QPointF(h * 0.38, -h * 0.24));
        painter.drawPath(check);
    } else {
        // The stem runs from 5.4 above the centre to 1.8 below it, and the dot sits 5.4 below. The
        // dot is filled with the pen off, so its radius stays 1.2 instead of growing by half a
        // stroke.
        painter.drawLine(c + QPointF(0, -h * 0.36), c + QPointF(0, h * 0.12));
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(c + QPointF(0, h * 0.36), m::markIconStroke * 0.6, m::markIconStroke * 0.6);
    }
}

// ---------------------------------------------------------------------------------------------

JobPillLine::JobPillLine(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void JobPillLine::setTexts(QString label, QString status, bool failed)
{
    // The pill passes its texts on at every refresh, so equal ones must not cause a new layout or
    // repaint.
    if (label == label_ && status == status_ && failed == failed_) return;
    label_ = std::move(label);
    status_ = std::move(status);
    failed_ = failed;
    // sizeHint() depends on the texts, so the layout has to ask for it again.
    updateGeometry();
    update();
}

// The full line, whatever paintEvent() had to cut.
QString JobPillLine::text() const
{
    return label_ + pillSeparator + status_;
}

QSize JobPillLine::sizeHint() const
{
    const AppColors colors = colorsOf(this);
    const QFontMetricsF label(pillLabelStyle(colors).font());
    const QFontMetricsF status(pillStatusStyle(colors, failed_).font());
    const double width = label.horizontalAdvance(label_) + status.horizontalAdvance(pillSeparator + status_);
    // Rounded up, because a width cut down to whole pixels would leave paintEvent() slightly short
    // of room and elide a line that should fit.
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(std::max(label.height(), status.height()))));
}

QSize JobPillLine::minimumSizeHint() const
{
    // A minimum width of 0 lets the layout squeeze the line below its full text; paintEvent() then
    // shortens it.
    return QSize(0, sizeHint().height());
}

void JobPillLine::paintEvent(QPaintEvent*)
{
    const AppColors colors = colorsOf(this);
    const TextStyle labelStyle = pillLabelStyle(colors);
    const TextStyle statusStyle = pillStatusStyle(colors, failed_);
    const QFont labelFont = labelStyle.font();
    const QFont statusFont = statusStyle.font();
    const QFontMetricsF labelMetrics(labelFont);
    const QFontMetricsF statusMetrics(statusFont);

    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Both parts share one baseline, centred as a line.
    const double ascent = std::max(labelMetrics.ascent(), statusMetrics.ascent());
    const double descent = std::max(labelMetrics.descent(), statusMetrics.descent());
    // For a height of 20, an ascent of 12 and a descent of 4 the baseline lies at (20 - 16) / 2 +
    // 12 = 14.
    const double baseline = (height() - (ascent + descent)) / 2 + ascent;
    const double available = width();

    // When both do not fit, the label gives way first, so that "failed" or the percent stays
    // readable; it keeps at least a share of the line so the job stays recognisable.
    const QString status = pillSeparator + status_;
    const double statusWidth = statusMetrics.horizontalAdvance(status);
    const double fullLabelWidth = labelMetrics.horizontalAdvance(label_);
    // With 200 available, a label of 150 and a status of 90, the label gets max(110, 80) = 110 and
    // the status stays whole. With a status of 150 it gets max(50, 80) = 80, and the status is
    // elided to what is left.
    const double labelRoom = fullLabelWidth + statusWidth <= available
                                 ? fullLabelWidth
                                 : std::max(available - statusWidth, available * jobPillMetrics::minLabelShare);
    const QString label = labelMetrics.elidedText(label_, Qt::ElideRight, labelRoom);
    // Measured again after eliding, since the cut text can be narrower than its room; the status
    // starts right where the drawn label ends.
    const double labelWidth = labelMetrics.horizontalAdvance(label);
    painter.setFont(labelFont);
    painter.setPen(labelStyle.color);
    painter.drawText(QPointF(0, baseline), label);
    painter.setFont(statusFont);
    painter.setPen(statusStyle.color);
    painter.drawText(QPointF(labelWidth, baseline),
                     statusMetrics.elidedText(status, Qt::ElideRight, available - labelWidth));
}

// ---------------------------------------------------------------------------------------------

JobPill::JobPill(const UploadJob& job, Actions actions, QWidget* parent)
    : QWidget(parent), job_(job), actions_(std::move(actions))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("jobPill"));
    auto* row = new QHBoxLayout(this);
    row->setSpacing(0);
    mark_ = new JobMark;
    row->addWidget(mark_, 0, Qt::AlignVCenter);
    row->addSpacing(m::markGap);
    line_ = new JobPillLine;
    row->addWidget(line_, 1, Qt::AlignVCenter);

    // The id is read from job_ at the moment of the click, so the button follows a later setJob().
    // An action that was not supplied is skipped.
    retry_ = new ActionButton(QString(), [this] {
        if (actions_.retry) actions_.retry(job_.id);
    }, [](const AppTheme& theme) {
        ButtonStyle style = theme.textButton;
        style.text = style.text.withSize(m::retrySize).withWeight(m::retryWeight);
        style.minHeight = m::retryMinHeight;
        style.padding = QMargins(m::retryPadding, 0, m::retryPadding, 0);
        return style;
    });
    row->addWidget(retry_, 0, Qt::AlignVCenter);
    close_ = new HitArea(new IconView(glyphIcon(Glyph::close), m::closeIconSize,
                                      [](const AppTheme& theme) { return theme.colors.textMuted; }),
                         [this] {
                             if (actions_.dismiss) actions_.dismiss(job_.id);
                         },
                         QString(), m::closeSize);
    row->addWidget(close_, 0, Qt::AlignVCenter);

    entry_ = std::make_unique<motion::AnimationController>(m::entryDuration);
    entryListener_ = entry_->addListener([this] { applyEntry(); });

    // Both watchers are set up after the children exist, because refresh() writes to the mark, the
    // line and the buttons.
    watchTheme(this, [this](const AppTheme&) { update(); });
    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
    refresh();
    // Applied once before the animation starts, so the pill already has its starting opacity ahead
    // of the first tick.
    applyEntry();
    entry_->forward();
}

JobPill::~JobPill() = default;

void JobPill::setJob(const UploadJob& job)
{
    // An unchanged job ends here. A changed one updates the parts only; the entry is not run
    // again.
    if (job == job_) return;
    job_ = job;
    refresh();
}

// Leaves out the percent on purpose: refresh() builds the announced name from this text, so
// progress alone does not alter it.
QString JobPill::statusText() const
{
    const auto catalogue = l10nOf(this);
    switch (job_.phase) {
    case UploadPhase::failed:
        return catalogue->uploadFailed();
    case UploadPhase::done:
        return catalogue->uploadDone();
    case UploadPhase::uploading:
        break;
    }
    return job_.stalled ? catalogue->uploadWaiting() : catalogue->uploadSending();
}

QString JobPill::shownStatus() const
{
    QString status = statusText();
    if (job_.phase == UploadPhase::uploading) {
        // Progress is a fraction, so 0.346 is shown as 35.
        status += QLatin1Char(' ') + QString::number(std::lround(job_.progress * 100)) + QStringLiteral(" %");
    }
    return status;
}

void JobPill::refresh()
{
    const auto catalogue = l10nOf(this);
    const bool failed = job_.phase == UploadPhase::failed;
    mark_->setJob(job_.phase, job_.progress, job_.stalled);
    line_->setTexts(job_.label, shownStatus(), failed);
    retry_->setLabel(catalogue->uploadRetry());
    close_->setToolTip(catalogue->commonClose());
    close_->setAccessibleName(catalogue->commonClose());
    // Hidden buttons take no room in the layout, so the line widens into their place; the right
    // margin below changes along with them, from 4 when failed to 12 otherwise.
    retry_->setVisible(failed);
    close_->setVisible(failed);
    layout()->setContentsMargins(m::paddingLeft, m::paddingTop, failed ? m::paddingRightFailed : m::paddingRight,
                                 m::paddingBottom);
    // A live region: every change of status is announced (not every percent).
    const QString name = job_.label + QStringLiteral(", ") + statusText();
    // The name contains at least the comma, so it differs from the initially empty announced_ and
    // the first refresh announces too. Later a new label, phase, stalled state or language gets
    // through.
    if (name != announced_) {
        announced_ = name;
        setAccessibleName(name);
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    update();
}

// The curve is applied on reading, so the opacity and an outside reader get the same eased value.
double JobPill::entry() const
{
    return motion::curves::easeOutCubic(entry_->value());
}

// Holds a single listener: a second call replaces the first. It is not called right away, so a
// caller that needs the present state reads entry() itself.
void JobPill::onEntryChanged(std::function<void()> listener)
{
    onEntryChanged_ = std::move(listener);
}

void JobPill::applyEntry()
{
    const double t = entry();
    if (t < 1) {
        // The effect is created at the first value below 1 and reused for the following ticks.
        // setGraphicsEffect() makes the widget its owner.
        if (!fade_) {
            fade_ = new QGraphicsOpacityEffect(this);
            setGraphicsEffect(fade_);
        }
        fade_->setOpacity(t);
    } else if (fade_) {
        setGraphicsEffect(nullptr);  // deletes the effect: a settled pill paints directly
    }
    // Comes after the opacity is set and also runs for the final value, so the listener sees the
    // settled state.
    if (onEntryChanged_) onEntryChanged_();
}

void JobPill::mousePressEvent(QMouseEvent* event)
{
    // Qt passes an ignored mouse press on to the parent widget; accepting it ends it here.
    event->accept();
}

void JobPill::paintEvent(QPaintEvent*)
{
    const AppColors colors = colorsOf(this);
    const bool failed = job_.phase == UploadPhase::failed;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half the border width, 0.5, keeps the outline inside the widget, where its outer half would
    // otherwise be clipped.
    const double inset = m::borderWidth / 2;
    const QRectF frame = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const QColor border = failed ? withOpacity(m::failedColour, m::failedBorderOpacity)
                                 : withOpacity(colors.border, isDarkAt(this) ? m::borderOpacityDark
                                                                              : m::borderOpacityLight);
    painter.setPen(QPen(border, m::borderWidth));
    painter.setBrush(colors.surface);
    painter.drawRoundedRect(frame, m::radius, m::radius);
}

}  // namespace vrex
