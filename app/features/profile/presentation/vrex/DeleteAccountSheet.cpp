/*
 * Runs the account deletion dialogue as a small state machine. The countdown object holds the
 * phase and the deleting flag, and sync() turns them into what is visible, labelled and clickable.
 * The widgets of every phase are built once in the constructor and then only shown or hidden.
 * Tapping the in-app tile starts the countdown, and the confirm button of the ready phase starts
 * deleteAccount(), which either leaves for the login page or returns the sheet to its ready state
 * with an error note. The web page route is separate and does not touch the countdown.
 */
#include "features/profile/presentation/vrex/DeleteAccountSheet.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountActions.h"
#include "core/localization/Localization.h"
#include "core/services/AccountDeletionService.h"
#include "core/theme/ProgressRing.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/ErrorText.h"
#include "core/utils/OpenLink.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/IconView.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "features/profile/domain/vrex/SitePages.h"
#include "features/profile/presentation/vrex/ActionTile.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/Router.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace vrex {

namespace {

// The light red panel of the warning; its border is stronger once the button is unlocked.
class DeletionWarningPanel : public QWidget {
public:
    explicit DeletionWarningPanel(QWidget* parent) : QWidget(parent) {}

    void setStrong(bool strong)
    {
        strong_ = strong;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = deleteAccountSheetMetrics;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Strong means a 2-pixel border at opacity 0.7, otherwise 1 pixel at 0.25. The fill stays
        // at 0.08 in both states.
        painter.setPen(QPen(withOpacity(brand::errorRed, strong_ ? m::readyBorderOpacity : m::panelBorderOpacity), strong_ ? 2 : 1));
        painter.setBrush(withOpacity(brand::errorRed, m::panelOpacity));
        // A pen is centred on its path, so the 2-pixel border reaches 1 pixel outwards. The inset
        // of 1 keeps it inside the widget, where it would otherwise be cut off at the edges.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), m::panelRadius, m::panelRadius);
    }

private:
    bool strong_ = false;
};

// Starts from a copy of the theme's filled button, so whatever is not overridden here still
// follows the theme.
ButtonStyle deletionConfirmStyle(const AppTheme& t)
{
    namespace m = deleteAccountSheetMetrics;
    ButtonStyle style = t.filledButton;
    style.background = m::darkRed;
    style.foreground = brand::white;
    style.minHeight = m::buttonHeight;
    style.radius = m::buttonRadius;
    return style;
}

// Height and radius match deletionConfirmStyle(), so the confirm button takes over in the same
// shape when the countdown ends.
ButtonStyle deletionLockedStyle(const AppTheme& t)
{
    namespace m = deleteAccountSheetMetrics;
    // Locked: drawn muted, as a disabled button.
    ButtonStyle style = t.outlinedButton;
    style.foreground = t.colors.textMuted;
    style.side = t.colors.border;
    style.minHeight = m::buttonHeight;
    style.radius = m::buttonRadius;
    return style;
}

}  // namespace

