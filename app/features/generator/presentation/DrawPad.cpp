/*
 * Builds the pad on which a route line is drawn over the wall photo, and judges the finished line.
 * The photo and the canvas are stacked in one area and always given the same rectangle, so a
 * fraction of the canvas is the same fraction of the photo. The canvas collects the stroke and
 * reports its end to finish(), which converts an acceptable line to metres, clears the canvas and
 * emits the outcome. The photo comes from a watched provider and may arrive after the pad is
 * built.
 */
#include "features/generator/presentation/DrawPad.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppTheme.h"
#include "core/widgets/ActionButton.h"
#include "features/generator/presentation/DrawPadHelp.h"
#include "features/generator/presentation/DrawnLine.h"
#include "features/generator/presentation/WallPhotoView.h"
#include "platform/providers/WidgetRef.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>

namespace vrex {

namespace {

// Lays the photo and the canvas over it onto the photo rectangle of the area whenever it resizes.
class DrawPadAreaLayout final : public QObject {
public:
    explicit DrawPadAreaLayout(DrawPad* pad) : QObject(pad), pad_(pad) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The area already has its new size when this event arrives, so photoRect() can be used at
        // once.
        if (event->type() == QEvent::Resize) place(static_cast<QWidget*>(watched));
        return false;
    }

    void place(QWidget* area)
    {
        // photoRect() is in the pad's coordinates but children are placed in the area's, hence the
        // shift back. With the area at (12, 60), a photo at (20, 68) goes to (8, 8).
        const QRect box = pad_->photoRect().toAlignedRect().translated(-area->pos());
        for (QObject* child : area->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            // The children may include objects that are not widgets.
            if (!widget) continue;
            widget->setGeometry(box);
        }
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(box.size())), drawPadLook::photoRadius, drawPadLook::photoRadius);
        // A mask is in each widget's own coordinates, so the path starts at (0, 0) and one region
        // serves both.
        const QRegion mask(rounded.toFillPolygon().toPolygon());
        for (QObject* child : area->children()) {
            if (auto* widget = qobject_cast<QWidget*>(child)) widget->setMask(mask);
        }
    }

private:
    DrawPad* pad_;
};

}  // namespace

DrawPad::DrawPad(WallGeometry geometry, BandFor bandFor, QWidget* parent) : QWidget(parent), geometry_(std::move(geometry))
{
    using namespace drawPadLook;
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(sideMargin, sideMargin, sideMargin, sideMargin);
    column->setSpacing(gap);

    help_ = new DrawPadHelp;
    column->addWidget(help_);

    area_ = new QWidget;
    area_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column->addWidget(area_, 1);
    // Uses geometry_, since the parameter has already been moved from. The canvas belongs to the
    // area so that the layout finds it among the children.
    canvas_ = new DrawPadCanvas(geometry_.wallTemplate(), std::move(bandFor), area_);
    connect(canvas_, &DrawPadCanvas::finished, this, &DrawPad::finish);
    auto* layout = new DrawPadAreaLayout(this);
    area_->installEventFilter(layout);

    const QString url = geometry_.wallTemplate().photoUrl();
    providers::watch(this, wallPhotoProvider, [this, url, layout](const WallPhotoBuilder& build) {
        // The provider may report again; the first photo built stays, and an empty builder is
        // passed over.
        if (photo_ || !build) return;
        photo_ = build(url);
        photo_->setParent(area_);
        photo_->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Changing the parent hides a widget, so it has to be shown again. The new child also
        // lands on top, which is why the canvas is raised after it.
        photo_->show();
        canvas_->raise();
        // A new child does not resize the area, so the filter would not place the photo by itself.
        layout->place(area_);
    });

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addStretch(1);
    cancel_ = new ActionButton(QString(), [this] { Q_EMIT cancelled(); }, [](const AppTheme& t) { return t.textButton; });
    bottom->addWidget(cancel_);
    column->addLayout(bottom);
    watchL10n(this, [this](const l10n::AppLocalizations& l) { cancel_->setLabel(l.cancel()); });
}

QRectF DrawPad::photoRect() const
{
    // The fit is worked out from the area's size alone, then moved to where the area lies in the
    // pad.
    const QRectF fitted = fitPhotoRect(QSizeF(area_->size()), drawnPhotoAspect(geometry_.wallTemplate()), drawPadLook::photoMargin);
    return fitted.translated(area_->pos());
}

void DrawPad::finish(const QList<QPointF>& points)
{
    const bool accepted = acceptDrawnLine(geometry_.wallTemplate(), points);
    // The metres are worked out before clear(), because points may refer to the canvas's own list,
    // which clear() empties.
    const QList<QPointF> meters = accepted ? drawnMeters(geometry_, points) : QList<QPointF>();
    canvas_->clear();
    if (accepted) {
        // The local flag hides the signal of the same name, so the signal needs this->.
        Q_EMIT this->accepted(meters);
    } else {
        Q_EMIT rejected();
    }
}

void DrawPad::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT cancelled();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DrawPad::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Escape reaches keyPressEvent only with the focus here, so it is taken on showing, without
    // waiting for a click.
    setFocus(Qt::OtherFocusReason);
}

}  // namespace vrex
