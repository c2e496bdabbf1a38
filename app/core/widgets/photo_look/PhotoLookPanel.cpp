/*
 * Builds the photo look panel and the full-window layer that carries it. A control's change goes
 * through change() to the notifier, and the new look returns through the provider watch to
 * display(), which sets the controls from it. build() remakes the content for a language and lets
 * display() refill it. When the content's height may have changed, contentChanged() posts a layout
 * request to the overlay, which places the panel, slides it in and closes the layer on a click
 * beside it.
 */
#include "core/widgets/photo_look/PhotoLookPanel.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/SharedColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Blur.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/controls/ToggleSwitch.h"
#include "core/widgets/photo_look/PhotoLookNotifier.h"
#include "core/widgets/photo_look/PhotoLookSection.h"
#include "core/widgets/photo_look/PhotoLookSlider.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

namespace {

QString photoViewLabel(const l10n::AppLocalizations& l, PhotoView view)
{
    switch (view) {
    case PhotoView::route: return l.photoLookClassic();
    case PhotoView::plain: return l.photoLookPlain();
    case PhotoView::dim25:
    case PhotoView::dim50:
    case PhotoView::dim75: return l.photoLookDim(photoViewDimPercent(view));
    }
    // The switch has no default, so the compiler can report a view that lacks a label; this return
    // serves a value that matches no case.
    return QString();
}

// Names a view by its darkening alone, so the route view reads as none here, while
// photoViewLabel() gives it a name of its own.
QString darkeningLabel(const l10n::AppLocalizations& l, PhotoView view)
{
    return view == PhotoView::route ? l.photoLookNone() : l.photoLookDim(photoViewDimPercent(view));
}

}  // namespace

