/*
 * Builds the route page's share card and keeps it in step with the watched providers: the current
 * user, the climber's record of the route and the wall. The consumer reduces their values to a few
 * plain facts and hands them to display(), which stores them and calls refresh() only when
 * something visible changed. refresh() redraws the locked or unlocked look, also after a language
 * change, and sets or removes the tap that leads to open(). open() passes on the attempts, wall
 * name and route as stored at that moment, so a change in these needs no redraw.
 */
#include "features/routes/presentation/detail/RoutePostCard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/ascents/AscentProviders.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/VrexCard.h"
#include "features/routes/presentation/share/RoutePostSheet.h"
#include "platform/providers/WidgetRef.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace vrex {

namespace {

// The rounded box behind the card's icon, tinted more while the card is unlocked.
class PostCardIconBox final : public QWidget {
public:
    explicit PostCardIconBox(QWidget* parent) : QWidget(parent)
    {
        namespace m = routePostCardMetrics;
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedSize(m::iconBoxSize, m::iconBoxSize);
        // Left empty here: the card adds its icon through layout() after construction.
        auto* centre = new QHBoxLayout(this);
        centre->setContentsMargins(0, 0, 0, 0);
    }
    void setLocked(bool locked)
    {
        locked_ = locked;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = routePostCardMetrics;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // One colour in two strengths, 0.06 while locked and 0.12 once unlocked, so setLocked()
        // only has to store the flag and ask for a repaint.
        painter.setBrush(withOpacity(m::tint, locked_ ? m::lockedTint : m::unlockedTint));
        painter.drawRoundedRect(QRectF(rect()), m::iconBoxRadius, m::iconBoxRadius);
    }

private:
    // Agrees with the card's own unlocked_ = false, so box and card match before the first
    // refresh().
    bool locked_ = true;
};

// Narrows the record's 64-bit count to the int kept in attempts_. The clamp comes before the cast:
// -3 gives 0 and 5000000000 gives 2147483647, where a bare cast would keep the minus sign or lose
// the high bits.
int postCardAttempts(std::int64_t attempts)
{
    return static_cast<int>(std::clamp<std::int64_t>(attempts, 0, std::numeric_limits<int>::max()));
}

}  // namespace

RoutePostCard::RoutePostCard(ClimbingRoute route, QWidget* parent) : QWidget(parent), route_(std::move(route))
{
    namespace m = routePostCardMetrics;
    setObjectName(QStringLiteral("routePostCard"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m::gap);
    auto* box = new PostCardIconBox(content);
    iconBox_ = box;
    icon_ = new IconView(glyphIcon(Glyph::lock), m::iconSize, [](const AppTheme& t) { return t.colors.textMuted; }, box);
    box->layout()->addWidget(icon_);
    box->layout()->setAlignment(icon_, Qt::AlignCenter);
    row->addWidget(box, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(m::textGap);
    // Starts without text and with a placeholder style, because both the wording and the
    // lock-dependent colour are set by refresh().
    title_ = new StyledText(QString(), TextStyle{}, content);
    title_->setObjectName(QStringLiteral("routePostCardTitle"));
    hint_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = routePostCardMetrics::hintSize, .color = t.colors.textSecondary};
    }, content);
    hint_->setObjectName(QStringLiteral("routePostCardHint"));
    texts->addWidget(title_);
    texts->addWidget(hint_);
    row->addLayout(texts, 1);
    download_ = new IconView(glyphIcon(Glyph::download), m::trailingSize, [](const AppTheme& t) { return t.colors.accent; },
                             content);
    download_->setObjectName(QStringLiteral("routePostCardDownload"));
    row->addWidget(download_, 0, Qt::AlignVCenter);

    card_ = new VrexCard(content, VrexCardOptions{.padding = m::padding}, this);
    card_->setObjectName(QStringLiteral("routePostCardSurface"));
    outer->addWidget(card_);

    // Registered once the child widgets exist, as refresh() writes to them without null checks.
    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
    // The card stays shown until its first build under the session (a hidden widget would not find
    // the session when its parents are placed), which hides it when nobody is signed in.
    consumer_ = new providers::Consumer(this, [this](providers::WidgetRef& ref) {
        const std::optional<AppUser> user = ref.watch(currentUserProvider);
        if (!user || user->uid.isEmpty()) {
            display(false, false, 0, QString());
            return;
        }
        // Reached only with a signed-in user. The ids are read from route_ at each build, which is
        // why setRoute() merely has to mark the consumer for another build.
        const providers::AsyncValue<std::optional<RouteStat>> stat = ref.watch(routeStatProvider(route_.id));
        const providers::AsyncValue<std::optional<WallEntity>> wall = ref.watch(wallByIdProvider(route_.wallId));
        // A record that cannot be read (or is still on its way) keeps the card locked.
        const std::optional<RouteStat>* record = stat.hasError() ? nullptr : stat.valueOrNull();
        // A null `record` means no usable value, an empty optional means the value arrived without
        // a record; both lock the card, as does a record that is not sent.
        const bool sent = record && *record && (*record)->sent;
        const int attempts = record && *record ? postCardAttempts((*record)->attempts) : 0;
        const std::optional<WallEntity>* loaded = wall.hasError() ? nullptr : wall.valueOrNull();
        // Trimmed and censored before it is stored, so the sheet gets no raw name. A wall that
        // fails to load gives an empty name but does not lock the card.
        const QString name = loaded && *loaded ? censorFor(this, (*loaded)->name.trimmed()) : QString();
        display(true, sent, attempts, name);
    });
}

