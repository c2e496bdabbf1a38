/*
 * Shows a card over the page below, redeems a friend token and tells how it went. The first show
 * event starts run(), which settles the outcome from the signed-in user and the parsed token or
 * awaits the repository for it. The outcome lands in result_, from which sync() derives symbol,
 * texts and bar colour; while it is empty a spinner turns. On success a timer closes the page
 * while a ticker repaints the shrinking bar. Timer, close button and presses beside the card all
 * meet in closeScreen(), which leaves the page at most once.
 */
#include "features/social/presentation/FriendJoinScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/widgets/Icons.h"
#include "core/social/friends/FriendProviders.h"
#include "core/social/friends/FriendQrRepository.h"
#include "core/social/friends/FriendsSurface.h"
#include "core/theme/ProgressRing.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/RouteState.h"
#include "platform/router/SafeNavigation.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

// The card in the middle of the page: the raised surface and, while the page closes itself, the bar
// along its bottom edge.
class FriendJoinCard final : public QWidget {
public:
    // The card keeps no time of its own: it asks bar for the remaining share, from 0 to 1, at each
    // paint. An empty function means no bar.
    FriendJoinCard(std::function<double()> bar, QWidget* parent) : QWidget(parent), bar_(std::move(bar))
    {
        setObjectName(QStringLiteral("friendJoinCard"));
        setAttribute(Qt::WA_TranslucentBackground);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

    // The widget is larger than the card one sees, by the shadow's room on each side. Painting and
    // the close button's place both go by this inner rectangle.
    QRectF surfaceRect() const
    {
        const int room = friendsSurface::shadowRoom(friendJoinMetrics::elevation);
        return QRectF(rect()).adjusted(room, room, -room, -room);
    }

    // Does not repaint by itself; sync() sets the colour and then updates the card.
    void setBarColour(QColor colour) { barColour_ = colour; }

    // Presses on the card are the card's: they never close the page.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

    // What follows the card's size (the close button in its corner).
    std::function<void()> onResized;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (onResized) onResized();
    }

    void paintEvent(QPaintEvent*) override
    {
        using namespace friendJoinMetrics;
        QPainter painter(this);
        const QRectF surface = surfaceRect();
        friendsSurface::paintRaisedCard(painter, surface, radius, colorsOf(this).surface, elevation);
        const double left = bar_ ? std::clamp(bar_(), 0.0, 1.0) : 0.0;
        if (left <= 0) return;
        // Clipped to the card's own rounded shape, so the ends of the bar follow the bottom
        // corners instead of sticking out of them.
        QPainterPath clip;
        clip.addRoundedRect(surface, radius, radius);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(clip);
        // The bar is anchored at the left and shrinks towards it: with half the time left on a
        // surface 360 wide it is 180 wide.
        painter.fillRect(QRectF(surface.left(), surface.bottom() - barHeight, surface.width() * left, barHeight),
                         barColour_);
    }

private:
    std::function<double()> bar_;
    QColor barColour_ = friendJoinColours::ok;
};

namespace friendJoinLook {

// The symbol of an outcome: its icon and colour.
struct FriendJoinSymbol {
    QIcon icon;
    QColor colour;
};

// The banned and failed statuses leave the switch together and share the general error look.
// titleFor() groups them the same way, so icon and title stay in step.
FriendJoinSymbol symbolFor(FriendScanStatus status)
{
    switch (status) {
    case FriendScanStatus::ok:
        return {glyphIcon(Glyph::checkCircle), friendJoinColours::ok};
    case FriendScanStatus::invalid:
        return {glyphIcon(Glyph::qrCode), friendJoinColours::failure};
    case FriendScanStatus::self:
        return {glyphIcon(Glyph::qrCode), friendJoinColours::self};
    case FriendScanStatus::banned:
    case FriendScanStatus::failed:
        break;
    }
    return {glyphIcon(Glyph::errorOutline), friendJoinColours::failure};
}

QString titleFor(const l10n::AppLocalizations& l, const std::optional<FriendScanResult>& result)
{
    // No result yet means the token is still being worked on.
    if (!result) return l.friendJoinWorking();
    switch (result->status) {
    case FriendScanStatus::ok:
        return l.friendsNow();
    case FriendScanStatus::invalid:
        return l.friendJoinInvalid();
    case FriendScanStatus::self:
        return l.friendJoinSelf();
    case FriendScanStatus::banned:
    case FriendScanStatus::failed:
        break;
    }
    return l.friendJoinFailed();
}

}  // namespace friendJoinLook

