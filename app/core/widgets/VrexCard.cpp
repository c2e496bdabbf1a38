#include "core/widgets/VrexCard.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/Blur.h"
#include "core/widgets/TapGuard.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vrex {

namespace {
constexpr double splash = 0.06;
constexpr double highlight = 0.03;
constexpr double borderOpacity = 0.70;
}  // namespace

VrexCard::VrexCard(QWidget* child, Options options, QWidget* parent)
    : KeyTapDetector(parent), options_(std::move(options))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setChild(child);
    layout()->setContentsMargins(options_.margin + options_.padding);
    setRingRadius(options_.radius);
    if (options_.onTap) setOnTap(options_.guardedTaps ? TapGuard::wrap(options_.onTap) : options_.onTap);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

QRectF VrexCard::cardRect() const
{
    return QRectF(rect()).marginsRemoved(QMarginsF(options_.margin));
}

bool VrexCard::hasBorder() const
{
    return !isDarkAt(this);
}

void VrexCard::paintEvent(QPaintEvent*)
{
    const auto theme = themeOf(this);
    const double r = options_.radius;
    QPainterPath shape;
    shape.addRoundedRect(cardRect(), r, r);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (options_.shadow) {
        if (shadowSize_ != size()) {
            shadowCache_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
            shadowCache_.fill(Qt::transparent);
            QPainter shadowPainter(&shadowCache_);
            for (const Shadow& shadow : AppTheme::cardShadow()) paintShadow(shadowPainter, shape, shadow);
            shadowSize_ = size();
        }
        painter.drawImage(QPoint(), shadowCache_);
    }
    painter.fillPath(shape, options_.colorOf ? options_.colorOf(*theme) : options_.color.value_or(theme->colors.surface));
    if (hasOnTap() && (isPressed() || isHovered())) {
        painter.fillPath(shape, withOpacity(brand::blue, isPressed() ? splash : highlight));
    }
    if (!theme->isDark()) {
        painter.setPen(QPen(withOpacity(theme->colors.border, borderOpacity), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(cardRect().adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    }
}

CardRow::CardRow(int slots, std::vector<QWidget*> cards, int gap, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(gap);
    if (slots <= 1) {
        if (!cards.empty()) row->addWidget(cards.front());
        for (size_t i = 1; i < cards.size(); ++i) delete cards[i];
        return;
    }
    for (int i = 0; i < slots; ++i) {
        QWidget* slot = i < static_cast<int>(cards.size()) ? cards[static_cast<size_t>(i)] : new QWidget(this);
        // Equal widths whatever the contents want.
        QSizePolicy policy = slot->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        policy.setHorizontalStretch(1);
        policy.setVerticalPolicy(QSizePolicy::Preferred);
        slot->setSizePolicy(policy);
        row->addWidget(slot, 1);
    }
    for (size_t i = static_cast<size_t>(slots); i < cards.size(); ++i) delete cards[i];
}

}  // namespace vrex
