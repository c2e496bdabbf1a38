/*
 * Builds the scrolling page of one meetup and carries out the actions of its menu. The constructor
 * sets up the collapsing header once, then buildBody makes the whole list below it from invite_
 * and viewer_; show() stores new values in both and builds the list again, so no row is patched in
 * place. Menu choices come through openMenu to choose, which pushes a route or starts a coroutine.
 * The three removals copy what they need before waiting on the repository and then share
 * finishMeetupRemoval, because the page may be destroyed while they wait.
 */
#include "features/invites/presentation/detail/MeetupDetailPage.h"

#include "app/l10n/AppLocalizations.h"
#include "core/config/AppConfig.h"
#include "core/data/WallSpace.h"
#include "core/invites/InvitesProviders.h"
#include "core/invites/widgets/MeetupBadge.h"
#include "core/invites/widgets/MeetupLabels.h"
#include "core/invites/widgets/MeetupStyle.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/social/shield/ReportSheet.h"
#include "core/social/shield/ToggleBlockUser.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/OpenLink.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/CollapsingHeaderPage.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/dialogs/VrexConfirm.h"
#include "core/widgets/layout/Adaptive.h"
#include "features/invites/presentation/InvitesScreens.h"
#include "features/invites/presentation/detail/MeetupDetailHeader.h"
#include "features/invites/presentation/detail/MeetupDetailMenu.h"
#include "features/invites/presentation/detail/MeetupDetailParts.h"
#include "platform/clock/Clock.h"
#include "platform/links/RouteLinks.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/Router.h"
#include "platform/router/SafeNavigation.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

namespace pageM = meetupDetailPageMetrics;

namespace {

// A 1 px line between the info card's rows.
class MeetupRowDivider final : public QWidget {
public:
    // The colour is read from the theme at each paint, so a theme change needs no more than a
    // repaint.
    explicit MeetupRowDivider(QWidget* parent) : QWidget(parent)
    {
        setFixedHeight(1);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), colorsOf(this).border);
    }
};

// Returns the same widget so a call can wrap `new QWidget` directly. Without its own background,
// the widget lets the page or the card behind it show through.
QWidget* meetupTransparent(QWidget* widget)
{
    widget->setAttribute(Qt::WA_TranslucentBackground);
    widget->setAutoFillBackground(false);
    return widget;
}

// After an administrator's or the owner's removal: the note goes to the window whether or not the
// page is still there; a failure is told only while it is.
void finishMeetupRemoval(const QPointer<QWidget>& route, const TaskFailure& failure, const QString& done)
{
    // The error text needs a living widget to be worded for, hence the check on route. A failure
    // leaves the page open, so the user can try again from the menu.
    if (failure) {
        if (route) router::showNote(vrexNote(friendlyErrorMessage(route, failure.error), {.error = true}));
        return;
    }
    // The success text was worded before the wait, so it needs no widget here. The note is queued
    // before leaving, and leaving is skipped when the routed page has already gone.
    router::showNote(vrexNote(done));
    if (route) router::popOrGo(route, meetupsTabLocation());
}

// The path is taken by value because a coroutine copies its parameters into its own frame. The
// caller passes a temporary string and does not wait, so a reference would dangle after the first
// suspension.
QCoro::Task<> reportMeetup(QWidget* context, QString path)
{
    co_await showReportSheet(context, ReportTarget::invite, std::move(path));
}

// `blocked` is the state as the page knew it when the row was chosen; ownerId is taken by value
// for the same reason as the path above.
QCoro::Task<> toggleMeetupOwnerBlock(QWidget* context, bool blocked, QString ownerId)
{
    co_await toggleBlockUser(context, blocked, std::move(ownerId));
}

}  // namespace