PhotoLookPanel::PhotoLookPanel(bool cycleMode, QWidget* parent) : QWidget(parent), cycleMode_(cycleMode)
{
    using namespace photoLookPanelMetrics;
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(paddingLeft, paddingTop, paddingRight, paddingBottom);
    frame->setSpacing(0);
    // The panel's column: scrolls when the window is too low, else as high as its content.
    scroll_ = new FittedScrollArea;
    frame->addWidget(scroll_);
    // The look and the texts may arrive in either order: display() keeps a look that comes before
    // the section exists, and build() applies a kept look to the fresh content.
    watchL10n(this, [this](const l10n::AppLocalizations&) { build(); });
    providers::watch(this, photoLookProvider, [this](const PhotoLook& look) { display(look); });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

// Runs an edit on the notifier and leaves the controls alone; they follow when the watch delivers
// the new look. Without a provider container above the panel there is no notifier to reach, and
// the edit is dropped.
template <typename Change>
void PhotoLookPanel::change(Change&& change)
{
    if (!providers::findContainer(this)) return;
    std::forward<Change>(change)(*providers::read(this, photoLookProvider.notifier()));
}

void PhotoLookPanel::build()
{
    using namespace photoLookPanelMetrics;
    const auto catalogue = l10nOf(this);
    const l10n::AppLocalizations& l = *catalogue;
    // Whether the section is open is not part of the look, so it is saved here before the old
    // section is deleted and handed to its replacement.
    if (section_) sectionExpanded_ = section_->isExpanded();
    // A new language builds the content anew (the texts of buttons and dots are fixed when made).
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    // Room for the focus rings of the first and last controls inside the scrolling column.
    column->setContentsMargins(0, focusRingRoom, 0, focusRingRoom);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new IconView(glyphIcon(Glyph::tune), headerIconSize,
                                   [](const AppTheme& t) { return t.colors.accent; }),
                      0, Qt::AlignVCenter);
    auto* title = new StyledText(l.photoLookTooltip(), [](const AppTheme& t) { return t.text.titleMedium.withWeight(800); });
    title->setMaxLines(1);
    header->addWidget(title, 1, Qt::AlignVCenter);
    reset_ = new HitArea(new IconView(glyphIcon(Glyph::restartAlt), resetIconSize,
                                      [](const AppTheme& t) { return t.colors.accent; }),
                         [this] { change([](PhotoLookNotifier& n) { n.resetToNormal(); }); }, l.photoLookNormal(),
                         headerTargetSize);
    reset_->setToolTip(l.photoLookNormal());
    header->addWidget(reset_, 0, Qt::AlignVCenter);
    close_ = new HitArea(new IconView(glyphIcon(Glyph::close), closeIconSize,
                                      [](const AppTheme& t) { return t.colors.textMuted; }),
                         [this] {
                             if (auto* navigator = router::Navigator::maybeOf(this)) navigator->maybePop();
                         },
                         l.commonClose(), headerTargetSize);
    header->addWidget(close_, 0, Qt::AlignVCenter);
    column->addLayout(header);

    section_ = new PhotoLookSection;
    // Restored before the callback is installed, so this call cannot trigger contentChanged()
    // while the new content is still outside the scroll area.
    section_->setExpanded(sectionExpanded_);
    section_->setOnExpandedChanged([this] { contentChanged(); });
    column->addWidget(section_);
    column->addSpacing(sliderSpace);

    // The setter is a pointer to a notifier method, so the sliders share one path for their
    // changes. Each row is filed under its adjustment's number, which ties it to the matching
    // field of the look rather than to its position in the column.
    const auto addSlider = [&](Adjustment which, const QString& label, int minimum, auto setter) {
        auto* row = new PhotoLookSliderRow(label, minimum, [this, setter](int value) {
            change([&](PhotoLookNotifier& n) { (n.*setter)(value); });
        });
        sliders_[static_cast<std::size_t>(which)] = row;
        column->addWidget(row);
    };
    addSlider(Adjustment::brightness, l.photoLookBrighten(), -100, &PhotoLookNotifier::setBrightness);
    addSlider(Adjustment::shadows, l.photoLookShadows(), -100, &PhotoLookNotifier::setShadows);
    addSlider(Adjustment::saturation, l.photoLookSaturation(), -100, &PhotoLookNotifier::setSaturation);
    // Sharpness has no negative side: its row starts at 0, where the others start at -100.
    addSlider(Adjustment::sharpness, l.photoLookSharpness(), 0, &PhotoLookNotifier::setSharpness);

    auto* focusRow = new QHBoxLayout;
    focusRow->setContentsMargins(0, 6, 0, 0);
    focusRow->setSpacing(2);
    auto* focusText = new StyledText(l.photoLookFocus(), [](const AppTheme& t) {
        return TextStyle{.size = focusTextSize, .weight = 600, .color = t.colors.textPrimary};
    });
    focusText->setMaxLines(1);
    focusRow->addWidget(focusText, 0, Qt::AlignVCenter);
    focusInfo_ = new InfoDot(l.photoLookFocusInfo(), l.photoLookFocus());
    focusRow->addWidget(focusInfo_, 0, Qt::AlignVCenter);
    focusRow->addStretch(1);
    // Off is only the starting value; display() sets the real one as soon as a look is known.
    focus_ = new ToggleSwitch(false, [this](bool on) { change([on](PhotoLookNotifier& n) { n.setFocus(on); }); });
    focus_->setAccessibleName(l.photoLookFocus());
    focusRow->addWidget(focus_, 0, Qt::AlignVCenter);
    column->addLayout(focusRow);

    // takeWidget() passes ownership of the old content to the caller, so it has to be deleted
    // here. On the first build it returns null and the delete does nothing. The member pointers
    // already refer to the new controls by now.
    delete scroll_->takeWidget();
    scroll_->setWidget(content);
    content_ = content;
    // A change of language brings no new look from the provider, so the last one is applied again.
    if (look_) display(*look_);
    contentChanged();
}

