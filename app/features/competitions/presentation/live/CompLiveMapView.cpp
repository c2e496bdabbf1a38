/*
 * Shows a pin layer inside a zoom view that is inset and clipped to a rounded frame, with a reset
 * button floating above. Boulders, the grade switch and results go down through the setters to the
 * pin layer; a tapped pin comes back up through the tap action. Changes of the zoom view's
 * transform arrive in onTransform, which keeps the button and the pins' zoom in step. Each resize
 * runs layOut, which derives the mask, content size and button position from one frame.
 */
#include "features/competitions/presentation/live/CompLiveMapView.h"

#include "core/holds/editor/EditorIcons.h"
#include "core/holds/tools/PhotoOverlayButton.h"
#include "app/l10n/AppLocalizations.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/controls/ZoomPanView.h"
#include "core/widgets/images/ImageProviders.h"
#include "core/widgets/layout/Adaptive.h"
#include "features/competitions/presentation/live/CompMapPinLayer.h"
#include "features/competitions/presentation/live/CompMapPins.h"
#include "features/competitions/presentation/providers/ScorecardSyncProvider.h"
#include "platform/providers/WidgetRef.h"

#include <QPainterPath>
#include <QRegion>

#include <cmath>

namespace vrex {

CompLiveMapView::CompLiveMapView(QString mapImageUrl, std::vector<CompetitionBoulder> boulders,
                                 ClimberAttemptsArgs args, bool showGrades, TapAction onTap, QWidget* parent)
    : QWidget(parent), mapImageUrl_(std::move(mapImageUrl)), boulders_(std::move(boulders)), args_(std::move(args)),
      showGrades_(showGrades), onTap_(std::move(onTap))
{
    setObjectName(QStringLiteral("compLiveMapView"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The constructor's parameters are already moved from here, so the body reads the members. An
    // empty tap action makes a tap do nothing.
    pins_ = new CompMapPinLayer(cachedImageProvider(mapImageUrl_), [this](const CompetitionBoulder& boulder) {
        if (onTap_) onTap_(boulder);
    });
    pins_->setShowGrades(showGrades_);
    pins_->setBoulders(boulders_);
    zoom_ = new ZoomPanView(pins_, {.minScale = compMapRules::minZoom, .maxScale = compMapRules::maxZoom,
                                    .boundaryMargin = 0},
                            this);
    zoom_->setObjectName(QStringLiteral("compMapZoom"));
    connect(zoom_, &ZoomPanView::transformChanged, this, [this] { onTransform(); });
    reset_ = new KeyTapDetector(new PhotoOverlayButton(editorZoomOutMapIcon()), [this] { resetZoom(); }, this,
                                photoOverlayButtonMetrics::radius);
    reset_->setObjectName(QStringLiteral("compMapResetZoom"));
    reset_->setFixedSize(photoOverlayButtonMetrics::side, photoOverlayButtonMetrics::side);
    // Hidden to agree with zoomed_ starting false: onTransform touches the button only when that
    // flag flips.
    reset_->hide();
    // A parent given to the constructor never reaches this class's changeEvent, so the first label
    // is set here.
    relabel();
    layOut();
    // Only the results matter here: a change of sync status alone repaints nothing.
    providers::watch(this, scorecardSyncProvider(args_),
                     [this](const ScorecardSyncState& state) { setResults(state.scorecard.results); });
}

CompLiveMapView::~CompLiveMapView() = default;

void CompLiveMapView::setBoulders(std::vector<CompetitionBoulder> boulders)
{
    boulders_ = std::move(boulders);
    pins_->setBoulders(boulders_);
}

void CompLiveMapView::setShowGrades(bool showGrades)
{
    showGrades_ = showGrades;
    pins_->setShowGrades(showGrades);
}

void CompLiveMapView::setResults(ScorecardResults results)
{
    pins_->setResults(std::move(results));
}

const std::vector<CompetitionBoulder>& CompLiveMapView::pinned() const
{
    return pins_->pinned();
}

double CompLiveMapView::scale() const
{
    return zoom_->scale();
}

bool CompLiveMapView::zoomed() const
{
    return zoomed_;
}

void CompLiveMapView::resetZoom()
{
    // The button and zoomed_ are not touched here; they follow through onTransform.
    zoom_->resetTransform();
}

QRect CompLiveMapView::frameRect() const
{
    namespace m = compLiveMapLook;
    const int side = int(std::lround(contentSidePadding(this)));
    const QRect frame = rect().adjusted(side, m::topInset, -side, -m::bottomInset);
    // With a side padding of 16, a view 30 wide would leave a width of -2; that becomes an empty
    // rectangle at the origin, which layOut has to cope with.
    return frame.isValid() ? frame : QRect();
}

QSize CompLiveMapView::sizeHint() const
{
    namespace m = compLiveMapLook;
    // In a scrolling page the map takes the fixed content height.
    return QSize(int(compMapRules::unboundedHeight), m::topInset + int(compMapRules::unboundedHeight) + m::bottomInset);
}

QSize CompLiveMapView::minimumSizeHint() const
{
    namespace m = compLiveMapLook;
    return QSize(photoOverlayButtonMetrics::side * 2, m::topInset + m::bottomInset + photoOverlayButtonMetrics::side * 2);
}

void CompLiveMapView::relabel()
{
    const QString whole = catalogueOrFallback(this)->compMapWholeMap();
    reset_->setToolTip(whole);
    reset_->setAccessibleName(whole);
}

void CompLiveMapView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The catalogue is the place's: it is known once the view is placed, and changes with it.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::LanguageChange) relabel();
}

void CompLiveMapView::onTransform()
{
    const double now = zoom_->scale();
    const bool zoomed = now > compMapRules::zoomedAbove;
    // Acts only on crossing the threshold, so panning or zooming further does not show and raise
    // the button again.
    if (zoomed != zoomed_) {
        zoomed_ = zoomed;
        reset_->setVisible(zoomed_);
        if (zoomed_) reset_->raise();
    }
    // Outside the branch because the pins need every scale, not just the crossings.
    pins_->setZoom(now);
}

void CompLiveMapView::layOut()
{
    namespace m = compLiveMapLook;
    const QRect frame = frameRect();
    zoom_->setGeometry(frame);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(0, 0, frame.width(), frame.height()), m::cornerRadius, m::cornerRadius);
    // The mask is in the zoom view's own coordinates, hence the path from 0,0. It clips mouse
    // input as well as painting. An empty frame keeps the previous mask.
    if (!frame.isEmpty()) zoom_->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    pins_->setContentSize(compMapContentSize(frame.width(), frame.height(), true));
    // QRect::bottom() is the last row inside, so 1 is added to reach the edge: a frame at top 12
    // and 400 high has bottom 411, edge 412, and the button ends at 404.
    reset_->move(frame.left() + m::resetInset, frame.bottom() + 1 - m::resetInset - reset_->height());
    reset_->raise();
}

void CompLiveMapView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

}  // namespace vrex