// The order matters: both buttons exist before the page widget that takes them as leading and
// trailing, and page_ exists before the language watcher is set, because buildBody ends by handing
// it the list.
MeetupDetailPage::MeetupDetailPage(Invite invite, MeetupDetailViewer viewer, QWidget* route, QWidget* parent)
    : QWidget(parent), invite_(std::move(invite)), viewer_(std::move(viewer)), route_(route)
{
    setObjectName(QStringLiteral("meetupDetailPage"));
    const MeetupStyle style = meetupStyle(invite_.category);
    back_ = new HitArea(new MeetupCircleIcon(Glyph::arrowBack), [this] { leave(); }, QString(), pageM::buttonSize);
    back_->setObjectName(QStringLiteral("meetupBack"));
    menuButton_ = new HitArea(new MeetupCircleIcon(Glyph::moreHoriz), [this] { openMenu(); }, QString(), pageM::buttonSize);
    menuButton_->setObjectName(QStringLiteral("meetupMenuButton"));
    // One watcher, tied to the back button, words both buttons. It therefore has to come after
    // menuButton_ is created.
    watchL10n(back_, [this](const l10n::AppLocalizations& l) {
        back_->setLabel(l.commonBack());
        back_->setToolTip(l.commonBack());
        menuButton_->setLabel(l.contentMenuTooltip());
        menuButton_->setToolTip(l.contentMenuTooltip());
    });

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The expanded height is worked out from the meetup given here and is not computed again;
    // show() exchanges only the header's background.
    page_ = new CollapsingHeaderPage({.expandedHeight = meetupDetailHeaderHeight(invite_),
                                      .toolbarHeight = meetupDetailHeaderMetrics::collapsed,
                                      .leading = back_,
                                      .trailing = menuButton_,
                                      .barColour = style.accent},
                                     this);
    outer->addWidget(page_);
    page_->setBackground(makeMeetupDetailHeader(invite_));
    // The list is made in the page's language, and again when it changes.
    watchL10n(this, [this](const l10n::AppLocalizations&) { buildBody(); });
    // A new width moves only the side margins, so the list is not rebuilt while the window is
    // being resized. buildBody computes the same margins for each new column, and column_ is null
    // until the first list is made.
    Adaptive::watchViewWidth(this, [this](double) {
        if (!column_) return;
        const int side = int(contentSidePadding(this));
        column_->setContentsMargins(side, pageM::topSpace, side, pageM::endSpace);
    });
}

MeetupDetailPage::~MeetupDetailPage()
{
    // menu_ is a QPointer, so it is null here if the popup was already deleted. An open popup is
    // closed so that it does not stay on screen without its page.
    if (menu_) menu_->close();
}

// Takes a fresh state of the meetup and the viewer. Widgets handed out earlier by accessors such
// as placeRow() belong to the old list, so callers should fetch them again afterwards.
void MeetupDetailPage::show(const Invite& invite, const MeetupDetailViewer& viewer)
{
    // The header is remade only when something it may depend on differs. If just
    // viewer_.ownerBlocked flips, for example, headerChanged is false and the existing header
    // stays while the list is rebuilt.
    const bool headerChanged = invite.id != invite_.id || invite.updatedAt != invite_.updatedAt
                               || invite.photoUrl != invite_.photoUrl || invite.category != invite_.category
                               || invite.day != invite_.day;
    invite_ = invite;
    viewer_ = viewer;
    if (headerChanged) page_->setBackground(makeMeetupDetailHeader(invite_));
    // Runs after both members are assigned, since the list is read from them and not from the
    // arguments.
    buildBody();
}

