/*
 * Builds the photo menu and turns a tap in it into an awaitable answer. The static show opens the
 * sheet and waits; a tapped entry pops the navigator with its choice, which becomes the result of
 * that wait. The widget itself keeps no record of the choice.
 */
#include "features/profile/presentation/edit/ProfilePhotoSheet.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/widgets/SheetEntryRow.h"
#include "platform/router/Modals.h"
#include "platform/router/Navigator.h"

#include <QVBoxLayout>

namespace vrex {

ProfilePhotoSheet::ProfilePhotoSheet(bool hasPhoto, QWidget* parent) : QWidget(parent)
{
    namespace m = profilePhotoSheetMetrics;
    setObjectName(QStringLiteral("profilePhotoSheet"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(m::paddingH, m::paddingTop, m::paddingH, m::paddingBottom);
    column->setSpacing(0);
    // The navigator is looked up at the tap, not during construction, since show builds the sheet
    // without a parent. If none is found, the tap does nothing.
    const auto choose = [this](ProfilePhotoChoice choice) {
        if (auto* navigator = router::Navigator::maybeOf(this)) navigator->pop(choice);
    };
    change_ = new SheetEntryRow(Glyph::photoLibrary, [choose] { choose(ProfilePhotoChoice::change); }, this);
    change_->setObjectName(QStringLiteral("profileChangePhoto"));
    column->addWidget(change_);
    if (hasPhoto) {
        remove_ = new SheetEntryRow(Glyph::deleteOutline, [choose] { choose(ProfilePhotoChoice::remove); }, this);
        remove_->setObjectName(QStringLiteral("profileRemovePhoto"));
        remove_->setColour(brand::errorRed);
        column->addWidget(remove_);
    }
    // Registered after the entries are built, because the callback uses change_ unchecked. remove_
    // stays null when there is no photo, hence its test.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        change_->setLabel(l.profileChangePhoto());
        if (remove_) remove_->setLabel(l.profileRemovePhoto());
    });
    // The keyboard starts on the first entry.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(change_);
}

QCoro::Task<std::optional<ProfilePhotoChoice>> ProfilePhotoSheet::show(bool hasPhoto)
{
    // hasPhoto is captured by value, so the builder does not depend on this call's variables.
    router::ModalBuilder builder = [hasPhoto]() -> QWidget* { return new ProfilePhotoSheet(hasPhoto); };
    router::SheetOptions sheet;
    sheet.maxWidth = profilePhotoSheetMetrics::maxWidth;
    sheet.showDragHandle = true;
    auto shown = router::showBottomSheet<ProfilePhotoChoice>(std::move(builder), sheet);
    const std::optional<ProfilePhotoChoice> choice = co_await shown;
    co_return choice;
}

}  // namespace vrex
