/*
 * Keeps a header laid over a scroll area in step with its scrolling. The header is a sibling of
 * the scroll area, not part of its content, so a spacer at the top of the content reserves its
 * room. Scroll bar changes lead to place(), which derives the whole geometry from the scroll value
 * and stretch_. Pulls past the top arrive as scroll notifications and change stretch_ through
 * setStretch, and the relax_ animation brings it back to 0.
 */
#include "core/widgets/CollapsingHeaderPage.h"

#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/ScrollNotifications.h"
#include "platform/motion/Curves.h"

#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace collapsingM = collapsingHeaderMetrics;

// The header's own fill: the bar colour (the theme's surface colour unless given) under the background.
class CollapsingHeaderPage::Header : public QWidget {
public:
    Header(std::optional<QColor> colour, QWidget* parent) : QWidget(parent), colour_(colour)
    {
        setObjectName(QStringLiteral("collapsingHeader"));
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), colour_.value_or(colorsOf(this).surface));
    }

private:
    std::optional<QColor> colour_;
};

// The bar colour laid over the background as the header collapses; it takes no input.
class CollapsingHeaderPage::Veil : public QWidget {
public:
    Veil(std::optional<QColor> colour, QWidget* parent) : QWidget(parent), colour_(colour)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }
    void setOpacity(double opacity)
    {
        // The comparison is with the last opacity taken, so small steps add up until they are
        // worth a repaint.
        if (std::abs(opacity - opacity_) < 0.001) return;
        opacity_ = opacity;
        update();
    }
    double opacity() const { return opacity_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (opacity_ <= 0) return;
        QPainter painter(this);
        painter.fillRect(rect(), withOpacity(colour_.value_or(colorsOf(this).surface), opacity_));
    }

private:
    std::optional<QColor> colour_;
    double opacity_ = 0;
};

CollapsingHeaderPage::CollapsingHeaderPage(Options options, QWidget* parent)
    : QWidget(parent), options_(options), leading_(options.leading), trailing_(options.trailing)
{
    setObjectName(QStringLiteral("collapsingHeaderPage"));
    scroll_ = new PlainScrollArea(this);
    scroll_->setObjectName(QStringLiteral("collapsingHeaderScroll"));
    content_ = new QWidget;
    column_ = new QVBoxLayout(content_);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    spacer_ = new QWidget;
    spacer_->setFixedHeight(options_.expandedHeight);
    column_->addWidget(spacer_);
    // The stretch takes the spare room below, so a short body stays directly under the spacer.
    column_->addStretch(1);
    scroll_->setWidget(content_);

    header_ = new Header(options_.barColour, this);
    veil_ = new Veil(options_.barColour, header_);
    for (QWidget* bar : {leading_.data(), trailing_.data()}) {
        if (!bar) continue;
        bar->setParent(header_);
        // Qt hides a widget when its parent changes, so it has to be shown again.
        bar->show();
    }

    notifications_ = new ScrollNotifications(scroll_);
    notifications_->watch(header_);
    connect(notifications_, &ScrollNotifications::notified, this,
            [this](const ScrollNotification& notification) { notified(notification); });
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { place(); });
    // Eases from the stretch the pull ended with down to 0 as the animation runs from 0 to 1.
    relaxListener_ = relax_.addListener([this] {
        setStretch(relaxFrom_ * (1 - motion::curves::easeOutCubic(relax_.value())));
    });
    place();
}

CollapsingHeaderPage::~CollapsingHeaderPage() = default;

void CollapsingHeaderPage::setBackground(QWidget* background)
{
    if (background_ && background_ != background) background_->deleteLater();
    background_ = background;
    if (background) {
        background->setParent(header_);
        background->show();
        // Stacking works among siblings, so this has to follow setParent.
        background->stackUnder(veil_);
    }
    place();
}

void CollapsingHeaderPage::setBody(QWidget* body)
{
    if (body_ && body_ != body) {
        column_->removeWidget(body_);
        body_->deleteLater();
    }
    body_ = body;
    // Index 1 is between the spacer and the closing stretch.
    if (body) column_->insertWidget(1, body);
}

QWidget* CollapsingHeaderPage::header() const
{
    return header_;
}

int CollapsingHeaderPage::headerHeight() const
{
    const int scrolled = scroll_->verticalScrollBar()->value();
    // With the default heights, a scroll of 100 leaves 280 - 100 = 180, and from 224 on the tool
    // bar's 56 remains.
    const int collapsed = std::max(options_.toolbarHeight, options_.expandedHeight - scrolled);
    return collapsed + static_cast<int>(std::lround(stretch_));
}