void PhotoLookPanel::contentChanged()
{
    // The column's height lives inside the scroll area: tell the layer around to place the panel anew.
    updateGeometry();
    // Posted rather than sent, so the overlay measures the panel after the code that is changing
    // the content has finished.
    if (parentWidget()) QCoreApplication::postEvent(parentWidget(), new QEvent(QEvent::LayoutRequest));
}

void PhotoLookPanel::display(const PhotoLook& look)
{
    // Stored before the check for a section, so that a look arriving early is not lost.
    look_ = look;
    if (!section_) return;
    const auto catalogue = l10nOf(this);
    const l10n::AppLocalizations& l = *catalogue;
    std::vector<PhotoLookSectionItem> items;
    if (cycleMode_) {
        for (PhotoView view : allPhotoViews()) {
            const bool on = std::find(look.cycle.begin(), look.cycle.end(), view) != look.cycle.end();
            // Stays empty for the route view, whose item is then passed on without an action.
            std::function<void()> toggle;
            // The route view is always in the cycle.
            if (view != PhotoView::route) {
                toggle = [this, view] { change([view](PhotoLookNotifier& n) { n.toggleInCycle(view); }); };
            }
            items.push_back(PhotoLookSectionItem{photoViewLabel(l, view), on, std::move(toggle)});
        }
        section_->setContent(l.photoLookCycleTitle(), std::nullopt, std::move(items));
    } else {
        // The plain view is not offered in this mode, so while it is the current view no item is
        // marked as on.
        for (PhotoView view : {PhotoView::route, PhotoView::dim25, PhotoView::dim50, PhotoView::dim75}) {
            items.push_back(PhotoLookSectionItem{
                darkeningLabel(l, view), look.view == view,
                [this, view] { change([view](PhotoLookNotifier& n) { n.setView(view); }); }});
        }
        section_->setContent(l.photoLookDimTitle(), darkeningLabel(l, look.view), std::move(items));
    }
    // This also runs after the user's own change, so a control ends on the value the notifier
    // kept, which may be a clamped one.
    slider(Adjustment::brightness)->setValue(look.brightness);
    slider(Adjustment::shadows)->setValue(look.shadows);
    slider(Adjustment::saturation)->setValue(look.saturation);
    slider(Adjustment::sharpness)->setValue(look.sharpness);
    focus_->setValue(look.focus);
    contentChanged();
}

int PhotoLookPanel::heightForWidth(int width) const
{
    using namespace photoLookPanelMetrics;
    // The content is measured at the width left between the side paddings, then the vertical
    // paddings are added to its height.
    return scroll_->heightForWidth(width - paddingLeft - paddingRight) + paddingTop + paddingBottom;
}

QSize PhotoLookPanel::sizeHint() const
{
    using namespace photoLookPanelMetrics;
    return {maxWidth, heightForWidth(maxWidth)};
}

void PhotoLookPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), photoLookPanelMetrics::radius, photoLookPanelMetrics::radius);
    // Only the rounded shape is filled; the corners show what the overlay has behind them.
    painter.fillPath(shape, colorsOf(this).surface);
}

PhotoLookOverlay::PhotoLookOverlay(bool cycleMode, QWidget* parent)
    : QWidget(parent), panel_(new PhotoLookPanel(cycleMode, this))
{
    // Each animation step moves the panel, and the overlay must repaint too, because it draws the
    // shadow around the panel's current geometry.
    enterListener_ = enter_.addListener([this] {
        placePanel();
        update();
    });
    watchL10n(this, [this](const l10n::AppLocalizations& l) { setAccessibleName(l.photoLookTooltip()); });
    // The navigator focuses the layer as it opens: keyboard users start in the panel.
    setFocusPolicy(Qt::ClickFocus);
}

void PhotoLookOverlay::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The focus reason is handed on, so the header can still tell keyboard focus from a click.
    if (PhotoLookSection* section = panel_->section()) section->header()->setFocus(event->reason());
}

