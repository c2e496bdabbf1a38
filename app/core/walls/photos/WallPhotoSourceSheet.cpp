#include "core/walls/photos/WallPhotoSourceSheet.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/widgets/SheetEntryRow.h"
#include "platform/router/Navigator.h"

#include <QVBoxLayout>

namespace vrex {

WallPhotoSourceSheet::WallPhotoSourceSheet(QWidget* parent) : QWidget(parent)
{
    namespace m = wallPhotoSheetMetrics;
    setObjectName(QStringLiteral("WallPhotoSourceSheet"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(m::paddingH, m::paddingTop, m::paddingH, m::paddingBottom);
    column->setSpacing(0);
    auto* gallery = new SheetEntryRow(Glyph::photoLibrary, [this] {
        if (auto* navigator = router::Navigator::maybeOf(this)) navigator->pop(kWallPhotoSourceGallery);
    }, this);
    gallery->setObjectName(QStringLiteral("wallPhotosChooseFromGallery"));
    gallery_ = gallery;
    column->addWidget(gallery);
    watchL10n(this, [gallery](const l10n::AppLocalizations& l) { gallery->setLabel(l.chooseFromGallery()); });
    // The navigator focuses the sheet when it arrives: the keyboard starts on the only entry, so
    // Enter or Space chooses it at once.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(gallery);
}

}  // namespace vrex
