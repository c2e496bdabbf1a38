/*
 * Puts a plate that ignores the mouse inside a tap target and runs the given asynchronous action
 * through once_, whose busy state sets the plate's opacity. The label is read at construction and
 * again on show.
 */
#include "core/holds/tools/PhotoCropButton.h"

#include "app/l10n/AppLocalizations.h"
#include "core/holds/tools/HoldToolIcons.h"
#include "core/holds/tools/PhotoOverlayButton.h"
#include "core/widgets/WidgetCatalogue.h"

#include <QPointer>

namespace vrex {

PhotoCropButton::PhotoCropButton(Action onTap, QWidget* parent)
    : KeyTapDetector(parent), plate_(new PhotoOverlayButton(holdCropIcon()))
{
    setObjectName(QStringLiteral("PhotoCropButton"));
    setRingRadius(photoOverlayButtonMetrics::radius);
    setChild(plate_);
    setFixedSize(plate_->size());
    relabel();
    if (!onTap) return;
    // The task may finish after the button is gone, so the callback holds a guarded pointer and
    // checks it before touching the plate.
    QPointer<PhotoCropButton> self = this;
    setOnTap(once_.wrap(std::move(onTap), [self] {
        if (!self) return;
        self->plate_->setOpacity(self->once_.busy() ? photoCropButtonLook::busyOpacity : 1.0);
    }));
}

}  // namespace vrex

namespace vrex {

void PhotoCropButton::relabel()
{
    const QString label = catalogueOrFallback(this)->photoCropAction();
    setToolTip(label);
    setAccessibleName(label);
}

void PhotoCropButton::showEvent(QShowEvent* event)
{
    relabel();
    KeyTapDetector::showEvent(event);
}

}  // namespace vrex
