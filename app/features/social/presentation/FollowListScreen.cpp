#include "features/social/presentation/FollowListScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/navigation/NavExtensions.h"
#include "core/social/follows/FollowButton.h"
#include "core/social/follows/FollowProviders.h"
#include "core/social/follows/OnlineDot.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/support/SupportTiers.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/AsyncPageStack.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/badges/SupportTierBadge.h"
#include "core/widgets/layout/Adaptive.h"
#include "core/widgets/layout/ClickableUserAvatar.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Location.h"
#include "platform/router/RouteState.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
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
        const int side = static_cast<int>(2 * followRowMetrics::placeholderRadius);
        setFixedSize(side, side);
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
    nameLine->addStretch(1);
    column->addWidget(nameRow_);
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
    stack_->setCurrentWidget(placeholder_);

    watchTheme(this, [this](const AppTheme&) { update(); });
    setOnTap(TapGuard::wrap([this] {
        router::Router* router = router::Router::maybeOf(this);
        if (!router) return;
        // The id goes in as one path segment, so no character of it can lead elsewhere.
        router->push(QStringLiteral("/users/") + router::encodePathSegment(uid_));
    }));
    if (uid_.trimmed().isEmpty()) {
        showAbsent();
        return;
    }
    providers::watch(
        this, userByIdProvider(uid_),
        [this](const providers::AsyncValue<std::optional<AppUser>>& user) {
            user.when([this](const std::optional<AppUser>& record) { showRecord(record); },
                      [this](std::exception_ptr) { showAbsent(); },
                      [this] {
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
    const int top = m::verticalPadding + (divider ? followListMetrics::dividerWidth : 0);
    padding_->setContentsMargins(m::horizontalPadding, top, m::horizontalPadding, m::verticalPadding);
    update();
}

QColor FollowUserTile::subtitleColour() const
{
    return subtitle_->style().color;
}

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
    const bool changed = state_ != State::shown;
    user_ = user;
    state_ = State::shown;
    name_->setText(user->displayName);
    setAccessibleName(user->displayName);

    const SupportTier* tier = supportTierForUser(user->supportTierCents, user->supportTierId);
    auto* line = static_cast<QHBoxLayout*>(nameRow_->layout());
    if (badge_ && (!tier || &badge_->tier() != tier)) {
        // The badge and the gap before it go together.
        delete badge_;
        badge_ = nullptr;
        delete line->takeAt(1);
    }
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
    if (bio && !bio->trimmed().isEmpty()) {
        onlineText_ = false;
        subtitle_->setText(censorFor(this, *bio));
    } else {
        onlineText_ = online;
        subtitle_->setText(online ? l->presenceOnline() : l->presenceOffline());
    }
    subtitle_->setStyleOf([this](const AppTheme& t) {
        return TextStyle{.size = followRowMetrics::subtitleSize,
                         .color = onlineText_ ? followRowMetrics::onlineText : t.colors.textMuted};
    });
    // Nobody tells when a person stops being seen: look again when the last sighting grows too old.
    if (online && user_->lastSeenAt) {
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
    if (state_ == State::shown && (isPressed() || isHovered()))
        painter.fillRect(rect(), withOpacity(colours.textPrimary, isPressed() ? 0.08 : 0.04));
    if (!dividerAbove_) return;
    namespace m = followListMetrics;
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
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* arrow = new IconView(glyphIcon(Glyph::arrowBack), m::backIconSize,
                               [](const AppTheme& t) { return t.appBar.foreground; });
    auto* back = new HitArea(arrow, [this] { SafeNavigation::popOrGo(this); }, QString(), FrostedAppBar::leadingSize);
    back->setObjectName(QStringLiteral("followListBack"));
    back_ = back;
    auto* title = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    title->setObjectName(QStringLiteral("followListTitle"));
    title->setMaxLines(1);
    bar_ = new FrostedAppBar({.titleWidget = title, .leading = back}, this);
    outer->addWidget(bar_);

    emptyPage_ = new QWidget;
    auto* emptyLayout = new QVBoxLayout(emptyPage_);
    emptyLayout->setContentsMargins(m::emptyPadding, m::emptyPadding, m::emptyPadding, m::emptyPadding);
    empty_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = followListMetrics::emptyTextSize, .color = t.colors.textSecondary};
    }, emptyPage_);
    empty_->setObjectName(QStringLiteral("followListEmpty"));
    empty_->setAlignment(Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(empty_);
    emptyLayout->addStretch(1);

    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("followListScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    listColumn_ = new QWidget;
    listColumn_->setAutoFillBackground(false);
    auto* columnLayout = new QVBoxLayout(listColumn_);
    columnLayout->setContentsMargins(0, m::listPadding, 0, m::listPadding);
    columnLayout->setSpacing(0);
    rows_ = new QVBoxLayout;
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    columnLayout->addLayout(rows_);
    columnLayout->addStretch(1);
    scroll_->setWidget(listColumn_);
    pages_ = new AsyncPageStack({.content = scroll_, .empty = emptyPage_, .loaderSize = m::loaderSize}, this);
    outer->addWidget(pages_, 1);

    usePageBackground(this);
    Adaptive::watchViewWidth(this, [this](double) { updateMargins(); });
    watchL10n(this, [this, title](const l10n::AppLocalizations& l) {
        title->setText(mode_ == FollowListMode::following ? l.following() : l.followers());
        back_->setToolTip(l.commonBack());
        back_->setAccessibleName(l.commonBack());
        empty_->setText(mode_ == FollowListMode::following ? l.noFollowingEmpty() : l.noFollowersEmpty());
    });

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
    QList<FollowUserTile*> out;
    for (const QString& id : order_) out.append(tilesById_.value(id));
    return out;
}

void FollowListScreen::showLoading()
{
    listShown_ = false;
    state_ = State::loading;
    pages_->showLoading();
}

void FollowListScreen::showEmpty()
{
    state_ = State::empty;
    pages_->showEmpty();
}

void FollowListScreen::showError(std::exception_ptr error)
{
    listShown_ = false;
    state_ = State::error;
    pages_->showError(error, [this] { retry(); });
}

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
    const QSet<QString> keep(ids.cbegin(), ids.cend());
    for (auto it = tilesById_.begin(); it != tilesById_.end();) {
        if (keep.contains(it.key())) {
            ++it;
            continue;
        }
        delete it.value();
        it = tilesById_.erase(it);
    }
    for (int index = 0; index < ids.size(); ++index) {
        const QString& id = ids.at(index);
        FollowUserTile* tile = tilesById_.value(id);
        if (!tile) {
            tile = new FollowUserTile(id, listColumn_);
            tilesById_.insert(id, tile);
            connect(tile, &FollowUserTile::stateChanged, this, [this] { updateDividers(); });
        }
        rows_->removeWidget(tile);
        rows_->insertWidget(index, tile);
    }
    order_ = ids;
    listShown_ = true;
    updateDividers();
}

void FollowListScreen::updateDividers()
{
    bool first = true;
    for (const QString& id : order_) {
        FollowUserTile* tile = tilesById_.value(id);
        if (!tile) continue;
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
        pages_->showContent();
    }
}

void FollowListScreen::updateMargins()
{
    const int side = std::max(0, static_cast<int>(contentSidePadding(this)) - followListMetrics::sideInset);
    QMargins margins = listColumn_->layout()->contentsMargins();
    margins.setLeft(side);
    margins.setRight(side);
    listColumn_->layout()->setContentsMargins(margins);
}

void FollowListScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateMargins();
}

QWidget* makeFollowListScreen(const router::RouteState& state)
{
    const QString pattern = state.fullPath.isEmpty() ? state.path() : state.fullPath;
    return new FollowListScreen(state.param(QStringLiteral("userId")), followListModeOfPath(pattern));
}

}  // namespace vrex
