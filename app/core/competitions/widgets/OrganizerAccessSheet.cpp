/*
 * The sheet is built once with empty texts and a button without an action; two watchers then fill
 * them in, one for the language and one for the signed-in user. Pressing the button composes the
 * mail from the account stored in its action and the catalogue at that moment, then passes the
 * link on. The function at the end wraps the sheet in a modal and waits until it closes.
 */
#include "core/competitions/widgets/OrganizerAccessSheet.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/competitions/widgets/OrganizerAccessMail.h"
#include "core/config/AppConfig.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/OpenLink.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"

#include <QVBoxLayout>

namespace vrex {

namespace om = organizerAccessSheetMetrics;

namespace {

// Used both for the frame and for the options of the modal that holds it, so the two work with the
// same width and height limits.
BottomSheetStyle organizerAccessSheetStyle()
{
    BottomSheetStyle style;
    style.maxWidth = om::maxWidth;
    style.maxHeightShare = om::maxHeightShare;
    return style;
}

// The paragraph starts empty and has no parent; the layout it is added to gives it one, and the
// language watcher sets its text.
StyledText* organizerAccessParagraph()
{
    auto* text = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = om::paragraphSize, .weight = 400, .lineHeight = om::paragraphLineHeight,
                         .color = t.colors.textSecondary};
    });
    text->setAlignment(Qt::AlignHCenter);
    return text;
}

}  // namespace

OrganizerAccessSheet::OrganizerAccessSheet(QWidget* parent) : BottomSheetFrame(organizerAccessSheetStyle(), parent)
{
    setObjectName(QStringLiteral("organizerAccessSheet"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(bottomSheetMetrics::paddingH, 0, bottomSheetMetrics::paddingH,
                               bottomSheetMetrics::paddingBottom);
    column->setSpacing(0);
    auto* trophy = new IconView(glyphIcon(Glyph::emojiEvents), om::trophySize,
                                [](const AppTheme& t) { return t.colors.accent; }, body);
    column->addWidget(trophy, 0, Qt::AlignHCenter);
    column->addSpacing(om::trophyGap);
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = om::titleSize, .weight = om::titleWeight, .color = t.colors.textPrimary};
    });
    title_->setAlignment(Qt::AlignHCenter);
    column->addWidget(title_);
    column->addSpacing(om::titleGap);
    intro_ = organizerAccessParagraph();
    column->addWidget(intro_);
    column->addSpacing(om::paragraphGap);
    facts_ = organizerAccessParagraph();
    column->addWidget(facts_);
    column->addSpacing(om::buttonGap);
    // Label and action are left empty here, because both depend on values that can change while
    // the sheet is open.
    mail_ = new VrexSoftButton(QString(), nullptr, glyphIcon(Glyph::alternateEmail));
    mail_->setObjectName(QStringLiteral("organizerAccessMail"));
    column->addWidget(mail_);
    // Takes up any spare height below the button, so the content stays together at the top.
    column->addStretch(1);
    setBody(body);

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.compAccessTitle());
        intro_->setText(l.compAccessIntro());
        facts_->setText(l.compAccessFacts());
        mail_->setLabel(l.compAccessMail());
    });
    // The account is the one signed in when the button is pressed.
    providers::watch(this, currentUserProvider, [this](const std::optional<AppUser>& user) {
        // The account is captured by value and the whole action is replaced on each change of
        // user, so a press never names an earlier account. While signed out the captured text is
        // empty.
        mail_->setAction([this, account = organizerAccessAccount(user)] { mail(account); });
    });
    watchTheme(this, [this](const AppTheme&) { update(); });
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to the sheet lands on the mail button, its one control, so the keyboard can use
    // it straight away.
    setFocusProxy(mail_);
}

void OrganizerAccessSheet::mail(const QString& account)
{
    // Looked up at the press and not kept from the watcher, so subject and body are in the
    // language current at that time.
    const auto l = catalogueOrFallback(this);
    openMailLink(organizerAccessMailAddress(AppConfig::contactEmail(), l->compAccessMailSubject(),
                                            l->compAccessMailBody(account)));
}

QCoro::Task<> showOrganizerAccessSheet(QWidget* context)
{
    // With no context nothing is opened, and the task completes at once.
    if (!context) co_return;
    // The sheet is created only when the navigator calls the builder, without a parent; the
    // navigator places it.
    router::ModalBuilder builder = []() -> QWidget* { return new OrganizerAccessSheet; };
    co_await router::showBottomSheet<bool>(std::move(builder), BottomSheetFrame::sheetOptions(organizerAccessSheetStyle()));
}

}  // namespace vrex
