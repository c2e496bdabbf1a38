/*
 * Builds a bottom sheet about one sponsored campaign and runs its three actions: opening the rules
 * page, hiding the campaign and reporting it by mail. The constructor lays out the texts empty,
 * and the language callback fills in the translated ones, while the advertiser and the payer come
 * straight from the campaign and are set once. showSponsoredInfo reads the store key before the
 * sheet exists and passes it in, so the hide and report events carry the same key even if the
 * store changes meanwhile. Hiding also closes the sheet; the other two actions leave it open.
 */
#include "core/sponsored/widgets/SponsoredInfoSheet.h"

#include "app/l10n/AppLocalizations.h"
#include "core/config/AppConfig.h"
#include "core/localization/Localization.h"
#include "core/sponsored/SponsoredProviders.h"
#include "core/sponsored/widgets/SponsoredStats.h"
#include "core/sponsored/widgets/SponsoredTexts.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/OpenLink.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/SheetEntryRow.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/WidgetCatalogue.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/Navigator.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace vrex {

namespace {

namespace ms = sponsoredInfoSheetMetrics;

// Used twice, for the frame in the constructor and for the route options in showSponsoredInfo, so
// that both work with the same width and height limits.
BottomSheetStyle sponsoredInfoSheetStyle()
{
    BottomSheetStyle style;
    style.maxWidth = ms::maxWidth;
    style.maxHeightShare = ms::maxHeightShare;
    return style;
}

// The text starts empty and without a parent; the layout it is added to gives it one. The style is
// a callback that captures by value, because it outlives this call and picks the colour from
// whichever theme it is given.
StyledText* sponsoredInfoText(double size, int weight, bool secondary)
{
    return new StyledText(QString(), [size, weight, secondary](const AppTheme& t) {
        return TextStyle{.size = size, .weight = weight, .lineHeight = 1.35,
                         .color = secondary ? t.colors.textSecondary : t.colors.textPrimary};
    });
}

}  // namespace

// The initialiser list fills campaign_ before the body runs, which paidByText() and the texts
// below depend on.
SponsoredInfoSheet::SponsoredInfoSheet(SponsoredCampaign campaign, SponsoredPlacement placement, QString storeKey,
                                       QWidget* parent)
    : BottomSheetFrame(sponsoredInfoSheetStyle(), parent), campaign_(std::move(campaign)), placement_(placement),
      storeKey_(std::move(storeKey))
{
    setObjectName(QStringLiteral("sponsoredInfoSheet"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(bottomSheetMetrics::paddingH, 0, bottomSheetMetrics::paddingH,
                               bottomSheetMetrics::paddingBottom);
    column->setSpacing(0);
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = ms::titleSize, .weight = ms::titleWeight, .color = t.colors.textPrimary};
    });
    column->addWidget(title_);
    column->addSpacing(ms::titleGap);

    // The label column is at least 130 wide and the value column takes the rest. With 400 of
    // content width and labels no wider than 130, a value gets 400 - 130 - 16 = 254.
    auto* rows = new QGridLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setHorizontalSpacing(ms::rowGap * 2);
    rows->setVerticalSpacing(ms::rowGap);
    rows->setColumnMinimumWidth(0, ms::rowLabelWidth);
    rows->setColumnStretch(1, 1);
    // Top alignment keeps a label beside the first line of a value that wraps. No horizontal flag
    // is given, so each text still fills the width of its cell.
    auto addRow = [rows](int row, StyledText* label, StyledText* value) {
        rows->addWidget(label, row, 0, Qt::AlignTop);
        rows->addWidget(value, row, 1, Qt::AlignTop);
    };
    kindLabel_ = sponsoredInfoText(ms::rowLabelSize, 400, true);
    kindValue_ = sponsoredInfoText(ms::rowValueSize, ms::rowValueWeight, false);
    advertiserLabel_ = sponsoredInfoText(ms::rowLabelSize, 400, true);
    auto* advertiser = sponsoredInfoText(ms::rowValueSize, ms::rowValueWeight, false);
    // Campaign data is not translated, so it is set here and left out of the language callback
    // below.
    advertiser->setText(campaign_.advertiser);
    paidByLabel_ = sponsoredInfoText(ms::rowLabelSize, 400, true);
    paidByValue_ = sponsoredInfoText(ms::rowValueSize, ms::rowValueWeight, false);
    paidByValue_->setText(paidByText());
    addRow(0, kindLabel_, kindValue_);
    addRow(1, advertiserLabel_, advertiser);
    addRow(2, paidByLabel_, paidByValue_);
    column->addLayout(rows);
    column->addSpacing(ms::whyGap);

    why_ = sponsoredInfoText(ms::whySize, 400, true);
    why_->setObjectName(QStringLiteral("sponsoredWhy"));
    column->addWidget(why_);
    column->addSpacing(ms::entriesGap);

    terms_ = new SheetEntryRow(Glyph::gavel, [this] { openTerms(); });
    terms_->setObjectName(QStringLiteral("sponsoredTerms"));
    terms_->setTrailing(Glyph::openInNew);
    hide_ = new SheetEntryRow(Glyph::visibilityOff, [this] { hideCampaign(); });
    hide_->setObjectName(QStringLiteral("sponsoredHide"));
    report_ = new SheetEntryRow(Glyph::flag, [this] { reportCampaign(); });
    report_->setObjectName(QStringLiteral("sponsoredReport"));
    // A fixed brand colour, so this entry does not follow the theme's colours.
    report_->setColour(brand::errorRed);
    for (SheetEntryRow* row : {terms_, hide_, report_}) column->addWidget(row);
    // Takes up any spare height, so the entries stay directly under the text instead of spreading
    // out.
    column->addStretch(1);
    setBody(body);

    // The callback uses these pointers unchecked, so it must be registered after every widget is
    // built. The kind and the reason depend on the campaign as well as the language, so they are
    // worked out anew here.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.sponsoredInfoTitle());
        kindLabel_->setText(l.sponsoredInfoKind());
        kindValue_->setText(sponsoredLabelText(l, campaign_.label));
        advertiserLabel_->setText(l.sponsoredAdvertiser());
        paidByLabel_->setText(l.sponsoredPaidBy());
        why_->setText(sponsoredWhyText(l, campaign_, placement_));
        terms_->setLabel(l.sponsoredTerms());
        hide_->setLabel(l.sponsoredHide());
        report_->setLabel(l.sponsoredReport());
    });
    watchTheme(this, [this](const AppTheme&) { update(); });
    // The keyboard starts on the first entry.
    setFocusPolicy(Qt::StrongFocus);
    // The proxy passes focus given to the sheet on to terms_, which therefore has to exist by now.
    setFocusProxy(terms_);
}

