/*
 * Shows one generated route as a photo that can be zoomed and held to peek, with a full-screen
 * button, a loader and a failure card laid over it. State flows one way: the setters store the
 * entry, mode or peek flag and call refresh, which derives the photo's content and the visibility
 * of the overlays, then runs place for the geometry. User input leaves through the optional
 * callbacks in the page's actions. The entry pointer is never null, which lets the rest of the
 * code dereference it unchecked.
 */
#include "features/generator/presentation/widgets/RoutePage.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/controls/HoldToPeekDetector.h"
#include "features/generator/presentation/GeneratorTexts.h"
#include "features/generator/presentation/widgets/FailureCard.h"
#include "features/generator/presentation/RoutePhoto.h"
#include "features/generator/presentation/widgets/RoutePager.h"
#include "features/generator/presentation/widgets/ZoomableView.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>

namespace vrex {

namespace {

// The round button over the photo that opens the full-screen view: white on a dark veil.
class RoutePageFullscreenButton final : public KeyTapDetector {
public:
    explicit RoutePageFullscreenButton(std::function<void()> onTap, QWidget* parent)
        : KeyTapDetector(parent)
    {
        namespace m = routePageMetrics;
        setObjectName(QStringLiteral("generatorFullscreenButton"));
        setFixedSize(m::fullscreenButtonSize, m::fullscreenButtonSize);
        setRingRadius(m::fullscreenButtonSize / 2.0);
        setCursor(Qt::PointingHandCursor);
        setOnTap(std::move(onTap));
        watchL10n(this, [this](const l10n::AppLocalizations& l) {
            setToolTip(l.genFullscreen());
            setAccessibleName(l.genFullscreen());
        });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = routePageMetrics;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The veil gets denser by 0.2 while pressed and by 0.1 while hovered; pressed is tested
        // first because both can hold at once.
        const double veil = m::fullscreenVeil + (isPressed() ? 0.2 : isHovered() ? 0.1 : 0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(onPhoto::veil, veil));
        painter.drawEllipse(QRectF(rect()));
        const double icon = m::fullscreenIconSize;
        paintGlyph(painter, QRectF((width() - icon) / 2, (height() - icon) / 2, icon, icon), Glyph::openInFull, onPhoto::ink);
    }
};

}  // namespace

// The order of the tests is the priority: peeking shows the plain photo even for an entry that is
// generating or unusable, and the chosen mode counts when neither earlier case applies.
PhotoView routePageViewOf(const GeneratorEntry& entry, PhotoView mode, bool peeking)
{
    if (peeking) return PhotoView::plain;
    if (entry.generating() || !entry.usable()) return PhotoView::dim50;
    return mode;
}

// A null entry is replaced by a fresh empty one, and setEntry refuses null, so entry_ stays valid
// for the page's whole life.
RoutePage::RoutePage(RoutePagePhoto photo, GeneratorEntryPtr entry, PhotoView mode, RoutePageActions actions,
                     QWidget* parent)
    : QWidget(parent),
      photoSpec_(std::move(photo)),
      entry_(entry ? std::move(entry) : std::make_shared<GeneratorEntry>()),
      mode_(mode),
      actions_(std::move(actions))
{
    setObjectName(QStringLiteral("generatorRoutePage"));
    photo_ = makePagePhoto(contentNow());
    // The widgets are nested from the inside out: the photo goes into the peek detector, and that
    // into the zoomable view. The callbacks look up actions_ when they fire and skip an action
    // that is not set.
    peek_ = new HoldToPeekDetector(photo_,
                                   {.onTap = [this] { if (actions_.onTap) actions_.onTap(); },
                                    .onPeek = [this](bool on) { if (actions_.onPeek) actions_.onPeek(on); },
                                    .enabled = entry_->usable()});
    zoom_ = new ZoomableView(peek_, [this](bool zoomed) {
        if (actions_.onZoomed) actions_.onZoomed(zoomed);
    }, this);
    fullscreen_ = new RoutePageFullscreenButton([this] { if (actions_.onFullscreen) actions_.onFullscreen(); }, this);
    // White: it lies over the dimmed photo in both modes.
    loader_ = new ClimberLoader(ClimberLoader::defaultSize, onPhoto::ink, this);
    failure_ = new FailureCard(QString(), [this] { if (actions_.onEdit) actions_.onEdit(); }, this);
    watchL10n(this, [this](const l10n::AppLocalizations&) { updateFailureText(); });
    // Has to come last, as it touches the photo, detector, button, loader and card created above.
    refresh();
}

RoutePage::~RoutePage() = default;

RoutePhotoContent RoutePage::contentNow() const
{
    return pagePhotoContent(photoSpec_, *entry_, routePageViewOf(*entry_, mode_, peeking_));
}

void RoutePage::setEntry(GeneratorEntryPtr entry)
{
    // The comparison is by pointer, so an entry whose fields were changed in place is not redrawn
    // through this call.
    if (!entry || entry == entry_) return;
    entry_ = std::move(entry);
    // The zoom belongs to the previous route's photo, so a new entry starts without it.
    zoom_->resetTransform();
    refresh();
}

void RoutePage::setMode(PhotoView mode)
{
    if (mode == mode_) return;
    mode_ = mode;
    refresh();
}

void RoutePage::setPeeking(bool peeking)
{
    if (peeking == peeking_) return;
    peeking_ = peeking;
    refresh();
}

PhotoView RoutePage::photoView() const { return routePageViewOf(*entry_, mode_, peeking_); }

QRectF RoutePage::photoRect() const
{
    return fitPhotoRect(size(), photoAspectOf(photoSpec_.photoW, photoSpec_.photoH), routePageMetrics::margin);
}

void RoutePage::refresh()
{
    const bool usable = entry_->usable();
    photo_->setContent(contentNow());
    peek_->setPeekEnabled(usable);
    fullscreen_->setVisible(usable && !peeking_);
    loader_->setVisible(entry_->generating());
    // The card and the loader exclude each other: an entry that is not usable shows the loader
    // while generating and the card afterwards.
    failure_->setVisible(!entry_->generating() && !usable);
    updateFailureText();
    // Runs after the text is set, because the height of the card can depend on its message.
    place();
}

void RoutePage::updateFailureText()
{
    // Stays empty when the entry has no recorded failure, which also clears the message of an
    // earlier entry.
    QString text;
    if (entry_->route && entry_->route->failure) {
        const auto catalogue = l10nOf(this);
        text = GeneratorTexts(*catalogue).genFailureText(*entry_->route->failure);
    }
    failure_->setText(text);
}

void RoutePage::place()
{
    namespace m = routePageMetrics;
    const QRect photo = photoRect().toRect();
    zoom_->setGeometry(photo);
    QPainterPath rounded;
    // The mask is in the zoomable view's own coordinates, so the rounded rectangle starts at the
    // origin and not at the photo's place on the page. It clips an enlarged photo to the rounded
    // corners too.
    rounded.addRoundedRect(QRectF(QPointF(), QSizeF(photo.size())), m::cornerRadius, m::cornerRadius);
    zoom_->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    // QRect::right() is the last pixel inside, one less than x plus width: a photo at x = 10 and
    // 300 wide reports 309, and adding 1 gives the real edge, 310.
    fullscreen_->move(photo.right() + 1 - m::fullscreenButtonInset - fullscreen_->width(),
                      photo.top() + m::fullscreenButtonInset);
    loader_->adjustSize();
    loader_->move(photo.center() - QPoint(loader_->width() / 2, loader_->height() / 2));
    // The card takes the page width less both side margins, up to 320 px. The floor of 1 keeps the
    // width positive on a page narrower than its margins, such as before the first layout.
    const int cardWidth = std::min(failureCardMetrics::maxWidth, std::max(1, width() - 2 * m::failureCardSide));
    // A card whose layout trades width for height, as wrapped text does, is measured at the width
    // just chosen; otherwise its size hint gives the height.
    const int cardHeight = failure_->hasHeightForWidth() ? failure_->heightForWidth(cardWidth)
                                                         : failure_->sizeHint().height();
    failure_->setGeometry((width() - cardWidth) / 2, (height() - cardHeight) / 2, cardWidth, cardHeight);
    // The overlays are siblings of the zoomable view and overlap it, so they are raised above it;
    // the card, raised last, ends on top.
    fullscreen_->raise();
    loader_->raise();
    failure_->raise();
}

void RoutePage::resizeEvent(QResizeEvent*) { place(); }

}  // namespace vrex
