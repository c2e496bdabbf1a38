/*
 * Floats the type selector and tool bar over a page once their anchors have scrolled out of place.
 * Scrolling calls check, which compares the anchors with the page and updates showTypes_ and
 * showTools_; applyContent then shows the matching tools and animateVisibility starts the slide
 * and fade. Folding is a separate animation that shrinks the panel and leaves a small plate with
 * the unfold arrow. The slide and fold both end in relayout, the one place that sets the geometry
 * and mask from the current animation values.
 */
#include "core/holds/tools/StickyHoldTools.h"

#include "core/holds/tools/EdgeFade.h"
#include "core/holds/tools/HoldToolBar.h"
#include "core/holds/tools/HoldTypeSelector.h"
#include "core/theme/SharedColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace vrex {

namespace {

// A round-splash arrow button: a 24 px arrow, white in the dark theme and the secondary text
// colour in the light one.
class StickyHoldArrow : public KeyTapDetector {
public:
    StickyHoldArrow(Glyph glyph, std::function<void()> onTap) : glyph_(glyph)
    {
        namespace m = stickyHoldToolsMetrics;
        setFixedSize(m::arrowButton, m::arrowButton);
        setRingRadius(m::arrowSplash);
        setOnTap(std::move(onTap));
        setCursor(Qt::PointingHandCursor);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = stickyHoldToolsMetrics;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = isDarkAt(this) ? brand::white : colorsOf(this).textSecondary;
        const QPointF centre = QRectF(rect()).center();
        if (isHovered() || isPressed()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(colour, isPressed() ? 0.16 : 0.08));
            painter.drawEllipse(centre, m::arrowSplash, m::arrowSplash);
        }
        const QRectF icon(centre.x() - m::arrowIcon / 2.0, centre.y() - m::arrowIcon / 2.0, m::arrowIcon, m::arrowIcon);
        paintGlyph(painter, icon, glyph_, colour);
    }

private:
    Glyph glyph_;
};

// The rounded plate of the panel (the surface at half opacity) and of the unfold button (solid).
class StickyHoldSurface : public QWidget {
public:
    explicit StickyHoldSurface(double opacity) : opacity_(opacity)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = stickyHoldToolsMetrics;
        const AppColors colours = colorsOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double inset = m::borderWidth / 2;
        painter.setPen(QPen(colours.border, m::borderWidth));
        // The factor multiplies the surface's own alpha, so a surface at 0.8 with a factor of 0.5
        // is drawn at 0.4.
        painter.setBrush(withOpacity(colours.surface, colours.surface.alphaF() * opacity_));
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), m::radius, m::radius);
    }

private:
    double opacity_;
};

}  // namespace

