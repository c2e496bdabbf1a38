/*
 * Draws the hint pill and keeps it near the foot of its parent. The figure and the text are
 * children in a row layout, painted over the pill. place() works out the size and position, and
 * runs again when the parent is resized or when the layout asks for room after a text change.
 */
#include "features/generator/presentation/widgets/SwipeHint.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/widgets/StyledText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vrex {

namespace {

// A finger's tip on the right drawing an arrow to the left: the swipe to the next route.
class SwipeHintFigure final : public QWidget {
public:
    SwipeHintFigure()
    {
        setFixedSize(swipeHintMetrics::iconSize + 6, swipeHintMetrics::iconSize);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double w = width();
        const double cy = height() / 2.0;
        // The figure is drawn on a grid 18 high, so s is 1 at the icon size of 18. At its width of
        // 24 the shaft ends at 17, where the dot, centred at 20 with radius 3.2, begins.
        const double s = height() / 18.0;
        painter.setPen(QPen(onPhoto::ink, 2 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(QPointF(2 * s, cy), QPointF(w - 7 * s, cy));
        QPainterPath head;
        head.moveTo(6 * s, cy - 4 * s);
        head.lineTo(2 * s, cy);
        head.lineTo(6 * s, cy + 4 * s);
        painter.drawPath(head);
        painter.setPen(Qt::NoPen);
        painter.setBrush(onPhoto::ink);
        painter.drawEllipse(QPointF(w - 4 * s, cy), 3.2 * s, 3.2 * s);
    }
};

}  // namespace

SwipeHint::SwipeHint(QWidget* parent)
    : QWidget(parent),
      text_(new StyledText(QString(), [](const AppTheme& t) { return t.text.bodySmall.withColor(onPhoto::ink).withWeight(600); }))
{
    namespace m = swipeHintMetrics;
    setObjectName(QStringLiteral("generatorSwipeHint"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMaximumWidth(m::maxWidth);
    text_->setObjectName(QStringLiteral("generatorSwipeHintText"));
    text_->setMaxLines(m::maxLines);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(m::paddingH, m::paddingV, m::paddingH, m::paddingV);
    row->setSpacing(m::gap);
    row->addWidget(new SwipeHintFigure, 0, Qt::AlignVCenter);
    row->addWidget(text_, 1, Qt::AlignVCenter);
    watchL10n(this, [this](const l10n::AppLocalizations& l) { text_->setText(l.genSwipeHint()); });
    // Only the parent given here is watched for resizes; one set later is not.
    if (parent) parent->installEventFilter(this);
}

QString SwipeHint::text() const { return text_->text(); }

bool SwipeHint::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // The layout has taken the new text's size: take the room it needs.
    if (event->type() == QEvent::LayoutRequest) place();
    return handled;
}

bool SwipeHint::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QWidget::eventFilter(watched, event);
}

void SwipeHint::place()
{
    namespace m = swipeHintMetrics;
    const QWidget* area = parentWidget();
    if (!area) return;
    // The smallest of the wanted width, 300 and the room between the sides. For a wish of 310 in
    // an area of 320 that is 272, which leaves 24 on each side.
    const int width = std::min({sizeHint().width(), maximumWidth(), std::max(0, area->width() - 2 * m::side)});
    // Wrapping to a second line makes the height depend on the width; Qt gives -1 when nothing in
    // the layout does so.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((area->width() - width) / 2, area->height() - m::bottom - height, width, height);
}

void SwipeHint::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    // Half the height as radius keeps the ends round with one line or two.
    const double r = height() / 2.0;
    pill.addRoundedRect(QRectF(rect()), r, r);
    painter.fillPath(pill, withOpacity(onPhoto::veil, swipeHintMetrics::veilOpacity));
}

}  // namespace vrex
