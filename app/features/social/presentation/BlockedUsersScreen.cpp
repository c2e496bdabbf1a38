/*
 * Lists the users someone has blocked and lets each be unblocked from its row. The screen watches
 * the set of blocked uids and turns it into a sorted list of tiles, an empty page, an error or a
 * loader. Each tile watches the user record of its own uid and fills in name and photo when it
 * arrives. An unblock does not remove the row directly: the row goes when the watched set changes
 * and the screen sets its rows anew.
 */
#include "features/social/presentation/BlockedUsersScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/social/people/PersonAvatar.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/social/shield/ToggleBlockUser.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/EmptyState.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/layout/Adaptive.h"
#include "core/widgets/layout/AvatarView.h"
#include "core/widgets/layout/ListPage.h"
#include "platform/providers/ProviderScope.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/RouteState.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

namespace {

// What a row shows before the user record has been read.
const QString kBlockedNameLoading = QStringLiteral("\u2026");

AvatarLook blockedAvatarLook()
{
    namespace m = blockedUsersMetrics;
    return AvatarLook{.radius = m::avatarRadius,
                      .tintOpacity = m::avatarTint,
                      .accentTint = true,
                      .initialSize = m::initialSize,
                      .initialWeight = m::initialWeight,
                      // The initial stays while the photo loads and when it fails.
                      .initialUnderPhoto = true};
}

// The avatar of the shown name (blank: "?") and the photo, if any.
void showBlockedAvatar(AvatarView* avatar, const QString& name, const std::optional<QString>& photoUrl)
{
    avatar->setPhoto(photoUrl.value_or(QString()));
    avatar->setInitial(personInitialOf(name));
    avatar->setAccessibleName(name.trimmed());
}

}  // namespace

// ---- BlockedUserTile ----

BlockedUserTile::BlockedUserTile(QString uid, QWidget* parent) : QWidget(parent), uid_(std::move(uid))
{
    namespace m = blockedUsersMetrics;
    setObjectName(QStringLiteral("blockedTile-") + uid_);
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(m::tilePaddingH, m::tilePaddingV, m::tilePaddingH, m::tilePaddingV);
    row->setSpacing(0);
    avatar_ = new AvatarView(blockedAvatarLook(), QAccessible::Graphic, this);
    row->addWidget(avatar_, 0, Qt::AlignVCenter);
    row->addSpacing(m::avatarGap);
    name_ = new StyledText(kBlockedNameLoading, [](const AppTheme& t) {
        return TextStyle{.size = m::nameSize, .weight = 600, .color = t.colors.textPrimary};
    }, this);
    name_->setMaxLines(1);
    name_->setObjectName(QStringLiteral("blockedName"));
    row->addWidget(name_, 1, Qt::AlignVCenter);
    row->addSpacing(m::buttonGap);
    unblock_ = new ActionButton(QString(), {}, [](const AppTheme& t) { return t.textButton; }, this);
    unblock_->setObjectName(QStringLiteral("unblock"));
    row->addWidget(unblock_, 0, Qt::AlignVCenter);
    // No record has been read yet, so the avatar starts with the initial of a blank name.
    showBlockedAvatar(avatar_, QString(), std::nullopt);

    // The unblock can remove this very row, so the callback that reports the busy state may run
    // after the tile is destroyed. It therefore checks this guarded pointer instead of capturing
    // the tile itself.
    const QPointer<BlockedUserTile> self(this);
    unblock_->setOnTap(once_.wrap(
        [this]() -> QCoro::Task<> {
            // Unblocking asks nothing; the row goes once the block document is gone.
            co_await whileAlive(this, toggleBlockUser(this, true, uid_));
        },
        [self] {
            if (self) self->setBusy(self->once_.busy());
        }));

    watchL10n(this, [this](const l10n::AppLocalizations& l) { unblock_->setLabel(l.unblockAction()); });
    // The background is painted by hand in paintEvent(), which reads the colours anew each time,
    // so a theme change needs only a repaint.
    watchTheme(this, [this](const AppTheme&) { update(); });
    // The button never takes more than its share of the window.
    Adaptive::watchViewWidth(this, [this](double width) {
        // Kept at 1 or more, so a window that has no width yet does not give the button a maximum
        // of zero.
        unblock_->setMaximumWidth(std::max(1, static_cast<int>(width * m::buttonWidthShare)));
    });
    // Comes last because showUser() writes to the name and avatar made above.
    providers::watch(this, userByIdProvider(uid_),
                     [this](const providers::AsyncValue<std::optional<AppUser>>& user) { showUser(user); });
}

