/*
 * Shows photos full screen, one zoomable page each, under a bar with a close button, a title and
 * actions, with dots and a credit pill over the lower edge. build makes the widgets once from the
 * input. After that currentIndex_ is the state they share: pageChanged moves it when the page view
 * reports another page, and refresh carries it into the title, dots and credit. Keys, wheel and
 * drags move the photo or turn pages depending on whether the photo is zoomed in.
 * openWallPhotoViewer pushes the screen as a page of its own, and close pops that route.
 */
#include "features/walls/presentation/detail/hero/WallPhotoViewerScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/theme/AppColors.h"
#include "core/theme/LookColours.h"
#include "core/theme/SharedColors.h"
#include "core/theme/ProgressRing.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/OpenLink.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/controls/SwipePageView.h"
#include "core/widgets/controls/ZoomPanView.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "core/widgets/images/VrexCachedImage.h"
#include "features/walls/presentation/detail/hero/HeroPageDots.h"
#include "features/walls/presentation/detail/hero/HeroPhotoSources.h"
#include "features/walls/presentation/detail/hero/PhotoOverlayText.h"
#include "features/walls/presentation/detail/hero/WallPhotoCreditPill.h"
#include "platform/router/Modals.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace vrex {

namespace wallPhotoViewerLook {
constexpr double darkQuiet = 0.54;
constexpr double darkSecondary = 0.70;
constexpr int closeIconSize = 24;
constexpr int leadingSize = 48;
constexpr int titleLeft = 4;
constexpr double titleSize = 18;
constexpr int titleWeight = 600;
constexpr double spinnerStroke = 2;
constexpr int failedGap = 12;
}  // namespace wallPhotoViewerLook

// Looks the theme up from the given widget at each call, so callers ask again when they paint or
// restyle instead of keeping the result.
WallPhotoViewerColours wallPhotoViewerColours(const QWidget* context)
{
    using namespace wallPhotoViewerLook;
    if (isDarkAt(context)) {
        return {wallPhotoViewerDarkPage, onPhoto::ink, withOpacity(onPhoto::ink, darkQuiet),
                withOpacity(onPhoto::ink, darkSecondary)};
    }
    const AppColors colours = colorsOf(context);
    return {colours.background, colours.textPrimary, colours.textMuted, colours.textSecondary};
}

namespace {

// The broken-image icon above "The photo could not be loaded", in the viewer's quiet and secondary
// colours; the text in the language of the window it is shown in.
class WallViewerFailedView final : public QWidget {
public:
    WallViewerFailedView()
    {
        using namespace wallPhotoViewerLook;
        setObjectName(QStringLiteral("wallPhotoLoadFailed"));
        auto* column = new QVBoxLayout(this);
        column->setAlignment(Qt::AlignCenter);
        column->setSpacing(failedGap);
        // Icon and text are made without a parent; adding them to this view's layout gives them
        // one.
        auto* icon = new IconView(glyphIcon(Glyph::brokenImage), wallPhotoViewerMetrics::brokenIconSize,
                                  [this](const AppTheme&) { return wallPhotoViewerColours(this).quiet; });
        icon->setFixedSize(wallPhotoViewerMetrics::brokenIconSize, wallPhotoViewerMetrics::brokenIconSize);
        text_ = new StyledText(QString(), [this](const AppTheme& t) {
            return t.text.bodyMedium.withColor(wallPhotoViewerColours(this).secondary);
        });
        text_->setAlignment(Qt::AlignHCenter);
        column->addWidget(icon, 0, Qt::AlignHCenter);
        column->addWidget(text_, 0, Qt::AlignHCenter);
    }

    QString text() const { return text_->text(); }

protected:
    // The text is empty until the first show, because the view is made without a parent and the
    // catalogue is looked up from the widget itself. Each later show reads it again.
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        text_->setText(catalogueOrFallback(this)->photoLoadFailed());
    }

private:
    StyledText* text_ = nullptr;
};

// Returned without a parent, so whoever asks for the view must put it into one.
QWidget* wallViewerFailedView()
{
    return new WallViewerFailedView;
}

// The thin spinner of a photo on its way: white at 70 % on dark, the accent on light.
QWidget* wallViewerLoadingView()
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("wallPhotoLoading"));
    auto* column = new QVBoxLayout(box);
    column->setAlignment(Qt::AlignCenter);
    auto* ring = new ProgressRing(wallPhotoViewerMetrics::spinnerSize, wallPhotoViewerLook::spinnerStroke, std::nullopt, box);
    watchTheme(ring, [ring](const AppTheme& theme) {
        ring->setColour(theme.isDark() ? withOpacity(onPhoto::ink, wallPhotoViewerLook::darkSecondary) : theme.colors.accent);
    });
    column->addWidget(ring, 0, Qt::AlignCenter);
    return box;
}