void RoutePostCard::setRoute(ClimbingRoute route)
{
    // Only these two ids decide which providers are watched; any other change just replaces route_
    // and reaches the sheet at the next tap. The comparison has to come before the move overwrites
    // the old ids.
    const bool otherRecord = route.id != route_.id || route.wallId != route_.wallId;
    route_ = std::move(route);
    if (otherRecord) consumer_->markNeedsBuild();
}

void RoutePostCard::display(bool signedIn, bool unlocked, int attempts, QString wallName)
{
    // Stored ahead of the early return: the card shows neither value, yet a wall name that loads
    // late must still reach open().
    attempts_ = attempts;
    wallName_ = std::move(wallName);
    // built_ lets the first call through. A first result of signed out and locked equals the
    // fields' initial values, and without the flag the card would then stay visible.
    if (built_ && signedIn_ == signedIn && unlocked_ == unlocked) return;
    built_ = true;
    signedIn_ = signedIn;
    unlocked_ = unlocked;
    setVisible(signedIn);
    refresh();
}

void RoutePostCard::refresh()
{
    const auto l = l10nOf(this);
    static_cast<PostCardIconBox*>(iconBox_)->setLocked(!unlocked_);
    icon_->setIcon(glyphIcon(unlocked_ ? Glyph::share : Glyph::lock));
    icon_->setColourOf(unlocked_ ? IconView::ColourOf([](const AppTheme& t) { return t.colors.accent; })
                                 : IconView::ColourOf([](const AppTheme& t) { return t.colors.textMuted; }));
    // A local copy, so that the style function keeps the state of this refresh() and does not read
    // the card's fields when it runs later.
    const bool locked = !unlocked_;
    title_->setStyleOf([locked](const AppTheme& t) {
        return TextStyle{.size = routePostCardMetrics::titleSize,
                         .weight = routePostCardMetrics::titleWeight,
                         .color = locked ? t.colors.textMuted : t.colors.textPrimary};
    });
    title_->setText(l->routePostTitle());
    hint_->setText(unlocked_ ? l->routePostHintUnlocked() : l->routePostHintLocked());
    download_->setVisible(unlocked_);
    card_->setAccessibleName(l->routePostTitle());
    // Locked, the card is inert: no tap, no focus, no ink.
    card_->setOnTap(unlocked_ ? TapGuard::wrap([this] { open(); }) : std::function<void()>());
}

void RoutePostCard::open()
{
    // Checked again at call time, since the tap handler was installed by an earlier refresh().
    if (!unlocked_) return;
    runUnawaited(showRoutePostSheet(this, attempts_, wallName_, route_));
}

}  // namespace vrex
