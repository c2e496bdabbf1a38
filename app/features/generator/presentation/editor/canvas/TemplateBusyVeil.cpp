/*
 * Paints a translucent dark sheet over the whole widget and keeps a fixed-size loader child
 * centred in it through every resize.
 */
#include "features/generator/presentation/editor/canvas/TemplateBusyVeil.h"

#include "core/theme/SharedColors.h"
#include "core/widgets/ClimberLoader.h"

#include <QPainter>

namespace vrex {

TemplateBusyVeil::TemplateBusyVeil(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("templateBusyVeil"));
    loader_ = new ClimberLoader(kLoaderSize, std::nullopt, this);
}

void TemplateBusyVeil::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // 0x88 is 136 of 255, so a little over half of the veil colour covers the picture beneath.
    painter.fillRect(rect(), withAlpha(onPhoto::veil, 0x88));
}

void TemplateBusyVeil::resizeEvent(QResizeEvent*)
{
    loader_->setGeometry((width() - kLoaderSize) / 2, (height() - kLoaderSize) / 2, kLoaderSize, kLoaderSize);
}

}  // namespace vrex
