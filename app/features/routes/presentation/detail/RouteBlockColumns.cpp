/*
 * Holds two column widgets in one box layout and turns that layout between a stack and a row. New
 * blocks are just appended to a column; a new window width or a new width of the widget itself
 * leads to arrange, which takes the mode from the window and the measures from the widget. Since
 * arrange goes back and forth over the same widgets, each of its branches has to set whatever the
 * other one changes.
 */
#include "features/routes/presentation/detail/RouteBlockColumns.h"

#include "core/widgets/layout/Adaptive.h"
#include "features/routes/domain/detail/RouteDetailLayout.h"

#include <QBoxLayout>
#include <QResizeEvent>

#include <cmath>

namespace vrex {

RouteBlockColumns::RouteBlockColumns(QWidget* parent) : QWidget(parent)
{
    namespace m = routeDetailLayout;
    setObjectName(QStringLiteral("routeBlockColumns"));
    setAttribute(Qt::WA_TranslucentBackground);
    outer_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
    outer_->setSpacing(0);
    left_ = new QWidget(this);
    left_->setObjectName(QStringLiteral("routeDetailLeftColumn"));
    leftColumn_ = new QVBoxLayout(left_);
    leftColumn_->setSpacing(static_cast<int>(m::blockTopGap));
    right_ = new QWidget(this);
    right_->setObjectName(QStringLiteral("routeDetailRightColumn"));
    rightColumn_ = new QVBoxLayout(right_);
    rightColumn_->setSpacing(static_cast<int>(m::blockTopGap));
    outer_->addWidget(left_, 0, Qt::AlignTop);
    outer_->addWidget(right_, 0, Qt::AlignTop);
    // Takes the space left over, below the columns in the stack and beside them in the row.
    outer_->addStretch(1);
    arrange();
}

void RouteBlockColumns::addLeft(QWidget* block) { leftColumn_->addWidget(block); }

void RouteBlockColumns::addRight(QWidget* block) { rightColumn_->addWidget(block); }

void RouteBlockColumns::setWindowWidth(double width)
{
    if (width == windowWidth_) return;
    windowWidth_ = width;
    arrange();
}

void RouteBlockColumns::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Arranging changes margins and so can change the height; reacting to the width alone keeps
    // that from starting another round.
    if (event->oldSize().width() != width()) arrange();
}

void RouteBlockColumns::arrange()
{
    namespace m = routeDetailLayout;
    const int top = static_cast<int>(m::blockTopGap);
    const int bottom = static_cast<int>(m::bottomSpace);
    // The window's width decides, not the widget's, so a scroll bar that narrows the page cannot
    // flip the mode: a window of 1100 keeps two columns when the page gets 1085.
    twoColumns_ = routeDetailHasTwoColumns(windowWidth_);
    Adaptive::setContentView(left_, twoColumns_);
    Adaptive::setContentView(right_, twoColumns_);
    if (!twoColumns_) {
        // Centred in what the page shows (its scroll bar left out).
        const double shown = width() > 0 ? width() : windowWidth_;
        const double side = contentSidePaddingFor(shown, m::contentMaxWidth);
        // Rounding one side down and the other up keeps their sum: 50.5 on each side becomes 50
        // and 51, together still 101.
        const int left = static_cast<int>(std::floor(side));
        const int right = static_cast<int>(std::ceil(side));
        outer_->setDirection(QBoxLayout::TopToBottom);
        outer_->setContentsMargins(0, 0, 0, bottom);
        outer_->setSpacing(0);
        outer_->setAlignment(left_, Qt::Alignment());
        outer_->setAlignment(right_, Qt::Alignment());
        // Undoes the fixed widths of the row; without this the stacked columns would keep them.
        for (QWidget* column : {left_, right_}) {
            column->setMinimumWidth(0);
            column->setMaximumWidth(QWIDGETSIZE_MAX);
        }
        leftColumn_->setContentsMargins(left, top, right, 0);
        rightColumn_->setContentsMargins(left, top, right, 0);
        return;
    }
    // The columns of the page's own width (its scroll bar left out), centred.
    const RouteDetailColumns columns = routeDetailColumns(width() > 0 ? width() : windowWidth_);
    const int leftWidth = static_cast<int>(std::floor(columns.left));
    const int rightWidth = static_cast<int>(std::floor(columns.right));
    const int gap = static_cast<int>(m::columnGap);
    const int used = leftWidth + gap + rightWidth;
    // Rounded-down widths never exceed what was computed. Columns of 700.6 and 500.9 with a gap of
    // 24 use 1224, so a width of 1300 leaves 38 on each side. The lower bound of 0 matters while
    // width() is 0 and the columns come from the window's width.
    const int side = std::max(0, (width() - used) / 2);
    outer_->setDirection(QBoxLayout::LeftToRight);
    outer_->setContentsMargins(side, static_cast<int>(m::twoColumnTopGap), side, bottom);
    outer_->setSpacing(gap);
    outer_->setAlignment(left_, Qt::AlignTop);
    outer_->setAlignment(right_, Qt::AlignTop);
    left_->setFixedWidth(leftWidth);
    right_->setFixedWidth(rightWidth);
    leftColumn_->setContentsMargins(0, top, 0, 0);
    rightColumn_->setContentsMargins(0, top, 0, 0);
}

}  // namespace vrex