FriendJoinScreen::FriendJoinScreen(QString token, QWidget* parent) : QWidget(parent), token_(std::move(token))
{
    using namespace friendJoinMetrics;
    setObjectName(QStringLiteral("FriendJoinScreen"));
    // The page below shows through: the router dims it.
    setAttribute(Qt::WA_TranslucentBackground);
    auto* page = new QGridLayout(this);
    // The card's shadow room stands in for the page's margin.
    page->setContentsMargins(0, 0, 0, 0);

    card_ = new FriendJoinCard([this] { return barValue(); }, this);
    const int room = friendsSurface::shadowRoom(elevation);
    // The shadow's room is added on both sides, so maxCardWidth limits the visible surface and not
    // the widget.
    card_->setFixedWidth(maxCardWidth + 2 * room);
    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(room + paddingH, room + paddingTop, room + paddingH, room + paddingBottom);
    column->setSpacing(0);

    // The symbol: a spinner while working, else the outcome's icon, in one 64 px square.
    symbol_ = new QWidget(card_);
    symbol_->setFixedSize(symbolSize, symbolSize);
    auto* symbolStack = new QGridLayout(symbol_);
    symbolStack->setContentsMargins(0, 0, 0, 0);
    auto* spinner = new ProgressRing(spinnerSize, spinnerStroke, friendJoinColours::working, symbol_);
    spinner->setObjectName(QStringLiteral("friendJoinSpinner"));
    // Spinner and icon share one grid cell of a fixed-size square, so swapping them does not move
    // the text below.
    symbolStack->addWidget(spinner, 0, 0, Qt::AlignCenter);
    auto* icon = new IconView(QIcon(), symbolSize, [](const AppTheme&) { return friendJoinColours::working; }, symbol_);
    icon->setObjectName(QStringLiteral("friendJoinSymbol"));
    symbolStack->addWidget(icon, 0, 0, Qt::AlignCenter);
    column->addWidget(symbol_, 0, Qt::AlignHCenter);
    column->addSpacing(titleGap);

    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = titleSize, .weight = titleWeight, .color = t.colors.textPrimary};
    }, card_);
    title_->setObjectName(QStringLiteral("friendJoinTitle"));
    title_->setAlignment(Qt::AlignHCenter);
    column->addWidget(title_);
    message_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = messageSize, .weight = 400, .color = t.colors.textSecondary};
    }, card_);
    message_->setObjectName(QStringLiteral("friendJoinMessage"));
    message_->setAlignment(Qt::AlignHCenter);
    column->addSpacing(messageGap);
    column->addWidget(message_);

    auto* closeIcon = new IconView(glyphIcon(Glyph::close), closeIconSize,
                                   [](const AppTheme& t) { return t.colors.textSecondary; });
    // A child of the card but in no layout, so that it can lie over the content;
    // placeCloseButton() has to position it.
    close_ = new HitArea(closeIcon, [this] { closeScreen(); }, QString(), closeSize, std::nullopt, card_);
    close_->setObjectName(QStringLiteral("friendJoinClose"));

    page->addWidget(card_, 0, 0, Qt::AlignCenter);
    // Connected only now because the callback moves close_, which must exist by then.
    card_->onResized = [this] { placeCloseButton(); };

    // The texts are derived anew from result_, so a language change is handled the same way before
    // and after the outcome.
    watchL10n(this, [this](const l10n::AppLocalizations&) { sync(); });
    sync();
}

// run() may still be suspended in its await. It shares the flag cleared here and learns from it
// that the page is gone. The timers are cancelled because their callbacks use this page.
FriendJoinScreen::~FriendJoinScreen()
{
    *alive_ = false;
    closeTimer_.cancel();
    barTicker_.cancel();
}

QWidget* FriendJoinScreen::card() const
{
    return card_;
}

// The share of the closing time that is left: 1 at the start, 0.5 halfway, and 0 when no close is
// pending. The casts keep the division from being done in integers, and the clamp covers a timer
// that fires late.
double FriendJoinScreen::barValue() const
{
    if (!closeTimer_.isActive()) return 0;
    const std::int64_t passed = clock::Clock::current().monotonicMs() - barStartMs_;
    return std::clamp(1.0 - static_cast<double>(passed) / static_cast<double>(autoCloseAfter.count()), 0.0, 1.0);
}