BlockedUserTile::~BlockedUserTile() = default;

QString BlockedUserTile::shownName() const
{
    return name_->text();
}

void BlockedUserTile::setBusy(bool busy)
{
    busy_ = busy;
    // A disabled button takes no further taps while the unblock is running.
    unblock_->setEnabled(!busy);
}

// There are two levels of absence: a null pointer means that nothing has been read, while a value
// holding no user means that the record was read and does not exist. The first shows the ellipsis,
// the second the catalogue's text for a user who is gone. A record whose name is blank after
// trimming gets that text too, but keeps its photo.
void BlockedUserTile::showUser(const providers::AsyncValue<std::optional<AppUser>>& user)
{
    const std::optional<AppUser>* value = user.valueOrNull();
    QString name;
    std::optional<QString> photo;
    // Both levels are tested in this order, as the optional can be looked into only when the
    // pointer is set.
    if (value && *value) {
        name = (*value)->displayName.trimmed();
        photo = (*value)->photoUrl;
    }
    if (name.isEmpty()) {
        // Read and not there: the account is gone. Not read yet (or failed before any value): "…".
        name = value ? l10nOf(this)->blockedUserGone() : kBlockedNameLoading;
    }
    name_->setText(name);
    // The ellipsis is a placeholder and not a name, so the avatar is given a blank one and does
    // not take the ellipsis as its initial.
    showBlockedAvatar(avatar_, name == kBlockedNameLoading ? QString() : name, photo);
}

void BlockedUserTile::paintEvent(QPaintEvent*)
{
    namespace m = blockedUsersMetrics;
    const AppColors colors = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colors.border, 1));
    painter.setBrush(colors.surface);
    // A pen 1 wide is centred on the outline, so the rectangle is drawn in by half a pixel on each
    // side. On a tile 300 wide the outline runs from 0.5 to 299.5 and the border is neither
    // clipped nor blurred across two pixels.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m::tileRadius, m::tileRadius);
}

// ---- BlockedUsersScreen ----

BlockedUsersScreen::BlockedUsersScreen(QWidget* parent) : QWidget(parent)
{
    namespace m = blockedUsersMetrics;
    setObjectName(QStringLiteral("BlockedUsersScreen"));
    // The empty page and its layout must exist before the language watcher below, which fills that
    // layout. It is made without a parent and handed to the list page.
    empty_ = new QWidget;
    empty_->setObjectName(QStringLiteral("blockedEmpty"));
    new QVBoxLayout(empty_);
    // The content column: centred, at most 760 wide, at least 16 from the sides.
    page_ = ListPage::filling(this, {.name = QStringLiteral("blockedUsers"),
                                     .back = ListPage::Back::automatic,
                                     .spacing = {.maxContentWidth = m::maxContentWidth,
                                                 .top = m::listTop,
                                                 .bottom = m::listBottom,
                                                 .gap = m::tileGap},
                                     .emptyPage = empty_,
                                     .loaderSize = m::loaderSize,
                                     .fillsBackground = false});
    page_->pages()->errorPage()->setObjectName(QStringLiteral("blockedError"));

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        page_->setTitle(l.blockedUsersTitle());
        // The empty state takes its message when made: a new one per language.
        auto* slot = static_cast<QVBoxLayout*>(empty_->layout());
        // takeAt() passes the layout item to the caller but not the widget in it, so both have to
        // be disposed of. The widget goes through deleteLater(), which waits for the event loop
        // rather than destroying it in the middle of the language change.
        while (QLayoutItem* item = slot->takeAt(0)) {
            if (QWidget* old = item->widget()) old->deleteLater();
            delete item;
        }
        slot->addWidget(new VrexEmptyState(glyphIcon(Glyph::block), l.blockedUsersEmpty(), std::nullopt, {},
                                           VrexEmptyState::defaultPadding, empty_),
                        0, Qt::AlignCenter);
    });

    // Registered after the page is built, since showBlocked() works on page_ in each of its
    // branches.
    providers::watch(this, blockedUidsProvider,
                     [this](const providers::AsyncValue<QSet<QString>>& blocked) { showBlocked(blocked); });
}

