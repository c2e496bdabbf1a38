/*
 * Shows a row of numbered chips, one for each photo, in a strip that scrolls sideways.
 * RoutePhotoChips owns the choice: setCount() rebuilds the chips and setSelected() passes the
 * index on to them and scrolls to the chosen one. A tap merely calls onChoose_, so the look
 * changes once the owner calls setSelected(). Each chip animates its own width and colours from a
 * single amount.
 */
#include "features/routes/presentation/detail/RoutePhotoChips.h"

#include "core/theme/AppColors.h"
#include "core/theme/TextStyle.h"
#include "core/theme/ThemeScope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vrex {

RoutePhotoChip::RoutePhotoChip(int index, std::function<void()> onTap, QWidget* parent)
    : KeyTapDetector(parent), index_(index)
{
    namespace m = routePhotoChipsMetrics;
    setObjectName(QStringLiteral("routePhotoChip%1").arg(index + 1));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setRingRadius(m::radius);
    setAccessibleName(QString::number(index + 1));
    setOnTap(std::move(onTap));
    amountListener_ = amount_.addListener([this] {
        updateGeometry();
        // The width is fixed, so a new size hint alone would not change it; it has to be set again
        // at each step for the chip to grow and push its neighbours.
        setFixedWidth(sizeHint().width());
        update();
    });
    setFixedSize(sizeHint());
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void RoutePhotoChip::setSelected(bool selected)
{
    if (selected == selected_) return;
    selected_ = selected;
    if (selected) {
        amount_.forward();
    } else {
        amount_.reverse();
    }
}

QSize RoutePhotoChip::sizeHint() const
{
    namespace m = routePhotoChipsMetrics;
    // Linear between the two widths: an amount of 0 gives the plain width, 0.5 the middle and 1
    // the selected width. The result is rounded to whole pixels.
    const double width = m::width + (m::selectedWidth - m::width) * amount_.value();
    return QSize(static_cast<int>(std::lround(width)), m::height);
}

void RoutePhotoChip::paintEvent(QPaintEvent*)
{
    namespace m = routePhotoChipsMetrics;
    const AppColors colors = colorsOf(this);
    const double amount = amount_.value();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath chip;
    chip.addRoundedRect(QRectF(rect()), m::radius, m::radius);
    painter.fillPath(chip, lerpColor(colors.border, brand::blue, amount));
    TextStyle text{.size = m::textSize, .weight = m::textWeight};
    painter.setFont(text.font());
    painter.setPen(lerpColor(colors.textPrimary, brand::white, amount));
    painter.drawText(QRectF(rect()), Qt::AlignCenter, QString::number(index_ + 1));
}

RoutePhotoChips::RoutePhotoChips(QWidget* parent) : QWidget(parent)
{
    namespace m = routePhotoChipsMetrics;
    setObjectName(QStringLiteral("routePhotoChips"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(m::height);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new SidewaysStrip(this);
    scroll_->setObjectName(QStringLiteral("routePhotoChipsStrip"));
    scroll_->setWidgetResizable(true);
    row_ = new QWidget;
    rowLayout_ = new QHBoxLayout(row_);
    rowLayout_->setContentsMargins(0, 0, 0, 0);
    rowLayout_->setSpacing(m::gap);
    // Keeps the row at least as wide as its chips, so that they overflow and scroll instead of
    // being squeezed.
    rowLayout_->setSizeConstraint(QLayout::SetMinimumSize);
    // Takes the spare room at the end, which keeps few chips together at the start.
    rowLayout_->addStretch(1);
    scroll_->setWidget(row_);
    scroll_->setFixedHeight(m::height);
    outer->addWidget(scroll_);
}

void RoutePhotoChips::setCount(int count)
{
    // With the same count the chips stay, and so do their running animations.
    if (count == this->count()) return;
    // Deleting a widget also takes it out of its layout, so only the stretch is left there.
    for (RoutePhotoChip* chip : chips_) delete chip;
    chips_.clear();
    for (int i = 0; i < count; ++i) {
        // The index is captured by value, while onChoose_ is read at the tap, so a handler set
        // later works too.
        auto* chip = new RoutePhotoChip(i, [this, i] {
            if (onChoose_) onChoose_(i);
        }, row_);
        // Inserted before the closing stretch: the first chip finds one item and goes to 0, the
        // third finds three and goes to 2.
        rowLayout_->insertWidget(rowLayout_->count() - 1, chip);
        chips_.push_back(chip);
    }
    const int shown = selected_;
    selected_ = -1;
    // The new chips must be told the choice again. An index past the new count selects none but is
    // kept: with 3 chosen and the count going to 2 and then to 5, the fourth chip is selected
    // again.
    setSelected(shown);
}

void RoutePhotoChips::setSelected(int index)
{
    selected_ = index;
    for (RoutePhotoChip* chip : chips_) chip->setSelected(chip->index() == index);
    // The index may be -1 or past the end, so it is checked before it is used on the list.
    if (index >= 0 && index < count()) scroll_->ensureWidgetVisible(chips_[static_cast<std::size_t>(index)], 0, 0);
}

QSize RoutePhotoChips::sizeHint() const { return QSize(row_->sizeHint().width(), routePhotoChipsMetrics::height); }

// With no minimum width the page can be narrower than the chips, and the strip scrolls.
QSize RoutePhotoChips::minimumSizeHint() const { return QSize(0, routePhotoChipsMetrics::height); }

}  // namespace vrex