// Brings every part of the card in line with result_. It can be called at any time and as often as
// needed, since it changes nothing but the display.
void FriendJoinScreen::sync()
{
    const auto l = l10nOf(this);
    // Looked up by type, which works as long as symbol_ holds just one ring and one icon view. The
    // close button's icon is not found here, being outside symbol_.
    auto* spinner = symbol_->findChild<ProgressRing*>();
    auto* icon = symbol_->findChild<IconView*>();
    spinner->setVisible(!result_);
    icon->setVisible(result_.has_value());
    if (result_) {
        const friendJoinLook::FriendJoinSymbol symbol = friendJoinLook::symbolFor(result_->status);
        icon->setIcon(symbol.icon);
        // The colour is copied into the function because symbol is a local that ends with this
        // block.
        icon->setColourOf([colour = symbol.colour](const AppTheme&) { return colour; });
        card_->setBarColour(symbol.colour);
    }
    title_->setText(friendJoinLook::titleFor(*l, result_));
    // The second line needs both a success and a known name. Otherwise it is hidden, so that it
    // takes no height in the card.
    const bool withName = result_ && result_->status == FriendScanStatus::ok && !result_->ownerName.isEmpty();
    message_->setText(withName ? l->friendsNowWith(result_->ownerName) : QString());
    message_->setVisible(withName);
    close_->setToolTip(l->closeAction());
    close_->setAccessibleName(l->closeAction());
    placeCloseButton();
    card_->update();
}

void FriendJoinScreen::placeCloseButton()
{
    // 4 from the card's top right corner, above the content.
    const QRectF surface = card_->surfaceRect();
    close_->move(static_cast<int>(surface.right()) - friendJoinMetrics::closeInset - close_->width() + 1,
                 static_cast<int>(surface.top()) + friendJoinMetrics::closeInset);
    close_->raise();
}

void FriendJoinScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    sync();
    // Redeemed once, when first shown: only then does the page reach the session's providers.
    if (started_) return;
    // A widget can be shown more than once, so the flag keeps the token from being redeemed again.
    // It is set before run() because the coroutine starts at once and, for an invalid or own
    // token, finishes within this call.
    started_ = true;
    runUnawaited(run());
}

QCoro::Task<> FriendJoinScreen::run()
{
    // A copy held by the coroutine itself, so it can still be read after the page has been
    // destroyed during the await.
    const std::shared_ptr<bool> alive = alive_;
    const std::optional<AppUser> user = providers::read(this, currentUserProvider);
    const std::optional<FriendToken> token = FriendQrRepository::parseToken(token_);
    FriendScanResult outcome;
    // Cases that need no request are settled first. Past this test both optionals hold a value,
    // which the dereferences below rely on. The user's own token is recognised by its owner id and
    // never reaches the repository.
    if (!user || !token) {
        outcome = FriendScanResult::invalid();
    } else if (token->ownerUid == user->uid) {
        outcome = FriendScanResult::self();
    } else {
        // The local pointer keeps the repository alive until the awaited call is done.
        const std::shared_ptr<FriendQrRepository> repository = providers::read(this, friendQrRepositoryProvider);
        outcome = co_await repository->redeem(token->code, token->ownerUid, user->uid);
    }
    // Dropped when the page has been closed meanwhile.
    if (!*alive || closing_ || !isMounted(this)) co_return;
    result_ = outcome;
    // Only a success closes the page by itself; other outcomes stay until the user closes them.
    // The start time is taken before the timer begins, since barValue() reads it as soon as the
    // timer is active.
    if (outcome.status == FriendScanStatus::ok) {
        barStartMs_ = clock::Clock::current().monotonicMs();
        closeTimer_ = clock::Clock::current().singleShot(autoCloseAfter, [this] { closeScreen(); });
        barTicker_ = clock::Clock::current().periodic(friendJoinMetrics::barFrame, [this] { card_->update(); });
    }
    sync();
}

// Marks the page as closing before it navigates, so a second call on the way out does nothing and
// an outcome arriving later is dropped by run(). It also works while the token is being redeemed.
// The home page is the way out when there is nothing to go back to.
void FriendJoinScreen::closeScreen()
{
    closeTimer_.cancel();
    barTicker_.cancel();
    if (closing_ || !isMounted(this)) return;
    closing_ = true;
    router::popOrGo(this, QStringLiteral("/home"));
}

void FriendJoinScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // 360 wide, less on a narrow window; its shadow may reach into the page's margin.
    using namespace friendJoinMetrics;
    const int room = friendsSurface::shadowRoom(elevation);
    // The lower bound of 0 keeps the width valid in a window narrower than its two margins. The
    // shadow's room is added after the clamp, so the limits apply to the visible card.
    card_->setFixedWidth(std::clamp(width() - 2 * pageMargin, 0, maxCardWidth) + 2 * room);
}

// Accepts the press in either case, so it does not travel on to a parent widget.
void FriendJoinScreen::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // Beside the card: closes once the outcome is shown; ignored while it is awaited.
    if (result_) closeScreen();
}

QWidget* makeFriendJoinScreen(const router::RouteState& state)
{
    // The token is passed on unchecked: a malformed one still opens the page, and run() then ends
    // in the invalid outcome.
    return new FriendJoinScreen(state.param(QStringLiteral("token")));
}

}  // namespace vrex
