#include "core/widgets/IconView.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"

#include <QPainter>

namespace vrex {

IconView::IconView(QIcon icon, int size, ColourOf colour, QWidget* parent)
    : QWidget(parent), icon_(std::move(icon)), colourOf_(std::move(colour))
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void IconView::setIcon(QIcon icon)
{
    icon_ = std::move(icon);
    update();
}

void IconView::setColourOf(ColourOf colour)
{
    colourOf_ = std::move(colour);
    update();
}

QColor IconView::colour() const
{
    const auto theme = themeOf(this);
    return colourOf_ ? colourOf_(*theme) : theme->colors.textPrimary;
}

void IconView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintIcon(painter, QRectF(rect()), icon_, colour());
}

}  // namespace vrex