// Makes a complete new list and swaps it in at the end. The info and owner cards come from helpers
// that use body_ as the parent of their cards, so body_ has to be assigned before they are called.
void MeetupDetailPage::buildBody()
{
    namespace m = pageM;
    const auto l = l10nOf(this);
    const MeetupStyle style = meetupStyle(invite_.category);
    const QColor accent = style.accent;
    // These parts are optional, so each pointer is cleared first; otherwise one could still point
    // into the old list when its part is not made this time. title_ and ownerCard_ are missing
    // here because every run assigns them.
    placeRow_ = nullptr;
    wallRow_ = nullptr;
    ownerBadge_ = nullptr;
    text_ = nullptr;
    infoTile_ = nullptr;
    contacts_ = nullptr;

    body_ = meetupTransparent(new QWidget);
    body_->setObjectName(QStringLiteral("meetupDetailBody"));
    column_ = new QVBoxLayout(body_);
    const int side = int(contentSidePadding(this));
    column_->setContentsMargins(side, m::topSpace, side, m::endSpace);
    column_->setSpacing(0);

    // 1. The category and the visibility.
    auto* category = new QHBoxLayout;
    category->setContentsMargins(0, 0, 0, 0);
    category->setSpacing(6);
    // The accent is captured by value because the icon asks for its colour again later, long after
    // this function has returned.
    category->addWidget(new IconView(glyphIcon(style.icon), m::categoryIconSize, [accent](const AppTheme&) { return accent; }, body_),
                        0, Qt::AlignVCenter);
    auto* categoryText = new StyledText(meetupCategoryLabel(*l, invite_.category),
                                        TextStyle{.size = m::categorySize, .weight = 700, .color = accent}, body_);
    categoryText->setObjectName(QStringLiteral("meetupCategory"));
    categoryText->setMaxLines(1);
    category->addWidget(categoryText, 1, Qt::AlignVCenter);
    // Only `friends` gets the green badge with the groups icon; any other visibility value is
    // shown as public.
    const bool friendsOnly = invite_.visibility == InviteVisibility::friends;
    auto* visibility = new MeetupBadge(friendsOnly ? l->meetupFriendsOnly() : l->meetupPublic(),
                                       friendsOnly ? brand::successGreen : brand::blue,
                                       friendsOnly ? Glyph::groups : Glyph::language, body_);
    visibility->setObjectName(QStringLiteral("meetupVisibilityBadge"));
    category->addWidget(visibility, 0, Qt::AlignVCenter);
    column_->addLayout(category);
    column_->addSpacing(m::afterCategory);

    // 2. The title: the place, censored.
    title_ = new StyledText(censorFor(this, invite_.place), [](const AppTheme& t) {
        return TextStyle{.size = meetupDetailPageMetrics::titleSize, .weight = meetupDetailPageMetrics::titleWeight,
                         .color = t.colors.textPrimary};
    }, body_);
    title_->setObjectName(QStringLiteral("meetupTitle"));
    column_->addWidget(title_);
    column_->addSpacing(m::afterTitle);

    // 3. The info card.
    column_->addWidget(buildInfoCard());

    // 4. The owner.
    column_->addSpacing(m::beforeCard);
    column_->addWidget(buildOwnerCard());

    // 5. The text.
    if (!invite_.text.trimmed().isEmpty()) {
        text_ = new MeetupSelectableText(censorFor(this, invite_.text));
        auto* card = new VrexCard(text_, {.padding = QMargins(m::textPadding, m::textPadding, m::textPadding, m::textPadding),
                                          .radius = m::cardRadius},
                                  body_);
        card->setObjectName(QStringLiteral("meetupTextCard"));
        // The card itself has no action, so it is kept out of the Tab order; the text inside can
        // still be selected.
        card->setFocusPolicy(Qt::NoFocus);
        column_->addSpacing(m::beforeCard);
        column_->addWidget(card);
    }

    // 6. The contact details are in the text.
    if (invite_.infoInMessage) {
        auto* row = meetupTransparent(new QWidget);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        layout->addWidget(new IconView(glyphIcon(Glyph::chatBubble), m::noteIconSize, [accent](const AppTheme&) { return accent; }, row),
                          0, Qt::AlignVCenter);
        auto* note = new StyledText(l->meetupInfoInMessageNote(), [](const AppTheme& t) {
            return TextStyle{.size = meetupDetailPageMetrics::noteSize, .weight = 500, .color = t.colors.textSecondary};
        }, row);
        note->setObjectName(QStringLiteral("meetupInfoInMessageNote"));
        layout->addWidget(note, 1);
        auto* card = new VrexCard(row, {.padding = QMargins(m::textPadding, 14, m::textPadding, 14), .radius = m::cardRadius}, body_);
        card->setObjectName(QStringLiteral("meetupInfoInMessage"));
        card->setFocusPolicy(Qt::NoFocus);
        infoTile_ = card;
        column_->addSpacing(m::beforeCard);
        column_->addWidget(card);
    }

    // 7. The contacts.
    const std::vector<ProfileContact> shown = meetupContactsShown(invite_);
    if (!shown.empty()) {
        std::function<void(ContactKind)> onOpen;
        // Opening a contact is logged only for a signed-in viewer who is not the owner. Otherwise
        // onOpen stays empty, and the tiles are then made without a callback.
        if (viewer_.uid && !isMeetupOwner(invite_, viewer_.uid)) {
            // Captured by value: the tile's link opens after this and may outlive the page.
            std::shared_ptr<InvitesRepository> repository = providers::read(this, invitesRepositoryProvider);
            onOpen = [repository, name = viewer_.displayName, uid = *viewer_.uid, invite = invite_](ContactKind kind) {
                repository->logContactClick(name, uid, invite, contactKindName(kind));
            };
        }
        contacts_ = new MeetupContactTiles(shown, std::move(onOpen), body_);
        column_->addSpacing(m::beforeCard);
        column_->addWidget(contacts_);
    }
    // Takes up the spare height on a tall window, so the cards keep their own heights and stay at
    // the top.
    column_->addStretch(1);
    // Handing over the list last means the page receives it complete, not once for every row
    // added.
    page_->setBody(body_);
}

