/*
 * Shows a bottom sheet with a title, a hint, a QR code of a fixed web address and a close button.
 * The constructor builds the column once, then two watchers keep it current: one rewrites the
 * texts when the language changes, the other recolours the code when the theme changes.
 * showVersionQrSheet() opens the sheet and waits until it has closed.
 */
#include "features/profile/presentation/vrex/VersionQrSheet.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/qr/QrCodeView.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/QrCodeColour.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "features/profile/domain/vrex/SitePages.h"
#include "platform/router/Modals.h"

#include <QVBoxLayout>

namespace vrex {

VersionQrSheet::VersionQrSheet(QWidget* parent) : BottomSheetFrame({}, parent)
{
    namespace m = versionQrSheetMetrics;
    setObjectName(QStringLiteral("versionQrSheet"));
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(bottomSheetMetrics::paddingH, 0, bottomSheetMetrics::paddingH, bottomSheetMetrics::paddingBottom);
    column->setSpacing(0);
    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.titleLarge.withColor(t.colors.textPrimary); }, content);
    title_->setAlignment(Qt::AlignHCenter);
    column->addWidget(title_);
    column->addSpacing(m::titleGap);
    hint_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyMedium.withColor(t.colors.textSecondary); }, content);
    hint_->setAlignment(Qt::AlignHCenter);
    column->addWidget(hint_);
    column->addSpacing(m::textGap);
    qr_ = new QrCodeView(content);
    qr_->setObjectName(QStringLiteral("versionQrCode"));
    qr_->setFixedSize(m::qrSize, m::qrSize);
    // Set once, outside both watchers, because the address depends on neither language nor theme.
    qr_->setText(sitePages::address(sitePages::macDownload));
    column->addWidget(qr_, 0, Qt::AlignHCenter);
    column->addSpacing(m::qrGap);
    close_ = new ActionButton(QString(), [this] { popOwnRoute(this); }, [](const AppTheme& t) { return t.outlinedButton; }, content);
    close_->setObjectName(QStringLiteral("versionQrClose"));
    close_->setFullWidth(true);
    column->addWidget(close_);
    setBody(content);

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.appOnGooglePlay());
        hint_->setText(l.qrScanOrOpen());
        close_->setLabel(l.closeAction());
        // The code is a picture without readable text, so it borrows the title as its name for
        // assistive technology.
        qr_->setAccessibleName(l.appOnGooglePlay());
    });
    // The code view is handed a finished colour, unlike the texts and the button, which take
    // functions of the theme. It has to be given a new one on every theme change.
    watchTheme(this, [this](const AppTheme&) { qr_->setColour(qrCodeColour(this)); });
}

// The context plays no part in opening the sheet, so unlike showDeleteAccountSheet() this does not
// stop on a null or unmounted one. The sheet's bool result is dropped.
QCoro::Task<> showVersionQrSheet(QWidget* context)
{
    Q_UNUSED(context);
    router::ModalBuilder builder = [] { return new VersionQrSheet; };
    const router::SheetOptions options = BottomSheetFrame::sheetOptions({});
    auto shown = router::showBottomSheet<bool>(std::move(builder), options);
    co_await shown;
}

}  // namespace vrex
