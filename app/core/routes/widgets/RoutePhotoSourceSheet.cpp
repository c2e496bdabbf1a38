/*
 * Builds the one-entry sheet that offers the gallery and wraps it in an awaitable yes-or-no
 * question. The entry pops the navigator with true, and the bottom sheet hands that value to the
 * waiting coroutine. The texts are set by the localization watcher, not where the layout is built.
 */
#include "core/routes/widgets/RoutePhotoSourceSheet.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/widgets/SheetEntryRow.h"
#include "core/widgets/StyledText.h"
#include "platform/router/Modals.h"
#include "platform/router/Navigator.h"

#include <QVBoxLayout>

namespace vrex {

RoutePhotoSourceSheet::RoutePhotoSourceSheet(QWidget* parent) : QWidget(parent)
{
    namespace m = routePhotoSourceSheetMetrics;
    setObjectName(QStringLiteral("RoutePhotoSourceSheet"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(m::paddingH, m::paddingTop, m::paddingH, m::paddingBottom);
    column->setSpacing(m::hintGap);
    hint_ = new StyledText(QString(), [](const AppTheme& theme) { return theme.text.bodyMedium.withColor(theme.colors.textSecondary); });
    hint_->setContentsMargins(m::hintPaddingH, 0, m::hintPaddingH, 0);
    column->addWidget(hint_);
    auto* gallery = new SheetEntryRow(Glyph::photoLibrary, [this] {
        // The navigator is looked up at the click; when none is found the click does nothing.
        if (auto* navigator = router::Navigator::maybeOf(this)) navigator->pop(true);
    }, this);
    gallery->setObjectName(QStringLiteral("routePhotoChooseFromGallery"));
    gallery_ = gallery;
    column->addWidget(gallery);
    watchL10n(this, [this, gallery](const l10n::AppLocalizations& l) {
        hint_->setText(l.compPhotosPortraitHint());
        gallery->setLabel(l.chooseFromGallery());
    });
    // The keyboard starts on the only entry, so Enter or Space chooses it at once.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(gallery);
}

QCoro::Task<bool> chooseRoutePhotoGallery()
{
    router::ModalBuilder builder = []() -> QWidget* { return new RoutePhotoSourceSheet; };
    router::SheetOptions sheet;
    sheet.maxWidth = routePhotoSourceSheetMetrics::maxWidth;
    sheet.showDragHandle = true;
    auto shown = router::showBottomSheet<bool>(std::move(builder), sheet);
    // Empty when the sheet closes without a result, for example when it is dismissed, so value_or
    // turns that into false.
    const std::optional<bool> chosen = co_await shown;
    co_return chosen.value_or(false);
}

}  // namespace vrex
