/*
 * Builds a full-screen route page as nested widgets: the zoom view holds a box, the box holds the
 * press-and-hold detector and the loading figure, and the detector wraps the photo. Setters store
 * the new state and call refresh(), which updates the photo's content, the detector and the figure
 * and then places them. Taps and holds only go out through the actions; the view changes when a
 * setter is called.
 */
#include "features/generator/presentation/widgets/ZoomPage.h"

#include "core/theme/SharedColors.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/controls/HoldToPeekDetector.h"
#include "features/generator/presentation/RoutePhoto.h"
#include "features/generator/presentation/widgets/RoutePager.h"
#include "features/generator/presentation/widgets/ZoomableView.h"

#include <QResizeEvent>

namespace vrex {

namespace {

// The zoomed content of a full-screen page: as large as the page, the photo fitted inside it.
class ZoomPageBox final : public QWidget {
public:
    explicit ZoomPageBox(std::function<void()> onResize) : onResize_(std::move(onResize)) {}

protected:
    void resizeEvent(QResizeEvent*) override
    {
        if (onResize_) onResize_();
    }

private:
    std::function<void()> onResize_;
};

}  // namespace

PhotoView zoomPageViewOf(const GeneratorEntry& entry, PhotoView mode, bool peeking)
{
    // A peek shows the plain photo even while there is no route yet.
    if (peeking) return PhotoView::plain;
    return entry.route ? mode : PhotoView::dim50;
}

// A null entry is replaced by an empty one and setEntry ignores null, so entry_ can be used
// without a check.
ZoomPage::ZoomPage(RoutePagePhoto photo, GeneratorEntryPtr entry, PhotoView mode, ZoomPageActions actions,
                   QWidget* parent)
    : QWidget(parent),
      photoSpec_(std::move(photo)),
      entry_(entry ? std::move(entry) : std::make_shared<GeneratorEntry>()),
      mode_(mode),
      actions_(std::move(actions))
{
    setObjectName(QStringLiteral("generatorZoomPage"));
    box_ = new ZoomPageBox([this] { placeInBox(); });
    photo_ = makePagePhoto(contentNow());
    peek_ = new HoldToPeekDetector(photo_,
                                   {.onTap = [this] { if (actions_.onTap) actions_.onTap(); },
                                    .onPeek = [this](bool on) { if (actions_.onPeek) actions_.onPeek(on); },
                                    .enabled = entry_->route.has_value(),
                                    .opaque = true,
                                    .keyboardActivation = false});
    peek_->setParent(box_);
    // White: it lies over the dimmed photo in both modes.
    loader_ = new ClimberLoader(zoomPageMetrics::loaderSize, onPhoto::ink, box_);
    zoom_ = new ZoomableView(box_, [this](bool zoomed) {
        if (actions_.onZoomed) actions_.onZoomed(zoomed);
    }, this);
    // Last, because it uses the photo, the detector, the figure and the zoom view.
    refresh();
}

ZoomPage::~ZoomPage() = default;

RoutePhotoContent ZoomPage::contentNow() const
{
    return pagePhotoContent(photoSpec_, *entry_, zoomPageViewOf(*entry_, mode_, peeking_));
}

void ZoomPage::setEntry(GeneratorEntryPtr entry)
{
    // The same pointer is ignored, so changes inside a shared entry are not picked up here but by
    // refresh().
    if (!entry || entry == entry_) return;
    entry_ = std::move(entry);
    zoom_->resetTransform();
    refresh();
}

void ZoomPage::setMode(PhotoView mode)
{
    if (mode == mode_) return;
    mode_ = mode;
    refresh();
}

void ZoomPage::setPeeking(bool peeking)
{
    if (peeking == peeking_) return;
    peeking_ = peeking;
    refresh();
}

PhotoView ZoomPage::photoView() const { return zoomPageViewOf(*entry_, mode_, peeking_); }

// Measured in the page, so zooming does not change it.
QRectF ZoomPage::photoRect() const { return fitPhotoRect(size(), photoAspectOf(photoSpec_.photoW, photoSpec_.photoH)); }

void ZoomPage::refresh()
{
    photo_->setContent(contentNow());
    peek_->setPeekEnabled(entry_->route.has_value());
    loader_->setVisible(!entry_->route.has_value());
    place();
}

void ZoomPage::place()
{
    zoom_->setGeometry(rect());
    // Called directly as well, since the box reports nothing when its size stays the same.
    placeInBox();
}

void ZoomPage::placeInBox()
{
    // A resize of the box can call this before the constructor has made both.
    if (!peek_ || !loader_) return;
    // The box is laid out at its zoomed size; the photo keeps its fitted place within it.
    const QSizeF box = box_->size();
    const QRectF fitted = fitPhotoRect(box, photoAspectOf(photoSpec_.photoW, photoSpec_.photoH));
    peek_->setGeometry(fitted.toRect());
    // Sized first, as the centring takes off half of its width and height.
    loader_->adjustSize();
    loader_->move(fitted.toRect().center() - QPoint(loader_->width() / 2, loader_->height() / 2));
    loader_->raise();
}

void ZoomPage::resizeEvent(QResizeEvent*) { place(); }

}  // namespace vrex
