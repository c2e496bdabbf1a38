/*
 * Turns the live notification list into one of four page states and keeps the rows in step with
 * it. The provider watch in the constructor is the only source of items: a list goes through
 * showItems(), which updates the rows, sets the state and then calls markFirstListRead(). Errors
 * and loading only switch what the list page shows. A second watch, on the language, renews the
 * labels and remakes the widgets that cannot change their texts. Both watches write to page_, so
 * they are set up after it.
 */
#include "features/profile/presentation/NotificationsScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/profile/NotificationProviders.h"
#include "core/profile/NotificationsRead.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/EmptyState.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/layout/ListPage.h"
#include "features/profile/presentation/NotificationTile.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Router.h"
#include "platform/scopes/PostFrame.h"

#include <QPointer>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vrex {

NotificationsScreen::NotificationsScreen(QWidget* parent) : QWidget(parent)
{
    namespace m = notificationsScreenMetrics;
    setObjectName(QStringLiteral("notificationsScreen"));
    // A lasting holder in the bar: the explanation dot inside is replaced per language while the
    // holder keeps its place among the actions.
    infoSlot_ = new QWidget;
    infoSlot_->setAttribute(Qt::WA_TranslucentBackground);
    auto* infoLayout = new QHBoxLayout(infoSlot_);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    auto* tune = new IconView(glyphIcon(Glyph::tune), m::actionIconSize, [](const AppTheme& t) { return t.appBar.foreground; });
    settings_ = new HitArea(tune, TapGuard::wrap([this] { openSettings(); }), QString(), FrostedAppBar::leadingSize);
    settings_->setObjectName(QStringLiteral("notificationsSettings"));

    emptyPage_ = new QWidget;
    emptyPage_->setObjectName(QStringLiteral("notificationsEmpty"));
    // Installs itself on emptyPage_; rebuildEmptyState() fetches it again through layout() and
    // relies on it being a QVBoxLayout.
    new QVBoxLayout(emptyPage_);

    page_ = ListPage::filling(this, {.name = QStringLiteral("notifications"),
                          .actions = {infoSlot_, settings_},
                          .spacing = {.sideInset = m::sideInset, .top = m::listPadding, .bottom = m::listPadding},
                          .emptyPage = emptyPage_,
                          .errorMessage = ListMessageLook{.textSize = m::errorTextSize},
                          .loaderSize = m::loaderSize});

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        page_->setTitle(l.notifications());
        settings_->setToolTip(l.notifSettingsTitle());
        settings_->setAccessibleName(l.notifSettingsTitle());
        page_->setErrorText(l.errorGeneric());
        // The explanation and the empty state take their texts when made: new ones per language.
        while (QLayoutItem* item = infoSlot_->layout()->takeAt(0)) {
            // Taking an item out of a layout leaves its widget alive with its parent, so the
            // widget and the layout item each have to be deleted.
            if (QWidget* old = item->widget()) old->deleteLater();
            delete item;
        }
        infoSlot_->layout()->addWidget(new InfoDot(l.notifInAppOnly(), l.notifications(), infoSlot_));
        rebuildEmptyState();
    });

    providers::watch(
        this, userNotificationsProvider,
        [this](const providers::AsyncValue<std::vector<AppNotificationItem>>& items) {
            // The value is asked first: as long as there is a list it is shown, even if hasError()
            // is true as well.
            if (const auto* list = items.valueOrNull()) {
                showItems(*list);
            } else if (items.hasError()) {
                state_ = State::error;
                page_->showErrorPage();
            } else {
                state_ = State::loading;
                page_->showLoading();
            }
        },
        [this](std::exception_ptr) {
            // An exception handed over by the watch ends on the same page as an error value.
            state_ = State::error;
            page_->showErrorPage();
        });
}

NotificationsScreen::~NotificationsScreen() = default;

// Empties the slot and makes the empty state anew in the current language. It runs from the
// language watch whether or not the empty page is showing, so the page is ready when a list turns
// out empty.
void NotificationsScreen::rebuildEmptyState()
{
    const auto l = l10nOf(this);
    QLayout* slot = emptyPage_->layout();
    while (QLayoutItem* item = slot->takeAt(0)) {
        if (QWidget* old = item->widget()) old->deleteLater();
        delete item;
    }
    auto* empty = new VrexEmptyState(glyphIcon(Glyph::notificationsNone), l->notificationsEmpty(), l->notifSettingsOpen(),
                                     TapGuard::wrap([this] { openSettings(); }), VrexEmptyState::defaultPadding, emptyPage_);
    static_cast<QVBoxLayout*>(slot)->addWidget(empty, 0, Qt::AlignCenter);
}

FrostedAppBar* NotificationsScreen::appBar() const
{
    return page_->appBar();
}

StyledText* NotificationsScreen::errorText() const
{
    return page_->errorText();
}

// Matches rows to items by id. The callbacks hold the list by reference and are valid only during
// this call. An item whose id already has a row is passed on through setItem(), which does nothing
// if it is unchanged.
void NotificationsScreen::showItems(const std::vector<AppNotificationItem>& items)
{
    // Rows of items still listed stay (and keep the focus); the others go, new ones come.
    QStringList ids;
    for (const AppNotificationItem& item : items) ids.append(item.id);
    page_->setRows(ids, {.make = [this, &items](int index) -> QWidget* {
                             return new NotificationTile(items[std::size_t(index)], page_->rowsColumn());
                         },
                         .refresh = [&items](QWidget* row, int index) {
                             static_cast<NotificationTile*>(row)->setItem(items[std::size_t(index)]);
                         },
                         .placed = [](QWidget* row, int index) {
                             // The line belongs to the position and not to the item: of three rows
                             // the second and third have one, and a row placed first loses it.
                             static_cast<NotificationTile*>(row)->setDividerAbove(index > 0);
                         }});
    // Taken again after each update, since the old pointers may belong to rows that are gone.
    tiles_ = page_->rowsAs<NotificationTile>();
    state_ = tiles_.empty() ? State::empty : State::list;
    page_->showRowsOrEmpty();
    markFirstListRead(items);
}

// Runs with every list but gets past the user check only once. Without a signed-in user marked_
// stays false, so a later list can still be the one that counts.
void NotificationsScreen::markFirstListRead(const std::vector<AppNotificationItem>& items)
{
    if (marked_) return;
    const std::optional<AppUser> user = providers::read(this, currentUserProvider);
    if (!user || user->uid.isEmpty()) return;
    // Set before looking for unread items: a first list with none uses up the one time too, and
    // notifications that arrive while the page is open are not marked from here.
    marked_ = true;
    QStringList unread;
    for (const AppNotificationItem& item : items) {
        if (!item.read) unread.append(item.id);
    }
    if (unread.isEmpty()) return;
    // Not awaited: a failure goes to the handler of uncaught errors, and the items stay unread
    // until the page is opened again.
    // The frame is the list page's: the screen itself lies wholly under it and is not painted.
    scopes::afterNextFrame(page_, [uid = user->uid, unread] { runUnawaited(markNotificationsRead(uid, unread)); });
}

void NotificationsScreen::openSettings()
{
    // Without a router around the page the tap does nothing.
    if (router::Router* router = router::Router::maybeOf(this)) router->push(QStringLiteral("/notification-settings"));
}

// The route carries nothing this page needs. The screen is made without a parent, so the caller
// has to take it over.
QWidget* makeNotificationsScreen(const router::RouteState&)
{
    return new NotificationsScreen;
}

}  // namespace vrex