StickyHoldTools::StickyHoldTools(StickyHoldToolsOptions options, QWidget* page)
    : QWidget(page), options_(options), typeAnchor_(options.typeAnchor), toolsAnchor_(options.toolsAnchor)
{
    namespace m = stickyHoldToolsMetrics;
    setObjectName(QStringLiteral("StickyHoldTools"));
    setAttribute(Qt::WA_TranslucentBackground);

    content_ = new QWidget;
    content_->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(content_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The gap is a widget and not layout spacing, so applyContent can hide it when one tool stands
    // alone.
    contentGap_ = new QWidget;
    contentGap_->setFixedWidth(m::gap);
    // Adding the selector and the bar to this row makes them children of content_, so they move
    // here from wherever they were. Either may be null.
    if (options_.typeSelector) row->addWidget(options_.typeSelector);
    row->addWidget(contentGap_);
    if (options_.toolBar) row->addWidget(options_.toolBar);
    row->addStretch(1);

    // panel_ acts as a clip: inner_ keeps its natural height inside it while folding shrinks
    // panel_ alone.
    panel_ = new QWidget(this);
    panel_->setAttribute(Qt::WA_TranslucentBackground);
    inner_ = new StickyHoldSurface(m::surfaceOpacity);
    inner_->setParent(panel_);
    auto* panelRow = new QHBoxLayout(inner_);
    panelRow->setContentsMargins(m::padding, m::padding, m::padding, m::padding);
    panelRow->setSpacing(m::padding);
    scroller_ = new EdgeFade(content_);
    panelRow->addWidget(scroller_, 1, Qt::AlignVCenter);
    fold_ = new StickyHoldArrow(Glyph::expandLess, [this] { setOpen(false); });
    fold_->setObjectName(QStringLiteral("stickyHoldFold"));
    panelRow->addWidget(fold_, 0, Qt::AlignVCenter);

    plate_ = new StickyHoldSurface(1);
    // The plate is a child of the whole widget and not of panel_, so it stays when the panel is
    // folded away.
    plate_->setParent(this);
    plate_->setFixedSize(m::minHeight, m::minHeight);
    auto* plateLayout = new QHBoxLayout(plate_);
    plateLayout->setContentsMargins(0, 0, 0, 0);
    unfold_ = new StickyHoldArrow(Glyph::expandMore, [this] { setOpen(true); });
    unfold_->setObjectName(QStringLiteral("stickyHoldUnfold"));
    plateLayout->addWidget(unfold_, 0, Qt::AlignCenter);
    plate_->hide();

    opacity_ = new QGraphicsOpacityEffect(this);
    opacity_->setOpacity(0);
    setGraphicsEffect(opacity_);

    // The slide and fade listeners both call hideWhenGone, because whichever finishes last must do
    // the hiding.
    slideTicks_ = slide_.addListener([this] {
        relayout();
        hideWhenGone();
    });
    fadeTicks_ = fade_.addListener([this] {
        opacity_->setOpacity(fade_.value());
        // Whole, the panel is drawn straight (the scroller inside has an effect of its own).
        opacity_->setEnabled(fade_.value() < 1);
        hideWhenGone();
    });
    foldTicks_ = folding_.addListener([this] { relayout(); });

    // The filters report page resizes and layout requests from the panel's content, both of which
    // call for a new geometry.
    page->installEventFilter(this);
    inner_->installEventFilter(this);
    hide();
    applyContent();
    setScrollArea(options_.scrollArea);
}

StickyHoldTools::~StickyHoldTools()
{
    // Qt would drop these connections in the QObject destructor, after this class's members are
    // destroyed. Cutting them here keeps a late scroll bar signal from calling check on a
    // half-destroyed object.
    disconnect(scrolling_);
    disconnect(ranging_);
}

void StickyHoldTools::setScrollArea(QScrollArea* scrollArea)
{
    // The same area is left alone only while its connection is live; without one, as at
    // construction, the code goes on and connects.
    if (scrollArea_ == scrollArea && scrolling_) return;
    disconnect(scrolling_);
    disconnect(ranging_);
    scrollArea_ = scrollArea;
    options_.scrollArea = scrollArea;
    if (!scrollArea) return;
    scrolling_ = connect(scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { check(); });
    // The range changes when the page's content grows or shrinks, which can move the anchors
    // without a scroll.
    ranging_ = connect(scrollArea->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { check(); });
}

void StickyHoldTools::setTopLine(double topLine)
{
    options_.topLine = topLine;
    // The top line sets both the panel's position and the limit used by placeOf, so both are
    // worked out again. The side padding affects the geometry alone.
    relayout();
    check();
}

void StickyHoldTools::setSidePadding(double sidePadding)
{
    options_.sidePadding = sidePadding;
    relayout();
}

StickyAnchorPlace StickyHoldTools::placeOf(const QWidget* anchor, const QWidget* page, double topLine)
{
    // A missing or invisible anchor counts as within. For the type anchor this keeps the whole
    // panel away.
    if (!anchor || !page || !anchor->isVisible() || !page->isVisible()) return StickyAnchorPlace::within;
    // Going through global coordinates gives the anchor's position relative to the page, however
    // deeply it is nested and scrolled.
    const QPoint top = anchor->mapToGlobal(QPoint(0, 0)) - page->mapToGlobal(QPoint(0, 0));
    const double bottom = top.y() + anchor->height();
    // With a top line of 56, an anchor at 10 with height 40 ends at 50 and is above; one ending
    // exactly at 56 is still within.
    if (bottom < topLine) return StickyAnchorPlace::above;
    if (top.y() > page->height() - stickyHoldToolsMetrics::bottomSlack) return StickyAnchorPlace::below;
    return StickyAnchorPlace::within;
}

void StickyHoldTools::check()
{
    const StickyAnchorPlace types = placeOf(typeAnchor_, parentWidget(), options_.topLine);
    const StickyAnchorPlace tools = placeOf(toolsAnchor_, parentWidget(), options_.topLine);
    // The chips have gone up under the app bar while the strip has not; the strip floats too while
    // it is still below the window. Once the strip has gone up as well, the user is past the photo.
    const bool showTypes = types == StickyAnchorPlace::above && tools != StickyAnchorPlace::above;
    // The tools are shown only along with the types, so the bar does not float alone.
    const bool showTools = showTypes && tools == StickyAnchorPlace::below;
    // Scrolling calls this very often, and most steps change neither flag, so they stop here
    // before any layout work.
    if (showTypes == showTypes_ && showTools == showTools_) return;
    // Taken before the flags change, to tell whether the panel appears or leaves or just swaps its
    // content.
    const bool wasVisible = panelVisible();
    showTypes_ = showTypes;
    showTools_ = showTools;
    // The content is settled first, because relayout measures the panel's height from it.
    applyContent();
    if (wasVisible != panelVisible()) animateVisibility();
    relayout();
}

void StickyHoldTools::setOpen(bool open)
{
    if (open_ == open) return;
    open_ = open;
    plate_->setVisible(!open_);
    // relayout hides a fully folded panel, so it is shown again before the animation; the relayout
    // below settles its visibility by height.
    panel_->show();
    // folding_ runs from 0 (open) to 1 (folded), so opening plays it backwards.
    if (open_) folding_.reverse();
    else folding_.forward();
    relayout();
    // The fold button disappears with the panel, so folding moves the focus to the button that
    // replaces it.
    if (!open_ && isVisible()) unfold_->setFocus(Qt::OtherFocusReason);
    else if (open_ && isVisible() && unfold_->hasFocus()) fold_->setFocus(Qt::OtherFocusReason);
}

void StickyHoldTools::applyContent()
{
    // While hiding, the panel keeps what it showed last.
    if (!panelVisible()) return;
    if (options_.typeSelector) options_.typeSelector->setVisible(showTypes_);
    contentGap_->setVisible(showTypes_ && showTools_);
    if (options_.toolBar) options_.toolBar->setVisible(showTools_);
    content_->adjustSize();
    scroller_->updateGeometry();
}

void StickyHoldTools::animateVisibility()
{
    if (panelVisible()) {
        // A hidden widget draws no frames, so it is shown and raised over its siblings before the
        // animations start.
        show();
        raise();
        slide_.forward();
        fade_.forward();
    } else {
        // No input while leaving.
        slide_.reverse();
        fade_.reverse();
    }
    setAttribute(Qt::WA_TransparentForMouseEvents, !panelVisible());
    // Handles leaving while both values are already 0, when no later tick may come to hide the
    // widget.
    hideWhenGone();
}

void StickyHoldTools::hideWhenGone()
{
    // Slid away and faded out: hidden, so nothing in it takes the focus either.
    if (!panelVisible() && fade_.value() <= 0 && slide_.value() <= 0) hide();
}

int StickyHoldTools::naturalHeight() const
{
    // Uses the size hint and not the current height, so folding does not feed back into the
    // measurement.
    return std::max(stickyHoldToolsMetrics::minHeight, inner_->sizeHint().height());
}

void StickyHoldTools::relayout()
{
    namespace m = stickyHoldToolsMetrics;
    QWidget* page = parentWidget();
    if (!page) return;
    const int natural = naturalHeight();
    const int width = std::max(0, page->width() - 2 * qRound(options_.sidePadding));
    const double shown = motion::curves::easeOutCubic(slide_.value());
    // Moves the panel up while it is not fully shown: with shown at 0.75 and a natural height of
    // 80, the offset is 20 times slideFactor.
    const int offset = qRound((1 - shown) * m::slideFactor * natural);
    const double openness = 1 - motion::curves::easeOutCubic(folding_.value());
    // With openness at 0.25 and a natural height of 80, the panel is 20 px high.
    const int panelHeight = qRound(natural * openness);
    // The widget must hold the plate as well as the shrinking panel. isVisibleTo ignores whether
    // the widget itself is shown, so the height is right even while it is hidden.
    const int height = std::max(panelHeight, plate_->isVisibleTo(this) ? plate_->height() : 0);
    setGeometry(qRound(options_.sidePadding), qRound(options_.topLine) + m::topGap - offset, width, std::max(height, 1));
    // inner_ keeps its full height while panel_ shrinks, so folding cuts the content off from
    // below and does not squeeze it.
    inner_->setGeometry(0, 0, width, natural);
    panel_->setGeometry(0, 0, width, panelHeight);
    // Folded all the way, the tools behind the fold take no focus.
    panel_->setVisible(panelHeight > 0);
    plate_->move(width - plate_->width(), 0);
    // The widget spans the page's width even when folded. The mask limits drawing and clicks to
    // the panel and plate, leaving the page beside the plate usable. An empty region leaves the
    // previous mask in place.
    QRegion region(0, 0, width, panelHeight);
    if (plate_->isVisibleTo(this)) region += plate_->geometry();
    if (!region.isEmpty()) setMask(region);
}

bool StickyHoldTools::eventFilter(QObject* watched, QEvent* event)
{
    // The events are only observed: the base result is returned, so the page and inner_ still
    // handle them.
    if (watched == parentWidget() && event->type() == QEvent::Resize) relayout();
    if (watched == inner_ && event->type() == QEvent::LayoutRequest) relayout();
    return QWidget::eventFilter(watched, event);
}

}  // namespace vrex