// Builds the day, time and place rows, plus the wall row when there is one. A divider is added
// before each row after the first, so a missing wall leaves no stray line at the bottom.
QWidget* MeetupDetailPage::buildInfoCard()
{
    const auto l = l10nOf(this);
    const QColor accent = meetupStyle(invite_.category).accent;
    auto* content = meetupTransparent(new QWidget);
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(new MeetupInfoRow({.icon = Glyph::event,
                                       .colour = accent,
                                       .title = meetupLongDay(this, invite_.day),
                                       .subtitle = meetupDayLabel(this, invite_.day)},
                                      content));
    rows->addWidget(new MeetupRowDivider(content));
    rows->addWidget(new MeetupInfoRow({.icon = Glyph::timer, .colour = accent, .title = meetupTimeLabel(*l, invite_)}, content));
    rows->addWidget(new MeetupRowDivider(content));
    // This callback can use `this` directly: the row lives inside the page's own list and openMaps
    // does not wait for anything.
    placeRow_ = new MeetupInfoRow({.icon = Glyph::locationOn,
                                   .colour = accent,
                                   .title = invite_.place,
                                   .trailing = Glyph::map,
                                   .onTap = [this] { openMaps(); }},
                                  content);
    placeRow_->setObjectName(QStringLiteral("meetupPlaceRow"));
    rows->addWidget(placeRow_);
    // The rule looks at the meetup and at whether the viewer may see outdoor walls. Without a
    // result, wallRow_ keeps the null that buildBody gave it.
    if (const std::optional<QString> wall = meetupLinkedWall(invite_, viewer_.outdoorAllowed)) {
        rows->addWidget(new MeetupRowDivider(content));
        // The tap goes through a guarded callback that may run apart from the row, so it holds a
        // weak pointer to the page and its own copy of the location. A wall id of w1 gives
        // /walls/w1.
        QPointer<MeetupDetailPage> self(this);
        const QString location = QStringLiteral("/walls/") + *wall;
        wallRow_ = new MeetupInfoRow({.icon = isOutdoorId(*wall) ? Glyph::landscape : Glyph::homeWork,
                                      .colour = accent,
                                      .title = l->meetupOpenWall(),
                                      .trailing = Glyph::chevronRight,
                                      .onTap = TapGuard::wrap([self, location] {
                                          if (!self) return;
                                          if (auto* router = router::Router::maybeOf(self)) router->push(location);
                                      })},
                                     content);
        wallRow_->setObjectName(QStringLiteral("meetupWallRow"));
        rows->addWidget(wallRow_);
    }
    auto* card = new VrexCard(content, {.radius = pageM::cardRadius}, body_);
    card->setObjectName(QStringLiteral("meetupInfoCard"));
    card->setFocusPolicy(Qt::NoFocus);
    return card;
}