double CollapsingHeaderPage::collapse() const
{
    const double range = options_.expandedHeight - options_.toolbarHeight;
    // A header with nothing to collapse counts as collapsed, which also avoids dividing by zero.
    if (range <= 0) return 1;
    return std::clamp(scroll_->verticalScrollBar()->value() / range, 0.0, 1.0);
}

void CollapsingHeaderPage::notified(const ScrollNotification& notification)
{
    // Depth 0 is the page's own scrolling; scroll areas nested in the body must not move the
    // header.
    if (notification.depth != 0 || notification.axis != Qt::Vertical) return;
    switch (notification.kind) {
    case ScrollNotification::Kind::overscroll:
        if (notification.overscroll < 0 && notification.fromDrag) {
            relax_.stop();
            // Overscroll past the top is negative, so subtracting it grows the header: -40 adds 20
            // at a share of 0.5. The running animation is stopped first, or its next tick would
            // overwrite the pull.
            setStretch(std::min(collapsingM::maxStretch, stretch_ - notification.overscroll * collapsingM::stretchShare));
        }
        break;
    case ScrollNotification::Kind::update:
        // Scrolling back down takes the stretch away first.
        if (stretch_ > 0 && notification.scrollDelta > 0) {
            relax_.stop();
            setStretch(0);
        }
        break;
    case ScrollNotification::Kind::end:
        if (stretch_ > 0) {
            // The start value is saved because stretch_ changes with every tick. It is set before
            // the animation is put back to 0, so a tick at 0 computes the present stretch and
            // changes nothing.
            relaxFrom_ = stretch_;
            relax_.stop();
            relax_.setValue(0);
            relax_.forward();
        }
        break;
    case ScrollNotification::Kind::start: break;
    }
}

void CollapsingHeaderPage::setStretch(double stretch)
{
    stretch = std::max(0.0, stretch);
    if (stretch == stretch_) return;
    stretch_ = stretch;
    // The spacer grows by the same rounded amount as headerHeight(), so the body stays right below
    // the header.
    spacer_->setFixedHeight(options_.expandedHeight + static_cast<int>(std::lround(stretch_)));
    place();
}

void CollapsingHeaderPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    scroll_->setGeometry(rect());
    place();
}

// Safe to repeat, since nothing is added to earlier positions. The order of the raise calls
// matters: header over the scroll area, veil over the background, then the leading and trailing
// widgets over the veil.
void CollapsingHeaderPage::place()
{
    const int width = this->width();
    const int height = headerHeight();
    header_->setGeometry(0, 0, width, height);
    header_->raise();
    const double expanded = options_.expandedHeight;
    if (background_) {
        if (stretch_ > 0) {
            // Zoomed about the top centre, so the photo fills the taller header.
            const double scale = (expanded + stretch_) / expanded;
            // With 280 expanded and a stretch of 70 the scale is 1.25: a width of 400 becomes 500,
            // starting at x = -50.
            const int zoomedWidth = static_cast<int>(std::lround(width * scale));
            background_->setGeometry((width - zoomedWidth) / 2, 0, zoomedWidth, height);
        } else {
            // The background keeps its full height and slides up by half of what is hidden: 100
            // hidden pixels move it by 50.
            const double hidden = expanded - height;
            background_->setGeometry(0, -static_cast<int>(std::lround(hidden * collapsingM::parallax)), width,
                                     options_.expandedHeight);
        }
    }
    // At a collapse of 0.5 or less the veil is clear; at 0.75 its opacity is 0.5.
    veil_->setGeometry(0, 0, width, height);
    // The background gives way to the surface over the second half of the collapse.
    veil_->setOpacity(std::clamp((collapse() - 0.5) * 2, 0.0, 1.0));
    veil_->raise();
    const int bar = options_.toolbarHeight;
    if (leading_) {
        // Centred in the tool bar's height rather than the header's, so it stays put while the
        // header changes: 40 high in a bar of 56 sits at y = 8.
        const QSize size = leading_->sizeHint().expandedTo(leading_->minimumSize());
        leading_->setGeometry(collapsingM::edgeInset, (bar - size.height()) / 2, size.width(), size.height());
        leading_->raise();
    }
    if (trailing_) {
        const QSize size = trailing_->sizeHint().expandedTo(trailing_->minimumSize());
        // Measured back from the right edge, so a wider widget grows towards the middle.
        trailing_->setGeometry(width - collapsingM::edgeInset - size.width(), (bar - size.height()) / 2, size.width(),
                               size.height());
        trailing_->raise();
    }
}

}  // namespace vrex
