/*
 * Builds a scrolling column of a QR card and three cards of setting rows, then keeps it in step
 * with the session. The constructor makes the widgets once and afterwards registers watchers for
 * view width, language, theme, theme mode, profanity filter and outdoor access, whose callbacks
 * change those widgets in place. addRow files each row in rows_ under its enum value, and setTexts
 * and the watchers find rows again through that table. The rows therefore come first and the
 * watchers last: a callback that ran before its row existed would get a null pointer. Taps lead
 * out to the router, providers, sheets, web pages or the clipboard.
 */
#include "features/profile/presentation/vrex/VrexTab.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountActions.h"
#include "core/constants/AppVersion.h"
#include "core/holds/scan_ui/HoldDetectIcon.h"
#include "core/localization/LanguagePickerScreen.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/platform/mac/frame/CompetitionPanelEntry.h"
#include "core/social/friends/FriendQrCard.h"
#include "core/theme/ThemeMode.h"
#include "core/theme/ThemeScope.h"
#include "core/update/UpdateNotices.h"
#include "core/utils/OpenLink.h"
#include "core/utils/UncaughtErrors.h"
#include "core/walls/OutdoorAccess.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/controls/ToggleSwitch.h"
#include "core/widgets/grade/GradeScaleToggle.h"
#include "core/widgets/layout/Adaptive.h"
#include "features/profile/domain/vrex/SitePages.h"
#include "features/profile/presentation/vrex/DeleteAccountSheet.h"
#include "features/profile/presentation/vrex/SettingsRow.h"
#include "features/profile/presentation/vrex/VersionQrSheet.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/Router.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVBoxLayout>