// Keeps the panel at the right edge, sideMargin away from it. When the window is too narrow for
// maxWidth, the width becomes the window's less both margins, and x then works out to exactly
// sideMargin. Negative sizes are cut to 0.
QRect PhotoLookOverlay::panelPlace(const QSize& area, const PhotoLookPanel& panel)
{
    using namespace photoLookPanelMetrics;
    // The window has no system bar over its content on the desktop: the top inset is 0.
    const int width = std::max(0, std::min(maxWidth, area.width() - 2 * sideMargin));
    const int x = std::max(sideMargin, area.width() - sideMargin - width);
    const int room = std::max(0, area.height() - topOffset - bottomMargin);
    // The height is asked for at the final width, since a narrower column can wrap into more
    // lines. If it exceeds the room, the panel is cut to the room and its column scrolls.
    const int height = std::min(panel.heightForWidth(width), room);
    return {x, topOffset, width, height};
}

void PhotoLookOverlay::placePanel()
{
    using namespace photoLookPanelMetrics;
    QRect place = panelPlace(size(), *panel_);
    // It slides down into place from 4 % of the window's height above it.
    const double t = motion::curves::easeOut(enter_.value());
    // With a share of 4 % and a window 1000 px high, the panel starts 40 px above its place, is 20
    // px above it at t = 0.5 and reaches it at t = 1.
    place.translate(0, -static_cast<int>(std::lround(height() * slideShare * (1 - t))));
    panel_->setGeometry(place);
}

bool PhotoLookOverlay::event(QEvent* event)
{
    // The overlay has no layout of its own, so it answers the panel's request for a new place
    // itself.
    if (event->type() == QEvent::LayoutRequest) placePanel();
    return QWidget::event(event);
}

void PhotoLookOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePanel();
}

void PhotoLookOverlay::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Placed before the animation starts, so the first frame already has the panel at its raised
    // position.
    placePanel();
    // The slide runs on the first show only; a layer hidden and shown again keeps its panel in
    // place.
    if (std::exchange(entered_, true)) return;
    enter_.forward();
}

void PhotoLookOverlay::paintEvent(QPaintEvent*)
{
    using namespace photoLookPanelMetrics;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(panel_->geometry()), radius, radius);
    // The shadow reaches beyond the panel, whose own painting is clipped to its rectangle, so the
    // parent has to draw it.
    paintShadow(painter, shape,
                Shadow{.color = withOpacity(shadowInk, shadowOpacity), .offset = QPointF(0, shadowOffsetY), .blur = shadowBlur});
}

void PhotoLookOverlay::mousePressEvent(QMouseEvent* event)
{
    // Reached only beside the panel: the click closes it, as a click on the dimmed page would.
    pressedOutside_ = event->button() == Qt::LeftButton;
    // An ignored press would travel on to the parent widget.
    event->accept();
}

void PhotoLookOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // Only a left press that began beside the panel counts. The exchange clears the flag in either
    // case, so an old press cannot close the panel later.
    if (!std::exchange(pressedOutside_, false) || event->button() != Qt::LeftButton) return;
    // A press beside the panel that is dragged onto it and released there leaves it open.
    if (panel_->geometry().contains(event->position().toPoint())) return;
    if (auto* navigator = router::Navigator::maybeOf(this)) navigator->maybePop();
}

QCoro::Task<> showPhotoLookPanel(bool cycleMode)
{
    router::ModalBuilder builder = [cycleMode] { return new PhotoLookOverlay(cycleMode); };
    router::DialogOptions options;
    options.barrierDismissible = true;
    // The layer covers the page (a click beside the panel closes it); the panel draws its own card.
    options.fullScreen = true;
    options.transparentBackground = true;
    auto shown = router::showDialog<bool>(std::move(builder), options);
    // The dialog's result is not used: the changes went to the notifier while the panel was open.
    co_await shown;
}

}  // namespace vrex
