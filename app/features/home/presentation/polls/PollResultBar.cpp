/*
 * Paints a poll answer's share as a fill behind a row of child widgets: check, label and
 * percentage. The row data is the single source: applyRow copies it into the children, while the
 * style functions and paintEvent read it directly. The growth controller runs once, from the
 * constructor, and each of its ticks repaints the bar with the share scaled by the eased progress.
 * Later data changes leave that progress alone.
 */
#include "features/home/presentation/polls/PollResultBar.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextFit.h"
#include "platform/motion/Curves.h"
#include "platform/motion/MotionSettings.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace vrex {

namespace resultBarSize = pollResultBarMetrics;

PollResultBar::PollResultBar(PollResultRow row, QWidget* parent) : QWidget(parent), row_(std::move(row))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMinimumHeight(resultBarSize::minHeight);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(resultBarSize::paddingH, resultBarSize::paddingV, resultBarSize::paddingH,
                             resultBarSize::paddingV);
    line->setSpacing(resultBarSize::gap);
    check_ = new IconView(glyphIcon(Glyph::check), resultBarSize::iconSize, [](const AppTheme& t) { return t.colors.accent; });
    line->addWidget(check_, 0, Qt::AlignVCenter);
    label_ = new StyledText(row_.label, [this](const AppTheme& t) {
        return t.text.bodyMedium.withWeight(row_.mine ? 700 : 500)
            .withColor(row_.mine ? t.colors.accent : t.colors.textPrimary);
    });
    label_->setObjectName(QStringLiteral("pollResultLabel"));
    label_->setMaxLines(2);
    allowElide(label_);  // a long option ends in "…" after two lines
    line->addWidget(label_, 1, Qt::AlignVCenter);
    // Starts empty; applyRow below fills in the text, as it does for every later row.
    percent_ = new StyledText(QString(), [this](const AppTheme& t) {
        return t.text.bodyMedium.withWeight(700).withColor(row_.mine ? t.colors.accent : t.colors.textSecondary);
    });
    line->addWidget(percent_, 0, Qt::AlignVCenter);

    // Registered before the growth starts, so that each new value leads to a repaint.
    growthListener_ = growth_.addListener([this] { update(); });
    applyRow();
    if (motion::reducedMotion()) {
        growth_.setValue(1);
    } else {
        growth_.forward();
    }
    watchTheme(this, [this](const AppTheme&) { update(); });
}

// growth_ isn't restarted: after the growth has ended the fill jumps straight to the new share,
// and during it the new share is scaled by the progress reached so far.
void PollResultBar::setRow(const PollResultRow& row)
{
    if (row == row_) return;
    row_ = row;
    applyRow();
    update();
}

// The texts are repainted explicitly because their colour depends on row_.mine, which can change
// while the wording stays the same. The accessible name joins label and percentage, so it has to
// be renewed with them.
void PollResultBar::applyRow()
{
    check_->setVisible(row_.mine);
    label_->setText(row_.label);
    label_->update();
    percent_->setText(pollPercentText(row_.percent));
    percent_->update();
    setAccessibleName(row_.label + QStringLiteral(", ") + pollPercentText(row_.percent));
}

// Scales the final share by the eased progress: a share of 0.6 shows as 0.3 when the curve has
// reached 0.5, and in full once it reaches 1.
double PollResultBar::shownShare() const
{
    return row_.share * motion::curves::easeOutCubic(growth_.value());
}

void PollResultBar::paintEvent(QPaintEvent*)
{
    const AppTheme& t = *themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, resultBarSize::radius, resultBarSize::radius);
    p.fillPath(shape, withOpacity(t.colors.textPrimary, resultBarSize::trackOpacity));

    const double share = shownShare();
    if (share > 0) {
        p.save();
        // The fill is a plain rectangle, so the clip gives it the track's rounded corners, even
        // when a small share is narrower than the corner radius.
        p.setClipPath(shape);
        const QColor fill = row_.mine ? withOpacity(t.colors.accent, resultBarSize::mineFill)
                                      : withOpacity(t.colors.textMuted, resultBarSize::otherFill);
        // A 300 px wide bar has a 299 px box, so a share of 0.25 fills 74.75 px from the left.
        p.fillRect(QRectF(box.left(), box.top(), box.width() * share, box.height()), fill);
        // Removes the clip before the border is drawn; otherwise the outer half of its stroke
        // would be cut off.
        p.restore();
    }
    if (row_.mine) {
        p.setPen(QPen(withOpacity(t.colors.accent, resultBarSize::mineBorder), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
    }
}

}  // namespace vrex