// The countdown gets sync() as its callback at a point where the widget pointers are still null.
// The countdown must therefore not report a change before the body below has built everything,
// because sync() uses the pointers without checking them.
DeleteAccountSheet::DeleteAccountSheet(QWidget* parent)
    : BottomSheetFrame({}, parent), countdown_([this] { sync(); })
{
    namespace m = deleteAccountSheetMetrics;
    setObjectName(QStringLiteral("deleteAccountSheet"));
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(bottomSheetMetrics::paddingH, 0, bottomSheetMetrics::paddingH, bottomSheetMetrics::paddingBottom);
    column->setSpacing(0);

    title_ = new StyledText(QString(), [](const AppTheme&) {
        return TextStyle{.size = deleteAccountSheetMetrics::titleSize, .weight = deleteAccountSheetMetrics::titleWeight,
                         .color = deleteAccountSheetMetrics::darkRed};
    }, content);
    title_->setAlignment(Qt::AlignHCenter);
    column->addWidget(title_);
    column->addSpacing(m::titleGap);

    manual_ = new ActionTile(Glyph::openInNew, [this] { openDeletionPage(); }, {}, content);
    manual_->setObjectName(QStringLiteral("deleteAccountManual"));
    column->addWidget(manual_);
    column->addSpacing(m::tileGap);

    // This tap is what starts the countdown. The function passed to start() lets the countdown ask
    // whether the sheet is still mounted.
    viaApp_ = new ActionTile(Glyph::deleteOutline, [this] { countdown_.start([this] { return isMounted(this); }); },
                             [](const AppTheme&) { return brand::errorRed; }, content);
    viaApp_->setObjectName(QStringLiteral("deleteAccountViaApp"));
    column->addWidget(viaApp_);

    auto* warning = new DeletionWarningPanel(content);
    // Kept as a plain QWidget pointer because the panel's class is local to this file and the
    // header cannot name it. sync() casts it back.
    warning_ = warning;
    warning_->setObjectName(QStringLiteral("deleteAccountWarning"));
    auto* warningRow = new QHBoxLayout(warning_);
    warningRow->setContentsMargins(m::panelPadding, m::panelPadding, m::panelPadding, m::panelPadding);
    warningRow->setSpacing(m::panelIconGap);
    warningRow->addWidget(new IconView(glyphIcon(Glyph::warningAmber), m::panelIconSize,
                                       [](const AppTheme&) { return brand::errorRed; }, warning_),
                          0, Qt::AlignVCenter);
    warningText_ = new StyledText(QString(), [](const AppTheme&) {
        return TextStyle{.size = deleteAccountSheetMetrics::panelTextSize, .weight = deleteAccountSheetMetrics::panelTextWeight,
                         .color = deleteAccountSheetMetrics::darkRed};
    }, warning_);
    warningRow->addWidget(warningText_, 1, Qt::AlignVCenter);
    column->addWidget(warning_);

    seconds_ = new StyledText(QString(), [](const AppTheme&) {
        return TextStyle{.size = deleteAccountSheetMetrics::secondsSize, .weight = deleteAccountSheetMetrics::secondsWeight,
                         .color = deleteAccountSheetMetrics::darkRed};
    }, content);
    seconds_->setObjectName(QStringLiteral("deleteAccountSeconds"));
    seconds_->setAlignment(Qt::AlignHCenter);
    column->addSpacing(m::sectionGap);
    column->addWidget(seconds_);

    // Has no action at all: during the countdown it only holds the place of the confirm button.
    locked_ = new ActionButton(QString(), nullptr, deletionLockedStyle, content);
    locked_->setObjectName(QStringLiteral("deleteAccountLocked"));
    locked_->setFullWidth(true);
    column->addWidget(locked_);

    // The ring lies over the button, which stays the one tap target.
    confirmBox_ = new QWidget(content);
    confirmBox_->setAttribute(Qt::WA_TranslucentBackground);
    auto* stack = new QGridLayout(confirmBox_);
    stack->setContentsMargins(0, 0, 0, 0);
    // This action is provisional, since sync() sets it again on each run according to
    // canConfirm().
    confirm_ = new ActionButton(QString(), [this] { runUnawaited(deleteAccount()); }, deletionConfirmStyle, confirmBox_);
    confirm_->setObjectName(QStringLiteral("deleteAccountConfirm"));
    confirm_->setFullWidth(true);
    stack->addWidget(confirm_, 0, 0);
    ring_ = new ProgressRing(m::ringSize, m::ringStroke, brand::white, confirmBox_);
    // The ring shares grid cell (0, 0) with the button and is added after it. Without this
    // attribute it would catch the clicks on the middle of the button.
    ring_->setAttribute(Qt::WA_TransparentForMouseEvents);
    stack->addWidget(ring_, 0, 0, Qt::AlignCenter);
    column->addWidget(confirmBox_);

    column->addSpacing(m::sectionGap);
    info_ = new ActionButton(QString(), [this] { openDeletionPage(); }, [](const AppTheme& t) { return t.textButton; }, content);
    info_->setObjectName(QStringLiteral("deleteAccountInfo"));
    info_->setIcon(glyphIcon(Glyph::info), m::infoIconSize);
    column->addWidget(info_, 0, Qt::AlignHCenter);
    setBody(content);

    // Texts that depend only on the language are set here. The seconds and the confirm label also
    // depend on the countdown, so they are left to sync(), which keeps a language change during a
    // deletion from writing text under the ring.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.delete_account());
        manual_->setLabel(l.deleteAccountManualRequest());
        viaApp_->setLabel(l.deleteAccountViaApp());
        warningText_->setText(l.deleteAccountIrreversible());
        locked_->setLabel(l.deleteAccountConfirmBtn());
        confirm_->setAccessibleName(l.deleteAccountConfirmBtn());
        info_->setLabel(l.deleteAccountInfoLink());
        sync();
    });
    // Applies the starting phase. It comes last because sync() touches the widgets of all phases.
    sync();
}

DeleteAccountSheet::~DeleteAccountSheet()
{
    // Stops while the widgets still exist: the child widgets are destroyed later, in the base
    // class destructor. The callback holds a bare pointer to this sheet, so a tick must not arrive
    // after that.
    countdown_.stop();
}