QString SponsoredInfoSheet::whyText() const
{
    return why_->text();
}

// Trimming is only for the test: a payer of blanks counts as missing and gives the advertiser,
// while a payer with spaces around it is returned unchanged.
QString SponsoredInfoSheet::paidByText() const
{
    return campaign_.paidBy && !campaign_.paidBy->trimmed().isEmpty() ? *campaign_.paidBy : campaign_.advertiser;
}

// Sends no event, unlike the other two entries.
void SponsoredInfoSheet::openTerms()
{
    const auto l = catalogueOrFallback(this);
    const OpenLinkStringsOf<l10n::AppLocalizations> strings(*l);
    WindowErrorNotes notes;
    openWebLink(strings, &notes, sponsoredRulesUrl());
}

// The order matters: everything that needs this widget happens before the pop, and the note
// afterwards uses only the copied message. The coroutine lambda takes the text as a parameter and
// captures nothing, since parameters live in the coroutine's frame while captures would die with
// the temporary lambda.
void SponsoredInfoSheet::hideCampaign()
{
    SponsoredStats::of(this).hide(campaign_, placement_, storeKey_);
    const QString message = catalogueOrFallback(this)->sponsoredHidden();
    providers::read(this, hiddenSponsoredProvider.notifier())->hide(campaign_.id);
    // Without a navigator the sheet stays open, but the campaign is still hidden and the note
    // still shown.
    if (auto* navigator = router::Navigator::maybeOf(this)) navigator->pop();
    // The window's messenger: the card that opened the sheet is gone by now.
    runUnawaited([](QString text) -> QCoro::Task<> { co_await router::showNote(vrexNote(std::move(text))); }(message));
}

// The event is sent before the mail client is asked for, so it counts the press on the entry, not
// a mail that was sent.
void SponsoredInfoSheet::reportCampaign()
{
    SponsoredStats::of(this).report(campaign_, placement_, storeKey_);
    // A mail client that does not open needs no note: the user sees nothing happened.
    openMailLink(sponsoredReportMail(AppConfig::contactEmail(), campaign_));
}

// The arguments are taken by value because they must outlive the suspension. The context is read
// only before the co_await, so its widget may go away while the sheet is open.
QCoro::Task<> showSponsoredInfo(QWidget* context, SponsoredCampaign campaign, SponsoredPlacement placement)
{
    QString storeKey = providers::read(context, sponsoredStoreProvider);
    // The builder owns its copies and hands out further copies, so it does not depend on this
    // function's arguments.
    router::ModalBuilder builder = [campaign = std::move(campaign), placement, storeKey]() -> QWidget* {
        return new SponsoredInfoSheet(campaign, placement, storeKey);
    };
    const router::SheetOptions options = BottomSheetFrame::sheetOptions(sponsoredInfoSheetStyle());
    // The result is dropped: closing by the hide entry and closing in another way look the same to
    // the caller.
    co_await router::showBottomSheet<bool>(std::move(builder), options);
}

}  // namespace vrex