namespace vrex {

namespace {

// The card's column of rows.
QWidget* vrexTabCardColumn()
{
    auto* rows = new QWidget;
    // The column paints no background of its own, so the card behind it stays visible.
    rows->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return rows;
}

// The language picker as a full page over everything; it closes itself after a choice.
QCoro::Task<> showVrexTabLanguagePicker()
{
    router::ModalBuilder builder = [] { return new LanguagePickerScreen; };
    router::DialogOptions options;
    options.fullScreen = true;
    // The dialog's bool answer is not used; awaiting it only keeps this task running until the
    // page is gone.
    auto shown = router::showDialog<bool>(std::move(builder), options);
    co_await shown;
}

// The style is passed as a function of the theme instead of a fixed value, so the colour belongs
// to the theme it is called with.
QWidget* vrexTabVersionText()
{
    auto* text = new StyledText(QString::fromLatin1(kAppVersion), [](const AppTheme& t) {
        return TextStyle{.size = settingsRowMetrics::titleSize, .color = t.colors.textSecondary};
    });
    text->setObjectName(QStringLiteral("vrexTabVersion"));
    return text;
}

}  // namespace

VrexTab::VrexTab(QWidget* parent) : QWidget(parent)
{
    namespace m = vrexTabMetrics;
    using R = VrexTabRow;
    setObjectName(QStringLiteral("vrexTab"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new PlainScrollArea(this);
    scroll_->setObjectName(QStringLiteral("vrexTabScroll"));
    column_ = new QWidget;
    auto* column = new QVBoxLayout(column_);
    // Only top and bottom are settled here, 12 and 32 pixels. The sides start at 0 and are filled
    // in by the width watcher further down.
    column->setContentsMargins(0, m::top, 0, m::bottom);
    column->setSpacing(m::cardGap);

    column->addWidget(new FriendQrCard(column_));

    // Factories instead of shared icons: a widget has only one parent, so each row needs an icon
    // of its own.
    const auto chevron = [] { return SettingsRow::chevron(); };
    const auto openInNew = [] { return SettingsRow::smallIcon(Glyph::openInNew); };

    QWidget* competition = vrexTabCardColumn();
    // The last argument leaves out the divider, since this is the first row of its card.
    addRow(competition, R::competitionPanel, new SettingsRow(Glyph::emojiEvents, chevron()), false)
        ->setAction([this] { runUnawaited(openCompetitionPanel(this)); });
    column->addWidget(new VrexCard(competition, {.shadow = false}, column_));

    QWidget* settings = vrexTabCardColumn();
    addRow(settings, R::appLanguage, new SettingsRow(Glyph::language, chevron()), false)
        ->setAction([] { runUnawaited(showVrexTabLanguagePicker()); });
    // The switches show the value; the row takes the taps and keys, and any change flips the mode.
    darkSwitch_ = new ToggleSwitch(false, [this](bool) { providers::read(this, themeModeProvider.notifier())->toggle(); });
    // With this attribute Qt delivers a click on the switch to the row beneath it, and NoFocus
    // keeps the switch out of the tab order, which leaves the whole row as one target.
    darkSwitch_->setAttribute(Qt::WA_TransparentForMouseEvents);
    darkSwitch_->setFocusPolicy(Qt::NoFocus);
    // The action changes the provider, not the switch. The switch moves when the themeModeProvider
    // watcher below sets its value, so what is shown follows the stored mode.
    addRow(settings, R::darkMode, new SettingsRow(Glyph::dimLight, darkSwitch_))->setAction(
        [this] { providers::read(this, themeModeProvider.notifier())->toggle(); }, false);
    profanitySwitch_ = new ToggleSwitch(true, [this](bool on) { providers::read(this, profanityFilterProvider.notifier())->set(on); });
    profanitySwitch_->setAttribute(Qt::WA_TransparentForMouseEvents);
    profanitySwitch_->setFocusPolicy(Qt::NoFocus);
    // The new value is the opposite of what the switch shows: with the switch on, a tap sends
    // set(false) and the watcher then turns it off. Dark mode needs no such reading, as its
    // notifier has toggle().
    addRow(settings, R::profanityFilter, new SettingsRow(Glyph::shield, profanitySwitch_))->setAction(
        [this] { providers::read(this, profanityFilterProvider.notifier())->set(!profanitySwitch_->value()); }, false);
    // The one row without an action: input is left to the toggle, which unlike the two switches
    // above keeps its mouse events.
    addRow(settings, R::gradeScale, new SettingsRow(Glyph::swapHoriz, new GradeScaleToggle(true)));
    // Starts with the accent colour of the moment and is kept in a member so that the theme
    // watcher can recolour it.
    holdIcon_ = new HoldDetectIcon(colorsOf(this).accent, settingsRowMetrics::iconSize);
    addRow(settings, R::holdRecognition, new SettingsRow(holdIcon_, chevron()))->setAction([this] { push(QStringLiteral("/hold-module")); });
    addRow(settings, R::glossary, new SettingsRow(Glyph::menuBook, chevron()))->setAction([this] { push(QStringLiteral("/glossary")); });
    addRow(settings, R::notificationSettings, new SettingsRow(Glyph::notificationsNone, chevron()))
        ->setAction([this] { push(QStringLiteral("/notification-settings")); });
    addRow(settings, R::blockedUsers, new SettingsRow(Glyph::block, chevron()))->setAction([this] { push(QStringLiteral("/blocked-users")); });
    auto* settingsLayout = static_cast<QVBoxLayout*>(settings->layout());
    // This divider is made by hand and addRow is told to add none, because it has to appear and
    // vanish together with the import row. A divider made inside addRow cannot be reached
    // afterwards and would stay behind as a stray line.
    importDivider_ = new SettingsDivider(settings);
    settingsLayout->addWidget(importDivider_);
    addRow(settings, R::importAscents, new SettingsRow(Glyph::fileImport, chevron()), false)
        ->setAction([this] { push(QStringLiteral("/zaruvev-import")); });
    column->addWidget(new VrexCard(settings, {.shadow = false}, column_));

    QWidget* about = vrexTabCardColumn();
    addRow(about, R::howItWorks, new SettingsRow(Glyph::helpOutline, chevron()), false)->setAction([this] {
        providers::read(this, accountActionsProvider)->openWelcomeGuide(this);
    });
    addRow(about, R::privacyPolicy, new SettingsRow(Glyph::privacyTip, openInNew()))->setAction([this] { openSitePage(sitePages::privacyPolicy); });
    addRow(about, R::terms, new SettingsRow(Glyph::gavel, openInNew()))->setAction([this] { openSitePage(sitePages::terms); });
    addRow(about, R::contentReports, new SettingsRow(Glyph::flag, openInNew()))
        ->setAction([this] { openSitePage(sitePages::contentReports); });
    // The colour function ignores the theme it receives, so this row's tint does not follow the
    // mode.
    addRow(about, R::deleteAccount,
           new SettingsRow(Glyph::deleteOutline, SettingsRow::smallIcon(Glyph::openInNew, settingsRowMetrics::chevronSize),
                           [](const AppTheme&) { return brand::blue; }))
        ->setAction([this] { runUnawaited(showDeleteAccountSheet(this)); });
    auto* aboutLayout = static_cast<QVBoxLayout*>(about->layout());
    // The order is deletion row, divider, update row, version row. The version row is added
    // without a divider because the update row brings its own; while the update row is hidden,
    // this divider alone separates deletion from version.
    aboutLayout->addWidget(new SettingsDivider(about));
    // It shows itself only while a newer release exists, with its own divider below.
    aboutLayout->addWidget(new UpdateAvailableRow(about));
    addRow(about, R::version, new SettingsRow(Glyph::info, vrexTabVersionText()), false)
        ->setAction([this] { runUnawaited(showVersionQrSheet(this)); });
    addRow(about, R::website, new SettingsRow(Glyph::language, SettingsRow::smallIcon(Glyph::openInNew, settingsRowMetrics::chevronSize)))
        ->setAction([this] { openSitePage(sitePages::webApp); });
    addRow(about, R::invite, new SettingsRow(Glyph::groups, SettingsRow::smallIcon(Glyph::contentCopy)))->setAction([this] { copyInvitation(); });
    addRow(about, R::linkedAccounts, new SettingsRow(Glyph::link, chevron()))->setAction([this] {
        runUnawaited(providers::read(this, accountActionsProvider)->showLinkedAccounts(this));
    });
    addRow(about, R::feedback, new SettingsRow(Glyph::lightbulb, chevron()))->setAction([this] { push(QStringLiteral("/feedback")); });
    column->addWidget(new VrexCard(about, {.shadow = false}, column_));
    // Takes up the spare height when the content is shorter than the view, so the cards stay
    // together at the top.
    column->addStretch(1);

    // The scroll area takes ownership of the column here. Qt wants a widget's layout to be in
    // place before setWidget, which is why the column is filled first.
    scroll_->setWidget(column_);
    outer->addWidget(scroll_, 1);

    // Reading the margins back before changing them keeps the top and bottom values set above. The
    // width passed in is ignored because contentSidePadding works from the widget, and the cast
    // cuts fractions, so 16.8 becomes 16.
    Adaptive::watchViewWidth(this, [this](double) {
        const int side = static_cast<int>(contentSidePadding(this));
        QMargins margins = column_->layout()->contentsMargins();
        margins.setLeft(side);
        margins.setRight(side);
        column_->layout()->setContentsMargins(margins);
    });
    watchL10n(this, [this](const l10n::AppLocalizations&) { setTexts(); });
    watchTheme(this, [this](const AppTheme& t) { holdIcon_->setColour(t.colors.accent); });
    // Switch and icon are set from the same value so they cannot disagree. Any mode other than
    // dark counts as light here.
    providers::watch(this, themeModeProvider, [this](const ThemeMode& mode) {
        const bool dark = mode == ThemeMode::dark;
        darkSwitch_->setValue(dark);
        row(VrexTabRow::darkMode)->setIcon(dark ? Glyph::darkMode : Glyph::dimLight);
    });
    providers::watch(this, profanityFilterProvider, [this](const bool& on) { profanitySwitch_->setValue(on); });
    // Row and divider follow one flag. Hidden widgets take no room in a box layout, so without
    // outdoor access the blocked users row ends the card.
    providers::watch(this, outdoorAllowedProvider, [this](const bool& allowed) {
        importDivider_->setVisible(allowed);
        row(VrexTabRow::importAscents)->setVisible(allowed);
    });
}

// Appends a row, by default under a divider, to a card made by vrexTabCardColumn; the layout cast
// relies on that. The card becomes the row's parent and deletes it, while rows_ holds just a plain
// pointer. Using one enum value twice would replace the table entry but leave both rows on screen.
// The row is returned so that the caller can chain setAction.
SettingsRow* VrexTab::addRow(QWidget* card, VrexTabRow which, SettingsRow* row, bool divider)
{
    auto* layout = static_cast<QVBoxLayout*>(card->layout());
    if (divider) layout->addWidget(new SettingsDivider(card));
    row->setParent(card);
    layout->addWidget(row);
    rows_.insert(static_cast<int>(which), row);
    return row;
}

// Titles the rows in the current language and runs again when it changes. Each value listed must
// already have a row, since row() answers null for a missing one and the loop does not check. A
// new enum value needs an entry here as well as an addRow call, or its row stays untitled.
void VrexTab::setTexts()
{
    // Held for the whole method so that the reference taken from it stays valid while the titles
    // are read.
    const std::shared_ptr<const l10n::AppLocalizations> catalogue = l10nOf(this);
    const l10n::AppLocalizations& l = *catalogue;
    using R = VrexTabRow;
    const std::pair<R, QString> titles[] = {
        {R::competitionPanel, l.competition_panel()},
        {R::appLanguage, l.app_language()},
        {R::darkMode, l.dark_mode()},
        {R::profanityFilter, l.profanityFilterTitle()},
        {R::gradeScale, l.gradeScaleTitle()},
        {R::holdRecognition, l.holdModTitle()},
        {R::glossary, l.glossaryTitle()},
        {R::notificationSettings, l.notifSettingsTitle()},
        {R::blockedUsers, l.blockedUsersTitle()},
        {R::importAscents, l.csImportTitle()},
        {R::howItWorks, l.welcomeOpenGuide()},
        {R::privacyPolicy, l.privacyPolicyTitle()},
        {R::terms, l.termsTitle()},
        {R::contentReports, l.dsaContactTitle()},
        {R::deleteAccount, l.delete_account()},
        {R::version, l.version()},
        {R::website, l.website()},
        {R::invite, l.inviteButton()},
        {R::linkedAccounts, l.linkedAccountsTitle()},
        {R::feedback, l.missing_feature_question()},
    };
    for (const auto& [which, title] : titles) row(which)->setTitle(title);
}

// With no router above the tab, maybeOf gives null and the tap does nothing.
void VrexTab::push(const QString& location)
{
    if (auto* router = router::Router::maybeOf(this)) router->push(location);
}

void VrexTab::openSitePage(const char* path)
{
    // A page that does not open is not reported.
    const OpenLinkStringsOf<l10n::AppLocalizations> strings(*l10nOf(this));
    openWebLink(strings, nullptr, sitePages::address(path));
}

// Reads the invitation in the language of the moment. The note on screen is taken down before the
// new one is shown, so a second tap replaces the confirmation.
void VrexTab::copyInvitation()
{
    QGuiApplication::clipboard()->setText(l10nOf(this)->inviteText(), QClipboard::Clipboard);
    router::hideCurrentNote();
    router::showNote(vrexNote(l10nOf(this)->commonCopiedShort()));
}

}  // namespace vrex