// Builds the row with avatar, name, optional badge and chevron. The name takes the stretch and is
// held to one line, so a long one cannot push the badge or the chevron out of the card.
QWidget* MeetupDetailPage::buildOwnerCard()
{
    namespace m = pageM;
    const auto l = l10nOf(this);
    auto* content = meetupTransparent(new QWidget);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m::ownerGap);
    row->addWidget(makeMeetupOwnerAvatar(invite_.ownerName, invite_.ownerPhotoUrl, content), 0, Qt::AlignVCenter);
    auto* name = new StyledText(invite_.ownerName.trimmed(), [](const AppTheme& t) {
        return TextStyle{.size = meetupDetailPageMetrics::ownerNameSize, .weight = 700, .color = t.colors.textPrimary};
    }, content);
    name->setObjectName(QStringLiteral("meetupOwnerName"));
    name->setMaxLines(1);
    row->addWidget(name, 1, Qt::AlignVCenter);
    // At most one badge is made, and ownership is tested first: the viewer's own meetup shows the
    // blue one even if ownerIsFriend is set. With neither, ownerBadge_ stays null from the reset
    // in buildBody.
    if (isMeetupOwner(invite_, viewer_.uid)) {
        ownerBadge_ = new MeetupBadge(l->meetupMine(), brand::blue, std::nullopt, content);
    } else if (viewer_.ownerIsFriend) {
        ownerBadge_ = new MeetupBadge(l->meetupFriend(), brand::successGreen, Glyph::favorite, content);
    }
    if (ownerBadge_) {
        ownerBadge_->setObjectName(QStringLiteral("meetupOwnerBadge"));
        row->addWidget(ownerBadge_, 0, Qt::AlignVCenter);
    }
    row->addWidget(new IconView(glyphIcon(Glyph::chevronRight), m::chevronSize, [](const AppTheme& t) { return t.colors.textMuted; },
                                content),
                   0, Qt::AlignVCenter);
    std::function<void()> onTap;
    // A uid that could not stand in a link opens nothing.
    if (links::isSafeId(invite_.ownerId)) {
        QPointer<MeetupDetailPage> self(this);
        const QString location = QStringLiteral("/users/") + invite_.ownerId;
        onTap = [self, location] {
            if (!self) return;
            if (auto* router = router::Router::maybeOf(self)) router->push(location);
        };
    }
    ownerCard_ = new VrexCard(content, {.padding = QMargins(m::ownerPadding, m::ownerPadding, m::ownerPadding, m::ownerPadding),
                                        .onTap = std::move(onTap),
                                        .radius = m::cardRadius},
                              body_);
    ownerCard_->setObjectName(QStringLiteral("meetupOwnerCard"));
    // The card acts as one control, so it carries the owner's name for screen readers, trimmed
    // like the visible text.
    ownerCard_->setAccessibleName(invite_.ownerName.trimmed());
    return ownerCard_;
}

// The items depend on the clock as well as on the viewer, so they are worked out at each call.
// Keeping them from an earlier build could offer actions that no longer fit the time.
std::vector<MeetupMenuItem> MeetupDetailPage::menuItems() const
{
    return meetupMenuItems(invite_,
                           MeetupViewer{.uid = viewer_.uid, .adminMode = viewer_.adminMode, .ownerBlocked = viewer_.ownerBlocked},
                           clock::Clock::current().now());
}

MeetupDetailMenu* MeetupDetailPage::openMenu()
{
    // Closing the earlier popup first keeps a second press of the button from leaving two menus
    // open.
    if (menu_) menu_->close();
    QPointer<MeetupDetailPage> self(this);
    // The choice arrives after the popup has closed, when the page may be gone too, so the
    // callback checks a weak pointer before using it.
    auto* menu = new MeetupDetailMenu(menuItems(), [self](MeetupMenuAction action) {
        if (self) self->choose(action);
    }, this);
    // Stored before the popup is shown, so menu() already finds it while it opens. The QPointer
    // falls back to null by itself once the popup is deleted.
    menu_ = menu;
    menu->showBelow(menuButton_);
    return menu;
}