// The photo rests at scale 1, filling its page; below it (down to 0.5) it only shrinks.
bool wallViewerZoomedIn(const ZoomPanView* zoom)
{
    // Takes up rounding left by zoom steps: 1.0005 still counts as at rest, 1.002 as zoomed in.
    constexpr double restSlack = 1e-3;
    return zoom->scale() > 1.0 + restSlack;
}

}  // namespace

// The constructor and goTo both pass their index through here, so one from outside is treated
// alike on opening and on moving.
int WallPhotoViewerScreen::startIndex(int initialIndex, int count)
{
    return heroPageIndex(initialIndex, count);
}

WallPhotoViewerScreen::WallPhotoViewerScreen(WallPhotoViewerInput input, QWidget* parent)
    : QWidget(parent), input_(std::move(input))
{
    setObjectName(QStringLiteral("wallPhotoViewer"));
    setFocusPolicy(Qt::StrongFocus);
    // The index comes before build, which sets the page view and dots to it. refresh comes last,
    // as it writes to widgets that build makes.
    currentIndex_ = startIndex(input_.initialIndex, count());
    build();
    refresh();
}

void WallPhotoViewerScreen::build()
{
    using namespace wallPhotoViewerLook;
    namespace m = wallPhotoViewerMetrics;
    const auto l = catalogueOrFallback(this);

    bar_ = new QWidget(this);
    bar_->setObjectName(QStringLiteral("wallPhotoViewerBar"));
    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* closeIcon = new IconView(glyphIcon(Glyph::close), closeIconSize, [this](const AppTheme&) {
        return wallPhotoViewerColours(this).foreground;
    });
    close_ = new HitArea(closeIcon, [this] { close(); }, l->closeAction(), leadingSize);
    close_->setObjectName(QStringLiteral("wallPhotoViewerClose"));
    row->addWidget(close_);
    row->addSpacing(titleLeft);
    // Made without a colour; the theme watcher at the end of build supplies it.
    title_ = new PhotoOverlayText(QString(), TextStyle{.size = titleSize, .weight = titleWeight}, false);
    title_->setObjectName(QStringLiteral("wallPhotoViewerTitle"));
    row->addWidget(title_, 1);
    // Stays empty until the first showEvent fills it.
    actions_ = new QWidget;
    auto* actionRow = new QHBoxLayout(actions_);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(0);
    row->addWidget(actions_);

    // Without photos pages_ stays null and zooms_ empty, which is why later code checks pages_ and
    // the result of zoomAt before using them.
    if (count() == 0) {
        empty_ = wallViewerFailedView();
        empty_->setParent(this);
    } else {
        pages_ = new SwipePageView(this);
        pages_->setObjectName(QStringLiteral("wallPhotoViewerPages"));
        std::vector<QWidget*> pages;
        for (const QString& url : input_.photos) {
            VrexCachedImageOptions options;
            options.url = url;
            options.fit = BoxFit::contain;
            options.placeholder = [] { return wallViewerLoadingView(); };
            // The cause is not looked at: whatever went wrong, the page shows the same view.
            options.error = [](std::exception_ptr) { return wallViewerFailedView(); };
            auto* photo = new VrexCachedImage(std::move(options));
            auto* zoom = new ZoomPanView(photo, {.minScale = m::minScale, .maxScale = m::maxScale, .boundaryMargin = 0});
            // The screen takes the keys (pages, zoom steps, moving a zoomed photo).
            zoom->setFocusPolicy(Qt::NoFocus);
            // Lets eventFilter see the wheel before the zoom view does.
            zoom->installEventFilter(this);
            connect(zoom, &ZoomPanView::transformChanged, this, [this, zoom] {
                // A photo zoomed in takes the drags to move it; at rest (or zoomed out) they turn pages.
                if (pages_) pages_->setSwipeEnabled(count() > 1 && !wallViewerZoomedIn(zoom));
            });
            // Both lists follow the order of input_.photos, so the same index finds the photo's
            // address, its page and its zoom view.
            zooms_.push_back(zoom);
            pages.push_back(zoom);
        }
        pages_->setPages(std::move(pages));
        pages_->setSwipeEnabled(count() > 1);
        pages_->jumpTo(currentIndex_);
        // Set after the pages and the jump, so that opening on a later page cannot run
        // pageChanged: its refresh needs dots_ and credit_, which are made further down.
        pages_->setOnPageChanged([this](int page) { pageChanged(page); });
    }

    dots_ = new PageDots(pageDotsStyles::viewer(), this);
    dots_->setObjectName(QStringLiteral("wallPhotoViewerDots"));
    // A single photo gets no dots: the count is 0 and the row is hidden.
    dots_->setCount(count() >= 2 ? count() : 0);
    dots_->setCurrent(currentIndex_);
    dots_->setVisible(count() >= 2);

    credit_ = new WallPhotoCreditPill([this](const QString& page) { openPage(page); }, this);
    watchTheme(this, [this](const AppTheme&) {
        if (title_) title_->setStyle(TextStyle{.size = titleSize, .weight = titleWeight, .color = wallPhotoViewerColours(this).foreground});
        // The page background is chosen in paintEvent, so a repaint is enough to change it.
        update();
    });
}