// Chooses by what is known, in a fixed order: a value first, then an error, then loading. Because
// the value is asked for first, a reload or failure that still carries the last set leaves the
// rows on screen, and the error page appears only when no set is available.
void BlockedUsersScreen::showBlocked(const providers::AsyncValue<QSet<QString>>& blocked)
{
    if (const QSet<QString>* uids = blocked.valueOrNull()) {
        // A later error keeps the last list in use.
        showList(*uids);
        return;
    }
    if (blocked.hasError()) {
        // Nothing could be read: say so rather than claim nobody is blocked.
        shown_ = Shown::error;
        page_->showError(blocked.error(), [this] { retry(); });
        return;
    }
    shown_ = Shown::loading;
    page_->showLoading();
}

void BlockedUsersScreen::showList(const QSet<QString>& uids)
{
    // Rows keep their place by uid; the order is the blocks' document order (their ids).
    QStringList ordered(uids.begin(), uids.end());
    // An empty uid names no user, so it gets no tile.
    ordered.removeAll(QString());
    // A QSet has no dependable order, and without sorting the rows could change places from one
    // update to the next.
    std::sort(ordered.begin(), ordered.end());
    // The make function refers to the local list, so it is valid only during this call. It builds
    // a tile from the uid at the given index, under the column that holds the rows.
    page_->setRows(ordered, {.make = [this, &ordered](int index) -> QWidget* {
        return new BlockedUserTile(ordered.at(index), page_->rowsColumn());
    }});
    // Decided from the filtered list, so a set holding nothing but an empty uid counts as empty.
    shown_ = ordered.isEmpty() ? Shown::empty : Shown::list;
    page_->showRowsOrEmpty();
}

// Discards the provider's result so that it is read again, and shows the loader in place of the
// error. The new outcome is not awaited here; it arrives through the watch set up in the
// constructor.
void BlockedUsersScreen::retry()
{
    try {
        providers::containerOf(this).invalidate(blockedUidsProvider);
    } catch (...) {
        // Without a session there is nothing to read again.
    }
    shown_ = Shown::loading;
    page_->showLoading();
}

// Copies the pointers into a new list. The tiles stay with the page, and a later change of the
// blocked set can remove them, so the list should not be kept.
QList<BlockedUserTile*> BlockedUsersScreen::tiles() const
{
    const std::vector<BlockedUserTile*> rows = page_->rowsAs<BlockedUserTile>();
    return QList<BlockedUserTile*>(rows.begin(), rows.end());
}

// Searches the rows now on the page, and gives null for a uid without one.
BlockedUserTile* BlockedUsersScreen::tile(const QString& uid) const
{
    for (BlockedUserTile* row : page_->rowsAs<BlockedUserTile>()) {
        if (row->uid() == uid) return row;
    }
    return nullptr;
}

QWidget* makeBlockedUsersScreen(const router::RouteState&)
{
    // Made without a parent, so the caller has to take ownership. Nothing is read from the route
    // state.
    return new BlockedUsersScreen;
}

}  // namespace vrex