// Derives the whole view from the countdown's current state and keeps nothing of its own, so it
// can be run at any time and repeatedly. Idle shows the in-app tile; counting shows the warning,
// the seconds and the locked button; ready shows the warning with its strong border and the
// confirm button. The title, the manual tile and the info link stay throughout.
void DeleteAccountSheet::sync()
{
    const AccountDeletionPhase phase = countdown_.phase();
    const bool counting = phase == AccountDeletionPhase::counting;
    const bool ready = phase == AccountDeletionPhase::ready;
    viaApp_->setVisible(phase == AccountDeletionPhase::idle);
    warning_->setVisible(counting || ready);
    // The cast holds because the constructor stores nothing but a DeletionWarningPanel in
    // warning_. Assigning another widget type there would make this undefined behaviour.
    static_cast<DeletionWarningPanel*>(warning_)->setStrong(ready);
    seconds_->setVisible(counting);
    locked_->setVisible(counting);
    confirmBox_->setVisible(ready);
    const std::shared_ptr<const l10n::AppLocalizations> l = l10nOf(this);
    // Only written while counting; in the other phases the label is hidden and its old text does
    // not matter.
    if (counting) seconds_->setText(l->deleteAccountCountdown(countdown_.secondsLeft()));
    const bool deleting = countdown_.deleting();
    // While it runs the ring stands in for the text; the button keeps its name.
    confirm_->setLabel(deleting ? QString() : l->deleteAccountConfirmBtn());
    confirm_->setAccessibleName(l->deleteAccountConfirmBtn());
    confirm_->setBusy(deleting);
    // An empty function takes the action away from the button. deleteAccount() checks the same
    // condition itself, because it is public and can be called without the button.
    confirm_->setAction(countdown_.canConfirm() ? std::function<void()>([this] { runUnawaited(deleteAccount()); })
                                                : std::function<void()>());
    ring_->setVisible(deleting);
    // A button that was focused when it went away hands the focus to the one that replaces it.
    if (ready && !deleting && locked_->hasFocus()) confirm_->setFocus(Qt::OtherFocusReason);
    // Showing and hiding phase widgets changes the height the sheet needs, so the surrounding
    // layout has to ask for it again.
    updateGeometry();
}

// The deleting flag goes up before the first co_await and comes down only after a failure. On
// success, or when the sheet was closed meanwhile, it stays up because the sheet is gone. After
// any suspension the sheet may have been closed, so members may be used only once isMounted() has
// been checked.
QCoro::Task<> DeleteAccountSheet::deleteAccount()
{
    if (!countdown_.canConfirm()) co_return;
    countdown_.setDeleting(true);
    const std::shared_ptr<AccountActions> actions = providers::read(this, accountActionsProvider);
    // The service lives in this frame for as long as its deletion runs.
    const AccountDeletionService service = AccountDeletionService::forProcess();
    QCoro::Task<> deletion = service.deleteCurrentUser(actions->deletionAuth());
    // The outcome arrives as a value instead of an exception: an empty TaskFailure means the
    // account was deleted, otherwise its error field says what went wrong.
    const TaskFailure failure = co_await whileAlive(this, failureOf(std::move(deletion)));
    // Closed meanwhile: the outcome is nobody's to show.
    if (!isMounted(this)) co_return;
    if (!failure) {
        // Looked up before the pop, because the search starts from this widget and the pop takes
        // it off its route. Without a router the sheet still closes, but nothing navigates.
        router::Router* router = router::Router::maybeOf(this);
        popOwnRoute(this);
        if (router) router->go(QStringLiteral("/login"));
        co_return;
    }
    // Only the flag is reset, not the phase, so the user can try again without waiting through
    // another countdown.
    countdown_.setDeleting(false);
    const std::shared_ptr<const l10n::AppLocalizations> l = l10nOf(this);
    // The error is classified by its text. Only the case that calls for a new sign-in gets its own
    // message; every other failure shares the general one.
    const QString message = accountDeletionFailureOf(errorText(failure.error)) == AccountDeletionFailure::signInAgain
                                ? l->deleteAccountReauth()
                                : l->deleteAccountFailed();
    router::showNote(vrexNote(message, {.error = true}));
}

// Serves both the manual request tile and the info link, so the two lead to the same address.
void DeleteAccountSheet::openDeletionPage()
{
    // A page that does not open is not reported.
    const OpenLinkStringsOf<l10n::AppLocalizations> strings(*l10nOf(this));
    openWebLink(strings, nullptr, sitePages::address(sitePages::accountDeletion));
}

// The context serves only as a check: when it is null or no longer mounted, the task completes at
// once and no sheet opens. It is not passed on to the router. The bool result of the sheet is
// ignored, so callers learn that it closed but not whether the account was deleted.
QCoro::Task<> showDeleteAccountSheet(QWidget* context)
{
    if (!context || !isMounted(context)) co_return;
    router::ModalBuilder builder = [] { return new DeleteAccountSheet; };
    const router::SheetOptions options = BottomSheetFrame::sheetOptions({});
    auto shown = router::showBottomSheet<bool>(std::move(builder), options);
    co_await shown;
}

}  // namespace vrex
