/*
 * Lays out a fixed-height column, a tool bar row above an optional bottom widget, and keeps an
 * automatic back button in step with the page's navigator. Construction leaves that button hidden;
 * showing the bar decides whether it appears, and the navigator's notifications decide it again.
 * The decision and the tap both walk up the parent chain to find the page, so without a page host
 * among the ancestors the button stays hidden. Painting goes from the blurred backdrop to the fill
 * to the bottom line, each over the one before.
 */
#include "core/widgets/FrostedAppBar.h"

#include "app/l10n/AppLocalizations.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/WindowDrag.h"
#include "platform/router/Navigator.h"
#include "platform/router/PageHost.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

namespace {

constexpr int leadingIconSize = 24;
constexpr double lineWidth = 0.5;
constexpr int toolbarSpacing = 4;
constexpr int titleInset = 16;
constexpr int toolbarMargin = 4;

// The page this widget is on, and whether its navigator holds a page below it.
bool pageCanGoBack(const QWidget* widget, router::Navigator** navigator)
{
    // The walk starts at the widget itself and stops at the nearest page host, so with nested
    // navigators the innermost one counts.
    for (const QObject* o = widget; o; o = o->parent()) {
        if (const auto* host = qobject_cast<const router::PageHost*>(o)) {
            *navigator = host->navigator();
            const auto& entries = host->navigator()->entries();
            const auto it = std::find(entries.begin(), entries.end(), host->entry());
            // With entries A, B the answer is true for B and false for A. An entry that is no
            // longer in the list also gives false, though the navigator is still handed back.
            return it != entries.end() && it != entries.begin();
        }
    }
    *navigator = nullptr;
    return false;
}

}  // namespace

FrostedAppBar::FrostedAppBar(Options options, QWidget* parent)
    : FrostedBackdrop(parent), barHeight_(options.barHeight), bottomHeight_(options.bottom ? options.bottomHeight : 0),
      closeStyle_(options.closeStyle), ownLeading_(options.leading != nullptr)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(preferredHeight());

    auto* column = new QVBoxLayout(this);
    // The bottom margin of 1 keeps the child widgets off the line painted there: a 56 bar without
    // a bottom widget is 57 high.
    column->setContentsMargins(0, 0, 0, 1);
    column->setSpacing(0);

    toolbar_ = new QWidget(this);
    toolbar_->setFixedHeight(barHeight_);
    auto* row = new QHBoxLayout(toolbar_);
    row->setContentsMargins(toolbarMargin, 0, toolbarMargin, 0);
    row->setSpacing(toolbarSpacing);
    if (options.leading) {
        row->addWidget(options.leading);
    } else {
        back_ = new HitArea(new IconView(glyphIcon(closeStyle_ ? Glyph::close : Glyph::arrowBack), leadingIconSize,
                                         [](const AppTheme& t) { return t.appBar.foreground; }),
                            [this] {
                                // The navigator is looked up at the tap rather than captured here,
                                // because the bar may not have been inside a page yet when it was
                                // built.
                                router::Navigator* navigator = nullptr;
                                pageCanGoBack(this, &navigator);
                                if (navigator) navigator->maybePop();
                            },
                            QString(), leadingSize, std::nullopt, toolbar_);
        back_->hide();
        row->addWidget(back_);
    }
    QWidget* title = options.titleWidget;
    if (!title) {
        auto* text = new StyledText(options.title, [](const AppTheme& t) { return t.appBar.title; });
        text->setMaxLines(1);
        title = text;
    }
    title->setParent(toolbar_);
    if (ownLeading_) {
        // The row adds its own spacing of 4 between the leading widget and the title, so a spacer
        // of 12 makes the full 16.
        row->addSpacing(titleInset - toolbarSpacing);
    } else {
        // Starts at zero width and is resized in updateBackButton. The layout owns the item; the
        // member is kept just to reach it.
        titleGap_ = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        row->addSpacerItem(titleGap_);
    }
    // The title takes all the spare width, which pushes the actions to the far end.
    row->addWidget(title, 1, Qt::AlignVCenter);
    for (QWidget* action : options.actions) row->addWidget(action, 0, Qt::AlignVCenter);
    column->addWidget(toolbar_);
    if (options.bottom) {
        options.bottom->setFixedHeight(bottomHeight_);
        column->addWidget(options.bottom);
    }
    installWindowDrag(toolbar_);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

QSize FrostedAppBar::sizeHint() const
{
    return QSize(QWidget::sizeHint().width(), preferredHeight());
}

HitArea* FrostedAppBar::backButton() const
{
    // isHidden() reports the button's own flag, so a button that is switched on counts even while
    // an ancestor is not on screen.
    return back_ && !back_->isHidden() ? back_.data() : nullptr;
}

void FrostedAppBar::showEvent(QShowEvent* event)
{
    FrostedBackdrop::showEvent(event);
    updateBackButton();
}

void FrostedAppBar::updateBackButton()
{
    // With a leading widget of the caller's, titleGap_ is null as well, so this return also guards
    // the changeSize call below.
    if (!back_) return;
    router::Navigator* navigator = nullptr;
    const bool canGoBack = pageCanGoBack(this, &navigator);
    // This method is itself the listener, so subscribing again on each call would replace the
    // handle from inside its own callback. It subscribes when the navigator differs or the handle
    // is no longer active.
    if (navigator != listened_ || !navigatorListener_.isActive()) {
        listened_ = navigator;
        navigatorListener_ = navigator ? navigator->addListener([this] { updateBackButton(); }) : ListenerHandle();
    }
    const auto catalogue = catalogueOrFallback(this);
    const QString tip = closeStyle_ ? catalogue->commonClose() : catalogue->commonBack();
    back_->setToolTip(tip);
    back_->setAccessibleName(tip);
    back_->setVisible(canGoBack);
    // The back button and its spacing, or the inset alone (the row's own margin counts towards it).
    titleGap_->changeSize(canGoBack ? 0 : titleInset - toolbarMargin, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // A spacer that changes size does not tell its layout; without this the title would stay at
    // its old position.
    if (QLayout* row = toolbar_->layout()) row->invalidate();
}

void FrostedAppBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBackdrop(painter);
    painter.fillRect(rect(), FrostedBackdrop::color(this));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(colorsOf(this).border, 0.5), lineWidth));
    // The pen is centred on its path, so half its width is taken off: at height 57, y is 56.75 and
    // the line covers 56.5 to 57.
    const double y = height() - lineWidth / 2;
    painter.drawLine(QPointF(0, y), QPointF(width(), y));
}

}  // namespace vrex
