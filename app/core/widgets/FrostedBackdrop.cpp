/*
 * Captures the pixels behind the widget on each paint, blurs them and draws the result. The
 * capture is compared with the previous one, and the costly blur runs again just when they differ.
 * Subclasses that override paintEvent have to call paintBackdrop before their own fill.
 */
#include "core/widgets/FrostedBackdrop.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/Blur.h"

#include <QPainter>

namespace vrex {

FrostedBackdrop::FrostedBackdrop(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

QColor FrostedBackdrop::color(const QWidget* widget)
{
    return colorsOf(widget).frosted;
}

QImage FrostedBackdrop::behind() const
{
    QWidget* parent = parentWidget();
    if (!parent || size().isEmpty()) return {};
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QRect area = geometry();
    // The parent's own painting, without its children; then the siblings below this one, in order.
    parent->render(&image, QPoint(), QRegion(area), QWidget::DrawWindowBackground);
    for (QObject* object : parent->children()) {
        // Qt keeps child widgets in stacking order, bottom first. Whatever follows this widget
        // lies above it, and rendering the widget itself would re-enter its own painting.
        if (object == this) break;
        auto* sibling = qobject_cast<QWidget*>(object);
        if (!sibling || sibling->isWindow() || !sibling->isVisible()) continue;
        const QRect overlap = sibling->geometry() & area;
        if (overlap.isEmpty()) continue;
        // The target offset is in this widget's coordinates, the region in the sibling's. With
        // this widget at y 100 and a sibling at y 80, the overlap from y 100 is drawn at 0 and
        // taken from 20.
        sibling->render(&image, overlap.topLeft() - area.topLeft(), QRegion(overlap.translated(-sibling->pos())),
                        QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    return image;
}

void FrostedBackdrop::paintBackdrop(QPainter& painter) const
{
    const QImage backdrop = behind();
    if (backdrop.isNull()) return;
    // QImage compares contents, so a fresh capture with equal pixels reuses the stored blur.
    if (backdrop != lastBehind_) {
        lastBlurred_ = blurred(backdrop, blurSigma);
        lastBehind_ = backdrop;
    }
    painter.drawImage(QPoint(), lastBlurred_);
}

void FrostedBackdrop::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBackdrop(painter);
}

}  // namespace vrex
