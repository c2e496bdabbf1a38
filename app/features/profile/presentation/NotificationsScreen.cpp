#include "features/profile/presentation/NotificationsScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/navigation/NavExtensions.h"
#include "core/profile/NotificationProviders.h"
#include "core/profile/NotificationsRead.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/AsyncPageStack.h"
#include "core/widgets/EmptyState.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/layout/Adaptive.h"
#include "features/profile/presentation/NotificationTile.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Router.h"
#include "platform/scopes/PostFrame.h"

#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vrex {

NotificationsScreen::NotificationsScreen(QWidget* parent) : QWidget(parent)
{
    namespace m = notificationsScreenMetrics;
    setObjectName(QStringLiteral("notificationsScreen"));
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* arrow = new IconView(glyphIcon(Glyph::arrowBack), m::backIconSize,
                               [](const AppTheme& t) { return t.appBar.foreground; });
    back_ = new HitArea(arrow, [this] { SafeNavigation::popOrGo(this); }, QString(), FrostedAppBar::leadingSize);
    back_->setObjectName(QStringLiteral("notificationsBack"));
    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    title_->setMaxLines(1);
    infoSlot_ = new QWidget;
    infoSlot_->setAttribute(Qt::WA_TranslucentBackground);
    auto* infoLayout = new QHBoxLayout(infoSlot_);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    auto* tune = new IconView(glyphIcon(Glyph::tune), m::actionIconSize, [](const AppTheme& t) { return t.appBar.foreground; });
    settings_ = new HitArea(tune, TapGuard::wrap([this] { openSettings(); }), QString(), FrostedAppBar::leadingSize);
    settings_->setObjectName(QStringLiteral("notificationsSettings"));
    bar_ = new FrostedAppBar({.titleWidget = title_, .actions = {infoSlot_, settings_}, .leading = back_}, this);
    outer->addWidget(bar_);

    errorPage_ = new QWidget;
    auto* errorLayout = new QVBoxLayout(errorPage_);
    error_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = notificationsScreenMetrics::errorTextSize, .color = t.colors.textSecondary};
    }, errorPage_);
    error_->setObjectName(QStringLiteral("notificationsError"));
    error_->setAlignment(Qt::AlignHCenter);
    errorLayout->addStretch(1);
    errorLayout->addWidget(error_);
    errorLayout->addStretch(1);

    emptyPage_ = new QWidget;
    emptyPage_->setObjectName(QStringLiteral("notificationsEmpty"));
    new QVBoxLayout(emptyPage_);

    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("notificationsScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listColumn_ = new QWidget;
    auto* columnLayout = new QVBoxLayout(listColumn_);
    columnLayout->setContentsMargins(0, m::listPadding, 0, m::listPadding);
    columnLayout->setSpacing(0);
    rows_ = new QVBoxLayout;
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    columnLayout->addLayout(rows_);
    columnLayout->addStretch(1);
    scroll_->setWidget(listColumn_);
    // setWidget turns the fill back on: the page's background shows through the list.
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    listColumn_->setAutoFillBackground(false);
    pages_ = new AsyncPageStack(
        {.content = scroll_, .empty = emptyPage_, .error = errorPage_, .loaderSize = m::loaderSize}, this);
    outer->addWidget(pages_, 1);

    usePageBackground(this);
    Adaptive::watchViewWidth(this, [this](double) { updateMargins(); });
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.notifications());
        back_->setToolTip(l.commonBack());
        back_->setAccessibleName(l.commonBack());
        settings_->setToolTip(l.notifSettingsTitle());
        settings_->setAccessibleName(l.notifSettingsTitle());
        error_->setText(l.errorGeneric());
        // The explanation and the empty state take their texts when made: new ones per language.
        while (QLayoutItem* item = infoSlot_->layout()->takeAt(0)) {
            if (QWidget* old = item->widget()) old->deleteLater();
            delete item;
        }
        infoSlot_->layout()->addWidget(new InfoDot(l.notifInAppOnly(), l.notifications(), infoSlot_));
        rebuildEmptyState();
    });

    providers::watch(
        this, userNotificationsProvider,
        [this](const providers::AsyncValue<std::vector<AppNotificationItem>>& items) {
            if (const auto* list = items.valueOrNull()) {
                showItems(*list);
            } else if (items.hasError()) {
                state_ = State::error;
                pages_->showErrorPage();
            } else {
                state_ = State::loading;
                pages_->showLoading();
            }
        },
        [this](std::exception_ptr) {
            state_ = State::error;
            pages_->showErrorPage();
        });
}

NotificationsScreen::~NotificationsScreen() = default;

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

void NotificationsScreen::showItems(const std::vector<AppNotificationItem>& items)
{
    // Rows of items still listed stay (and keep the focus); the others go, new ones come.
    QHash<QString, NotificationTile*> byId;
    for (NotificationTile* tile : tiles_) byId.insert(tile->item().id, tile);
    std::vector<NotificationTile*> tiles;
    for (const AppNotificationItem& item : items) {
        NotificationTile* tile = byId.take(item.id);
        if (tile) {
            tile->setItem(item);
        } else {
            tile = new NotificationTile(item, listColumn_);
        }
        tiles.push_back(tile);
    }
    for (NotificationTile* gone : std::as_const(byId)) delete gone;
    tiles_ = std::move(tiles);
    for (int index = 0; index < static_cast<int>(tiles_.size()); ++index) {
        rows_->removeWidget(tiles_[index]);
        rows_->insertWidget(index, tiles_[index]);
        tiles_[index]->setDividerAbove(index > 0);
    }
    for (size_t i = 1; i < tiles_.size(); ++i) QWidget::setTabOrder(tiles_[i - 1], tiles_[i]);
    state_ = tiles_.empty() ? State::empty : State::list;
    if (tiles_.empty()) {
        pages_->showEmpty();
    } else {
        pages_->showContent();
    }
    markFirstListRead(items);
}

void NotificationsScreen::markFirstListRead(const std::vector<AppNotificationItem>& items)
{
    if (marked_) return;
    const std::optional<AppUser> user = providers::read(this, currentUserProvider);
    if (!user || user->uid.isEmpty()) return;
    marked_ = true;
    QStringList unread;
    for (const AppNotificationItem& item : items) {
        if (!item.read) unread.append(item.id);
    }
    if (unread.isEmpty()) return;
    // Not awaited: a failure goes to the handler of uncaught errors, and the items stay unread
    // until the page is opened again.
    scopes::afterNextFrame(this, [uid = user->uid, unread] { runUnawaited(markNotificationsRead(uid, unread)); });
}

void NotificationsScreen::openSettings()
{
    if (router::Router* router = router::Router::maybeOf(this)) router->push(QStringLiteral("/notification-settings"));
}

void NotificationsScreen::updateMargins()
{
    const int side = std::max(0, static_cast<int>(contentSidePadding(this)) - notificationsScreenMetrics::sideInset);
    QMargins margins = listColumn_->layout()->contentsMargins();
    margins.setLeft(side);
    margins.setRight(side);
    listColumn_->layout()->setContentsMargins(margins);
}

void NotificationsScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateMargins();
}

QWidget* makeNotificationsScreen(const router::RouteState&)
{
    return new NotificationsScreen;
}

}  // namespace vrex