// With two photos or more the position replaces the title: index 1 of 5 gives "2 / 5".
QString WallPhotoViewerScreen::titleText() const
{
    if (count() < 2) return input_.title;
    return QStringLiteral("%1 / %2").arg(currentIndex_ + 1).arg(count());
}

// Gives null for an index out of range, and so for every index when there are no photos.
ZoomPanView* WallPhotoViewerScreen::zoomAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(zooms_.size())) return nullptr;
    return zooms_[static_cast<std::size_t>(index)];
}

// Only starts the slide. currentIndex_, the title, the dots and the credit follow when the page
// view reports the page to pageChanged.
void WallPhotoViewerScreen::goTo(int index)
{
    if (!pages_) return;
    pages_->animateTo(startIndex(index, count()));
}

void WallPhotoViewerScreen::close()
{
    popOwnRoute(this);
}

void WallPhotoViewerScreen::pageChanged(int index)
{
    // Without this a repeated report of the same page would reset the zoom of the photo being
    // looked at.
    if (index == currentIndex_) return;
    // The photo left behind is back at rest when it comes again.
    if (ZoomPanView* previous = zoomAt(currentIndex_)) previous->resetTransform();
    // Must follow the reset above, which finds the photo left behind through the old index.
    currentIndex_ = index;
    refresh();
}

void WallPhotoViewerScreen::refresh()
{
    title_->setText(titleText());
    dots_->setCurrent(currentIndex_);
    // at() needs a valid index, and with no photos index 0 is not one.
    const QString url = count() > 0 ? input_.photos.at(currentIndex_) : QString();
    credit_->setCredit(count() > 0 ? heroCreditOf(url, input_.googleAuthors, input_.wikiPhotos) : HeroCredit{});
    // Comes last because a new credit changes the pill's visibility and size hint, and both are
    // read there.
    layOut();
}

void WallPhotoViewerScreen::openPage(const QString& address)
{
    const auto l = catalogueOrFallback(this);
    WindowErrorNotes notes;
    openWebLink(OpenLinkStringsOf<l10n::AppLocalizations>(*l), &notes, address);
}

// Places the children by hand rather than with a layout, as the dots and the pill lie over the
// pages. Both are raised so that they stay on top.
void WallPhotoViewerScreen::layOut()
{
    namespace m = wallPhotoViewerMetrics;
    bar_->setGeometry(0, 0, width(), m::barHeight);
    // The height stops at 0 when the window is lower than the bar.
    const QRect body(0, m::barHeight, width(), std::max(0, height() - m::barHeight));
    if (pages_) pages_->setGeometry(body);
    if (empty_) empty_->setGeometry(body);
    const QSize dotsSize = dots_->sizeHint();
    dots_->setGeometry((width() - dotsSize.width()) / 2, height() - m::dotsBottom - dotsSize.height(), dotsSize.width(),
                       dotsSize.height());
    dots_->raise();
    // isVisibleTo asks whether the pill would show along with the screen. It therefore also holds
    // during the constructor's refresh, when isVisible would still be false.
    if (credit_->isVisibleTo(this)) {
        const QSize hint = credit_->sizeHint();
        const int bottom = count() >= 2 ? m::creditBottomWithDots : m::creditBottomSingle;
        // The pill keeps the width it asks for until the screen less both margins is narrower; its
        // own layOut then cuts the author text.
        const int w = std::min(hint.width(), width() - 2 * m::sideMargin);
        credit_->setGeometry(m::sideMargin, height() - bottom - hint.height(), std::max(0, w), hint.height());
        credit_->raise();
    }
}

void WallPhotoViewerScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), wallPhotoViewerColours(this).background);
}

void WallPhotoViewerScreen::resizeEvent(QResizeEvent*)
{
    layOut();
}

void WallPhotoViewerScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!actionsBuilt_) {
        // Built once the screen is in its window, so they take its theme and language.
        actionsBuilt_ = true;
        if (input_.actions) {
            for (QWidget* action : input_.actions(this)) actions_->layout()->addWidget(action);
        }
    }
    // The constructor may have run without a parent, as it does from openWallPhotoViewer, so the
    // label and the credit are read again on each show from the window's language.
    close_->setLabel(catalogueOrFallback(this)->closeAction());
    refresh();
    // The zoom views refuse focus, so the screen must hold it for the keys to reach keyPressEvent.
    setFocus(Qt::OtherFocusReason);
}

void WallPhotoViewerScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        const auto l = catalogueOrFallback(this);
        close_->setLabel(l->closeAction());
        // The credit's wording comes from the catalogue too, so it must be set again.
        refresh();
    }
}

bool WallPhotoViewerScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The photo rests at scale 1, above its lowest scale, where the zoom view would keep the
    // wheel; at rest (or zoomed out) a plain wheel or touchpad scroll turns the pages instead.
    if (event->type() == QEvent::Wheel && pages_) {
        auto* zoom = qobject_cast<ZoomPanView*>(watched);
        auto* wheel = static_cast<QWheelEvent*>(event);
        // With Ctrl held, or with the photo zoomed in, the event goes on to the zoom view.
        if (zoom && !(wheel->modifiers() & Qt::ControlModifier) && !wallViewerZoomedIn(zoom)) {
            QCoreApplication::sendEvent(pages_, event);
            // Keeps the wheel from the zoom view whether or not the page view used it, so one
            // scroll cannot do both.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WallPhotoViewerScreen::keyPressEvent(QKeyEvent* event)
{
    using namespace zoomPanMetrics;
    ZoomPanView* zoom = zoomAt(currentIndex_);
    // True only with a zoom view at hand, so the branches that check zoomed may use the pointer
    // without a check of its own.
    const bool zoomed = zoom && wallViewerZoomedIn(zoom);
    // Key zooming keeps to the middle of the view: for 800 by 600 that is (400, 300).
    const QPointF centre = zoom ? QPointF(zoom->width() / 2.0, zoom->height() / 2.0) : QPointF();
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Plus:
    // On many keyboards plus is Shift and the equals key, so this zooms in without Shift.
    case Qt::Key_Equal:
        if (zoom) zoom->zoomBy(keyZoomStep, centre);
        return;
    case Qt::Key_Minus:
        // The inverse of the step in, so one press of each returns to the same scale unless a
        // scale limit cut one short.
        if (zoom) zoom->zoomBy(1.0 / keyZoomStep, centre);
        return;
    case Qt::Key_0:
        if (zoom) zoom->resetTransform();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const bool right = event->key() == Qt::Key_Right;
        if (zoomed) {
            // The photo moves against the arrow: Right passes a negative x, which brings its right
            // part into view.
            zoom->panBy(QPointF(right ? -keyPanStep : keyPanStep, 0));
            return;
        }
        const int target = currentIndex_ + (right ? 1 : -1);
        // At either end the key is taken but nothing moves: Left on index 0 gives -1 and is
        // dropped, with no wrap to the last photo.
        if (target >= 0 && target < count()) goTo(target);
        return;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (zoomed) {
            zoom->panBy(QPointF(0, event->key() == Qt::Key_Down ? -keyPanStep : keyPanStep));
            return;
        }
        // At rest Up and Down have no use here and go on to QWidget, which leaves them to the
        // parent.
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

QCoro::Task<> openWallPhotoViewer(QWidget* from, WallPhotoViewerInput input)
{
    // With nothing to show no page is pushed, and the task ends at once.
    if (input.photos.isEmpty()) co_return;
    // The builder owns the input and gives the screen a copy, so it does not depend on this
    // function's parameter.
    router::ModalBuilder page = [input = std::move(input)]() -> QWidget* { return new WallPhotoViewerScreen(input); };
    co_await router::pushFullWindowPage(from, std::move(page));
}

}  // namespace vrex
