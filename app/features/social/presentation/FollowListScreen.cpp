/*
 * Fills a page with the people on one side of a follow relation, and draws the row for each of
 * them. The screen watches the id list and the content shield together, drops hidden and repeated
 * ids, and hands the rest to the list page, which keeps rows by id. Each row watches its own user
 * record, moves between loading, shown and absent, and reports a change through stateChanged. The
 * screen answers by working out the dividers again and choosing between list and empty, so the
 * empty state depends on the rows' records as well as on the ids.
 */
#include "features/social/presentation/FollowListScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/social/follows/FollowButton.h"
#include "core/social/follows/FollowProviders.h"
#include "core/social/follows/OnlineDot.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/support/SupportTiers.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/badges/SupportTierBadge.h"
#include "core/widgets/layout/ClickableUserAvatar.h"
#include "core/widgets/layout/ListPage.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Location.h"
#include "platform/router/RouteState.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QSet>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace vrex {

namespace {

// A grey circle where the avatar will be, while the person's record loads.
class FollowRowPlaceholderCircle final : public QWidget {
public:
    explicit FollowRowPlaceholderCircle(QWidget* parent) : QWidget(parent)
    {
        // Twice the radius of 20 gives a fixed 40 px square, so the layout cannot stretch the
        // circle into an ellipse.
        const int side = static_cast<int>(2 * followRowMetrics::placeholderRadius);
        setFixedSize(side, side);
        // The colour is read while painting, so a repaint is all a theme change needs.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colorsOf(this).border);
        painter.drawEllipse(QRectF(rect()));
    }
};

// Hands back a function instead of a finished style, so the colour is taken from whichever theme
// is current. The loading dots and the real name share it and therefore look alike.
StyledText::StyleOf followRowNameStyle()
{
    return [](const AppTheme& t) {
        return TextStyle{.size = followRowMetrics::nameSize,
                         .weight = followRowMetrics::nameWeight,
                         .color = t.colors.textPrimary};
    };
}

// The ids in their order, each once (a malformed document could name a person twice).
QStringList followListUniqueIds(const QStringList& ids)
{
    // The set answers "seen before?" while the list keeps the order of first appearance: a, b, a
    // becomes a, b.
    QStringList unique;
    QSet<QString> seen;
    for (const QString& id : ids) {
        if (seen.contains(id)) continue;
        seen.insert(id);
        unique.append(id);
    }
    return unique;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// FollowUserTile

FollowUserTile::FollowUserTile(QString uid, QWidget* parent)
    : AccessibleTapTarget(QAccessible::Button, parent), uid_(std::move(uid))
{
    namespace m = followRowMetrics;
    setObjectName(QStringLiteral("followUserTile"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setRingRadius(0);
    // A stacked layout ignores its margins: the padding belongs to the box around it.
    padding_ = new QVBoxLayout(this);
    padding_->setContentsMargins(m::horizontalPadding, m::verticalPadding, m::horizontalPadding, m::verticalPadding);
    auto* pages = new QWidget(this);
    padding_->addWidget(pages);
    stack_ = new QStackedLayout(pages);

    placeholder_ = new QWidget(pages);
    auto* placeholderRow = new QHBoxLayout(placeholder_);
    placeholderRow->setContentsMargins(0, 0, 0, 0);
    placeholderRow->setSpacing(m::avatarGap);
    placeholderRow->addWidget(new FollowRowPlaceholderCircle(placeholder_));
    auto* dots = new StyledText(QStringLiteral("..."), followRowNameStyle(), placeholder_);
    placeholderRow->addWidget(dots, 1, Qt::AlignVCenter);
    stack_->addWidget(placeholder_);

    content_ = new QWidget(pages);
    auto* row = new QHBoxLayout(content_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    avatar_ = new ClickableUserAvatar(uid_, m::avatarRadius, content_);
    row->addWidget(avatar_, 0, Qt::AlignVCenter);
    row->addSpacing(m::avatarGap);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m::subtitleGap);
    nameRow_ = new QWidget(content_);
    auto* nameLine = new QHBoxLayout(nameRow_);
    nameLine->setContentsMargins(0, 0, 0, 0);
    nameLine->setSpacing(0);
    name_ = new StyledText(QString(), followRowNameStyle(), nameRow_);
    name_->setObjectName(QStringLiteral("followRowName"));
    name_->setMaxLines(1);
    name_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    nameLine->addWidget(name_, 0, Qt::AlignVCenter);
    // The dot's widget has room for its shadow on each side; the gap counts it in.
    nameLine->addSpacing(m::dotGap - onlineDotMetrics::shadowRoom);
    dot_ = new OnlineDot(false, nameRow_);
    nameLine->addWidget(dot_, 0, Qt::AlignVCenter);
    // Takes the spare width, so the dot stays right behind a short name instead of drifting
    // towards the follow button.
    nameLine->addStretch(1);
    column->addWidget(nameRow_);
    // The colour depends on onlineText_ at the moment the style is evaluated, so that flag has to
    // be set before the style is applied again.
    subtitle_ = new StyledText(QString(), [this](const AppTheme& t) {
        return TextStyle{.size = followRowMetrics::subtitleSize,
                         .color = onlineText_ ? followRowMetrics::onlineText : t.colors.textMuted};
    }, content_);
    subtitle_->setObjectName(QStringLiteral("followRowSubtitle"));
    subtitle_->setMaxLines(1);
    column->addWidget(subtitle_);
    row->addLayout(column, 1);
    row->addSpacing(m::buttonGap);
    button_ = new FollowButton(uid_, true, content_);
    row->addWidget(button_, 0, Qt::AlignVCenter);
    stack_->addWidget(content_);
    // The placeholder stays in front until showRecord() has filled the content page.
    stack_->setCurrentWidget(placeholder_);

    watchTheme(this, [this](const AppTheme&) { update(); });
    setOnTap(TapGuard::wrap([this] {
        // Where no router is found for the row, a tap does nothing.
        router::Router* router = router::Router::maybeOf(this);
        if (!router) return;
        // The id goes in as one path segment, so no character of it can lead elsewhere.
        router->push(QStringLiteral("/users/") + router::encodePathSegment(uid_));
    }));
    // A blank id never reaches the user provider. The stateChanged sent from here comes before the
    // screen can connect to it; showList() makes up for that by calling updateDividers() once the
    // rows exist.
    if (uid_.trimmed().isEmpty()) {
        showAbsent();
        return;
    }
    providers::watch(
        this, userByIdProvider(uid_),
        [this](const providers::AsyncValue<std::optional<AppUser>>& user) {
            // A record that cannot be read is treated like one that does not exist: both end in
            // showAbsent().
            user.when([this](const std::optional<AppUser>& record) { showRecord(record); },
                      [this](std::exception_ptr) { showAbsent(); },
                      [this] {
                          // A new row is already in this state with the placeholder in front, so
                          // nothing is sent. The rest matters when a shown or absent row goes back
                          // to loading: it becomes visible again and the screen has to count it.
                          if (state_ == State::loading) return;
                          state_ = State::loading;
                          stack_->setCurrentWidget(placeholder_);
                          setVisible(true);
                          Q_EMIT stateChanged();
                      });
        },
        [this](std::exception_ptr) { showAbsent(); });
}

FollowUserTile::~FollowUserTile() = default;

void FollowUserTile::setDividerAbove(bool divider)
{
    if (dividerAbove_ == divider) return;
    dividerAbove_ = divider;
    namespace m = followRowMetrics;
    // The row grows by the divider's height instead of giving up padding: the top margin goes from
    // 10 to 11, and paintEvent() draws the line in the extra pixel at the top.
    const int top = m::verticalPadding + (divider ? followListMetrics::dividerWidth : 0);
    padding_->setContentsMargins(m::horizontalPadding, top, m::horizontalPadding, m::verticalPadding);
    update();
}

QColor FollowUserTile::subtitleColour() const
{
    return subtitle_->style().color;
}

// Stops the presence timer and drops the record first, so no later presence check works on a
// person who is gone. The hidden widget gives up its place in the list. The signal comes last, and
// only on a real change, because the screen reads state() when it receives it.
void FollowUserTile::showAbsent()
{
    presenceExpiry_.cancel();
    user_.reset();
    const bool changed = state_ != State::absent;
    state_ = State::absent;
    setVisible(false);
    if (changed) Q_EMIT stateChanged();
}

void FollowUserTile::showRecord(const std::optional<AppUser>& user)
{
    if (!user) {
        showAbsent();
        return;
    }
    // Compared before state_ is overwritten. A fresh record for a row that is already shown
    // updates its texts without making the screen go through the dividers again.
    const bool changed = state_ != State::shown;
    user_ = user;
    state_ = State::shown;
    name_->setText(user->displayName);
    setAccessibleName(user->displayName);

    const SupportTier* tier = supportTierForUser(user->supportTierCents, user->supportTierId);
    auto* line = static_cast<QHBoxLayout*>(nameRow_->layout());
    // Tiers are compared by address, not by content: the badge stays only while it refers to the
    // very object the lookup has just returned. A changed tier removes the old badge here and gets
    // a new one below.
    if (badge_ && (!tier || &badge_->tier() != tier)) {
        // The badge and the gap before it go together.
        delete badge_;
        badge_ = nullptr;
        // Deleting the badge widget has already taken its own item out of the layout, so index 1
        // is now the gap that stood before it. takeAt() passes ownership of that item to the
        // caller, hence the delete.
        delete line->takeAt(1);
    }
    // Without a badge the line is name, dot gap, dot, stretch. Inserting at 1 and 2 turns it into
    // name, badge gap, badge, dot gap, dot, stretch. These indexes, and the one used for removal,
    // rely on the name being the first item.
    if (tier && !badge_) {
        badge_ = new SupportTierBadge(*tier, followRowMetrics::badgeSize, nameRow_);
        line->insertSpacing(1, followRowMetrics::badgeGap);
        line->insertWidget(2, badge_, 0, Qt::AlignVCenter);
    }
    showPresence();
    stack_->setCurrentWidget(content_);
    setVisible(true);
    if (changed) Q_EMIT stateChanged();
}

// Runs for each new record and again from its own timer. Cancelling first means that at most one
// check is pending, whichever way it was called.
void FollowUserTile::showPresence()
{
    using namespace std::chrono;
    presenceExpiry_.cancel();
    if (!user_) return;
    const QDateTime now = clock::Clock::current().now();
    const bool online = user_->currentlyOnline(now);
    dot_->setOnline(online);
    const std::optional<QString>& bio = user_->bio;
    const auto l = catalogueOrFallback(this);
    // A bio of nothing but spaces counts as none. With a real bio the subtitle stays muted even
    // for someone online, and only the dot tells their presence.
    if (bio && !bio->trimmed().isEmpty()) {
        onlineText_ = false;
        subtitle_->setText(censorFor(this, *bio));
    } else {
        onlineText_ = online;
        subtitle_->setText(online ? l->presenceOnline() : l->presenceOffline());
    }
    // Comes after onlineText_ has its new value, so the label's colour matches the text just set.
    subtitle_->setStyleOf([this](const AppTheme& t) {
        return TextStyle{.size = followRowMetrics::subtitleSize,
                         .color = onlineText_ ? followRowMetrics::onlineText : t.colors.textMuted};
    });
    // Nobody tells when a person stops being seen: look again when the last sighting grows too old.
    if (online && user_->lastSeenAt) {
        // Someone last seen 50 s ago has 70,000 ms left, so the check runs after 70,001 ms, when
        // the sighting is just past 120 s old. A negative remainder is raised to 0, which makes
        // the shortest delay 1 ms.
        const qint64 left = now.msecsTo(user_->lastSeenAt->addSecs(120));
        presenceExpiry_ = clock::Clock::current().singleShot(milliseconds(std::max<qint64>(left, 0) + 1),
                                                             [this] { showPresence(); });
    }
}

void FollowUserTile::paintEvent(QPaintEvent* event)
{
    AccessibleTapTarget::paintEvent(event);
    QPainter painter(this);
    const AppColors colours = colorsOf(this);
    // The tint goes over the base class's painting. A pressed row gets the stronger 0.08 even
    // while hovered, and a row that is still loading gets none.
    if (state_ == State::shown && (isPressed() || isHovered()))
        painter.fillRect(rect(), withOpacity(colours.textPrimary, isPressed() ? 0.08 : 0.04));
    if (!dividerAbove_) return;
    namespace m = followListMetrics;
    // In a row 400 px wide the line starts at 72 and is 400 - 72 - 16 = 312 px long. Below 88 px
    // the length would turn negative, so it is held at 0.
    painter.fillRect(QRect(m::dividerStart, 0, std::max(0, width() - m::dividerStart - m::dividerEnd), m::dividerWidth),
                     colours.border);
}

// ---------------------------------------------------------------------------------------------
// FollowListScreen

FollowListScreen::FollowListScreen(QString userId, FollowListMode mode, QWidget* parent)
    : QWidget(parent), userId_(std::move(userId)), mode_(mode)
{
    namespace m = followListMetrics;
    setObjectName(QStringLiteral("followListScreen"));
    // Made before the two watchers below, since their callbacks use page_.
    page_ = ListPage::filling(this, {.name = QStringLiteral("followList"),
                          .spacing = {.sideInset = m::sideInset, .top = m::listPadding, .bottom = m::listPadding},
                          .empty = ListMessageLook{.textSize = m::emptyTextSize, .padding = m::emptyPadding},
                          .loaderSize = m::loaderSize});

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        page_->setTitle(mode_ == FollowListMode::following ? l.following() : l.followers());
        page_->setEmptyText(mode_ == FollowListMode::following ? l.noFollowingEmpty() : l.noFollowersEmpty());
    });

    // Both values are watched before branching, so a change in the shield filters the list again
    // even when the ids stay the same. The consumer is a child of the screen and goes with it.
    new providers::Consumer(this, [this](providers::WidgetRef& ref) {
        const providers::AsyncValue<QStringList> ids = ref.watch(
            mode_ == FollowListMode::following ? followingIdsProvider(userId_) : followerIdsProvider(userId_));
        const ContentShield shield = ref.watch(contentShieldProvider);
        ids.when(
            [this, &shield](const QStringList& list) {
                QStringList shown;
                for (const QString& id : list) {
                    if (!shield.hidesUser(id)) shown.append(id);
                }
                showList(followListUniqueIds(shown));
            },
            [this](std::exception_ptr error) { showError(error); }, [this] { showLoading(); });
    });
}

FollowListScreen::~FollowListScreen() = default;

QList<FollowUserTile*> FollowListScreen::tiles() const
{
    return tiles_;
}

StyledText* FollowListScreen::emptyText() const { return page_->emptyText(); }
FrostedAppBar* FollowListScreen::appBar() const { return page_->appBar(); }
QWidget* FollowListScreen::backButton() const { return page_->backButton(); }

void FollowListScreen::showLoading()
{
    // Cleared so that a row changing state behind the loader can still move dividers, but cannot
    // make updateDividers() bring the list or the empty text back.
    listShown_ = false;
    state_ = State::loading;
    page_->showLoading();
}

// Leaves listShown_ set: when a person's record turns up later, updateDividers() can switch from
// the empty text back to the list.
void FollowListScreen::showEmpty()
{
    state_ = State::empty;
    page_->showEmpty();
}

void FollowListScreen::showError(std::exception_ptr error)
{
    listShown_ = false;
    state_ = State::error;
    page_->showError(error, [this] { retry(); });
}

// Invalidates only the provider this screen's mode watches. The consumer set up in the constructor
// then receives the new states, so nothing is shown from here.
void FollowListScreen::retry()
{
    providers::ProviderContainer& container = providers::containerOf(this);
    if (mode_ == FollowListMode::following) {
        container.invalidate(followingIdsProvider(userId_));
    } else {
        container.invalidate(followerIdsProvider(userId_));
    }
}

void FollowListScreen::showList(const QStringList& ids)
{
    // Rows of people still listed stay as they are (their follow buttons keep their state); the
    // others go, new ones come.
    page_->setRows(ids, {.make = [this, &ids](int index) -> QWidget* {
        auto* tile = new FollowUserTile(ids.at(index), page_->rowsColumn());
        connect(tile, &FollowUserTile::stateChanged, this, [this] { updateDividers(); });
        return tile;
    }});
    const std::vector<FollowUserTile*> rows = page_->rowsAs<FollowUserTile>();
    tiles_ = QList<FollowUserTile*>(rows.cbegin(), rows.cend());
    // Has to be set before the call below, which otherwise returns before choosing between list
    // and empty.
    listShown_ = true;
    updateDividers();
}

// Gives a divider to each present row except the first. For absent, shown, loading, shown the
// result is no, no, yes, yes: a loading row counts as present because its placeholder takes room.
// If first is still true at the end, no row was present, which also covers a list without ids.
void FollowListScreen::updateDividers()
{
    bool first = true;
    for (FollowUserTile* tile : std::as_const(tiles_)) {
        if (tile->state() == FollowUserTile::State::absent) {
            tile->setDividerAbove(false);
            continue;
        }
        tile->setDividerAbove(!first);
        first = false;
    }
    if (!listShown_) return;
    // People without a record take no room: when nobody else is left, the list is empty.
    if (first) {
        showEmpty();
    } else {
        state_ = State::list;
        page_->showContent();
    }
}

QWidget* makeFollowListScreen(const router::RouteState& state)
{
    // The mode is derived from the path: the route's full path when it has one, else the path
    // itself.
    const QString pattern = state.fullPath.isEmpty() ? state.path() : state.fullPath;
    return new FollowListScreen(state.param(QStringLiteral("userId")), followListModeOfPath(pattern));
}

}  // namespace vrex