// Dispatches a chosen row. Editing only pushes a route; the others are coroutines started without
// waiting, so this returns while they are still running. For id m1 the edit route is
// /meetups/m1/edit and the report path is invites/m1.
void MeetupDetailPage::choose(MeetupMenuAction action)
{
    const QString id = invite_.id;
    switch (action) {
    case MeetupMenuAction::edit:
        if (auto* router = router::Router::maybeOf(this)) router->push(QStringLiteral("/meetups/") + id + QStringLiteral("/edit"));
        break;
    case MeetupMenuAction::remove: runUnawaited(remove()); break;
    case MeetupMenuAction::report: runUnawaited(reportMeetup(this, QStringLiteral("invites/") + id)); break;
    case MeetupMenuAction::block: runUnawaited(toggleMeetupOwnerBlock(this, viewer_.ownerBlocked, invite_.ownerId)); break;
    case MeetupMenuAction::adminCancel: runUnawaited(adminCancel()); break;
    case MeetupMenuAction::adminBan: runUnawaited(adminBan()); break;
    }
}

void MeetupDetailPage::openMaps() const
{
    // A place that gives no usable map address makes the tap do nothing.
    const std::optional<QUrl> url = meetupMapUrl(AppConfig::mapSearchHost(), invite_.place);
    if (!url) return;
    const auto l = l10nOf(this);
    // The fully encoded form keeps spaces and non-ASCII letters of the place percent-encoded, so
    // the link stays one valid address.
    openWebLink(OpenLinkStringsOf<l10n::AppLocalizations>(*l), nullptr, url->toString(QUrl::FullyEncoded));
}

// Asks first, then deletes. There are two waits, with different rules: the page is needed after
// the dialog, but not after the repository's answer.
QCoro::Task<> MeetupDetailPage::remove()
{
    const auto l = l10nOf(this);
    const VrexConfirmOptions options{.cancelLabel = l->commonCancel(), .destructive = true};
    // The dialog can stay open for as long as the user likes, and the lines after it use members
    // again, so the wait is bound to the life of this page.
    const bool yes = co_await whileAlive(this, showVrexConfirm(this, l->delete_button(), l->meetupDeleteConfirm(), options));
    // A refusal, or a routed page that has gone in the meantime, ends here before anything is
    // deleted.
    if (!yes || !route_) co_return;
    const std::shared_ptr<InvitesRepository> repository = providers::read(this, invitesRepositoryProvider);
    // From here on the result is handled with locals only. They live in the coroutine's frame, so
    // they survive the page; reading route_ after the next wait could touch a destroyed object.
    const QPointer<QWidget> route = route_;
    const QString done = l->meetupDeleted();
    // The page itself goes as soon as the meetup is gone; the routed page stays until it leaves.
    const TaskFailure failure = co_await failureOf(repository->remove(invite_.id));
    finishMeetupRemoval(route, failure, done);
}

// Runs as soon as its row is chosen, with no dialog of its own. The administrator's uid goes along
// with the meetup, so a signed-out viewer ends here without a call. The locals serve the same
// purpose as in remove().
QCoro::Task<> MeetupDetailPage::adminCancel()
{
    const std::optional<QString> uid = viewer_.uid;
    if (!uid) co_return;
    const auto l = l10nOf(this);
    const std::shared_ptr<InvitesRepository> repository = providers::read(this, invitesRepositoryProvider);
    const QPointer<QWidget> route = route_;
    const QString done = l->meetupAdminCancelled();
    const TaskFailure failure = co_await failureOf(repository->adminCancel(*uid, invite_));
    finishMeetupRemoval(route, failure, done);
}

// Works like adminCancel, but the call names the owner and not the meetup: the ban is on ownerId.
// Success still shows the note and leaves this page.
QCoro::Task<> MeetupDetailPage::adminBan()
{
    const std::optional<QString> uid = viewer_.uid;
    if (!uid) co_return;
    const auto l = l10nOf(this);
    const std::shared_ptr<InvitesRepository> repository = providers::read(this, invitesRepositoryProvider);
    const QPointer<QWidget> route = route_;
    const QString done = l->adminInvitesBannedChip();
    const TaskFailure failure = co_await failureOf(repository->setBan(*uid, invite_.ownerName, invite_.ownerId));
    finishMeetupRemoval(route, failure, done);
}

// Starts from the routed page when it exists and from this widget otherwise. With nothing to go
// back to, for instance after opening a direct link, it goes to the meetups tab.
void MeetupDetailPage::leave() const
{
    router::popOrGo(route_ ? route_.data() : this, meetupsTabLocation());
}

}  // namespace vrex
