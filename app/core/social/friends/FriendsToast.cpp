/*
 * Shows one short-lived banner about a new friend on top of the routed pages. FriendsToast::show
 * finds the router view, discards the banner still shown and builds a new one, which starts its
 * own entry animation and display timer. The animation drives place(), which sets position and
 * opacity together. Both the timer and the close button end in dismiss(), which plays the
 * animation backwards; finish() then runs the completion action that hides and deletes the banner.
 * The current banner is kept in one static pointer that all calls share.
 */
#include "core/social/friends/FriendsToast.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/widgets/Icons.h"
#include "core/social/friends/FriendsSurface.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/images/ImageProviders.h"
#include "platform/motion/Curves.h"
#include "platform/router/RouterView.h"

#include <QAccessible>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

namespace friendsToastParts {

// The friend's photo in a circle on the brand blue; a handshake while there is none, while it
// loads and when it failed.
class FriendBannerAvatar final : public QWidget {
public:
    FriendBannerAvatar(const std::optional<QString>& photoUrl, QWidget* parent) : QWidget(parent)
    {
        using namespace friendsBannerMetrics;
        setFixedSize(avatarSize, avatarSize);
        // A URL of nothing but whitespace counts as no photo, so no provider is created and photo_
        // stays null.
        if (photoUrl && !photoUrl->trimmed().isEmpty()) {
            photo_ = networkImageProvider(*photoUrl, photoDecodeWidth);
            // The callback captures this, so the handle is a member and ends with the avatar. A
            // repaint is enough on arrival because paintEvent asks showsPhoto() again each time.
            listening_ = photo_->listen([this](const QImage&) { update(); }, ignoreImageError);
        }
    }

    bool showsPhoto() const { return photo_ && photo_->isReady(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        using namespace friendsBannerMetrics;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF circle(rect());
        QPainterPath clip;
        clip.addEllipse(circle);
        // The blue goes down before either picture, so it also shows through a photo with
        // transparent parts.
        painter.fillPath(clip, brand::blue);
        if (showsPhoto()) {
            // Cover: the picture's middle, scaled to fill the circle.
            const QImage& image = photo_->image();
            // The larger ratio leaves no gap on either axis: a 132 x 264 photo in the 44 circle
            // gets max(1/3, 1/6) = 1/3, is drawn 44 x 88 from y = -22, and the clip cuts what
            // sticks out.
            const double scale = std::max(circle.width() / image.width(), circle.height() / image.height());
            const QSizeF drawn(image.width() * scale, image.height() * scale);
            const QRectF target(circle.center().x() - drawn.width() / 2, circle.center().y() - drawn.height() / 2,
                                drawn.width(), drawn.height());
            painter.setClipPath(clip);
            painter.drawImage(target, image);
            return;
        }
        const QRectF icon((width() - avatarIconSize) / 2.0, (height() - avatarIconSize) / 2.0, avatarIconSize,
                          avatarIconSize);
        paintIcon(painter, icon, glyphIcon(Glyph::handshake), brand::white);
    }

private:
    std::shared_ptr<ImageSource> photo_;
    ListenerHandle listening_;
};

// The router view above the widget (or the widget itself): the window's root overlay.
router::RouterView* rootOverlayOf(QWidget* context)
{
    // The search starts at the context itself and takes the first router view on the way up; a
    // null context gives nullptr.
    for (QWidget* widget = context; widget; widget = widget->parentWidget()) {
        if (auto* view = qobject_cast<router::RouterView*>(widget)) return view;
    }
    return nullptr;
}

// One slot for the whole process, so a banner in one window also replaces one in another. The
// QPointer turns null by itself when the banner is deleted, for instance together with its
// overlay.
QPointer<FriendsBanner>& currentBanner()
{
    static QPointer<FriendsBanner> banner;
    return banner;
}

}  // namespace friendsToastParts

FriendsBanner::FriendsBanner(QString name, std::optional<QString> photoUrl, std::chrono::milliseconds displayTime,
                             std::function<void()> onClosed, QWidget* overlay)
    : QWidget(overlay), name_(name.trimmed()), onClosed_(std::move(onClosed))
{
    using namespace friendsBannerMetrics;
    setObjectName(QStringLiteral("friendsBanner"));
    setAttribute(Qt::WA_TranslucentBackground);
    const int room = friendsSurface::shadowRoom(elevation);
    auto* row = new QHBoxLayout(this);
    // The shadow room is part of the margins, so the content sits inside the card and not inside
    // the widget's edge: left 16 + 14 = 30, right 16 + 6 = 22.
    row->setContentsMargins(room + paddingLeft, room + paddingTop, room + paddingRight, room + paddingBottom);
    row->setSpacing(0);
    row->addWidget(new friendsToastParts::FriendBannerAvatar(photoUrl, this), 0, Qt::AlignVCenter);
    row->addSpacing(avatarGap);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(messageGap);
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = titleSize, .weight = titleWeight, .color = t.colors.textPrimary};
    }, this);
    title_->setObjectName(QStringLiteral("friendsBannerTitle"));
    texts->addWidget(title_);
    message_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = messageSize, .weight = 400, .color = t.colors.textSecondary};
    }, this);
    message_->setObjectName(QStringLiteral("friendsBannerMessage"));
    message_->setMaxLines(messageLines);
    // Without a name the line is hidden rather than left empty, so the layout gives it no height
    // and the title is centred alone.
    message_->setVisible(!name_.isEmpty());
    texts->addWidget(message_);
    row->addLayout(texts, 1);
    row->setAlignment(texts, Qt::AlignVCenter);
    auto* closeIcon = new IconView(glyphIcon(Glyph::close), closeIconSize,
                                   [](const AppTheme& t) { return t.colors.textSecondary; });
    close_ = new HitArea(closeIcon, [this] { dismiss(); }, QString(), closeSize, std::nullopt, this);
    close_->setObjectName(QStringLiteral("friendsBannerClose"));
    row->addWidget(close_, 0, Qt::AlignVCenter);

    // Texts differ in length between languages and may wrap differently, so the banner is measured
    // and placed again after they are set.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.friendsNow());
        if (!name_.isEmpty()) message_->setText(l.friendsNowWith(name_));
        close_->setToolTip(l.closeAction());
        close_->setAccessibleName(l.closeAction());
        setAccessibleName(name_.isEmpty() ? l.friendsNow() : l.friendsNow() + QLatin1Char(' ') + l.friendsNowWith(name_));
        place();
    });
    // The card's colour is looked up while painting, so a theme change needs only a repaint.
    watchTheme(this, [this](const AppTheme&) { update(); });

    fade_ = new QGraphicsOpacityEffect(this);
    // Starts invisible; from here on place() derives the opacity from the entry animation.
    fade_->setOpacity(0);
    setGraphicsEffect(fade_);
    entryListener_ = entry_.addListener([this] { place(); });
    // Dismissed is the state at the end of the way back. The closing_ test limits this to a banner
    // that dismiss() has sent away.
    statusListener_ = entry_.addStatusListener([this] {
        if (closing_ && entry_.status() == motion::AnimationController::Status::Dismissed) finish();
    });
    // The overlay's size and children decide where the banner belongs, so it watches its parent's
    // events; the destructor takes the filter off again.
    overlay->installEventFilter(this);
    place();
    show();
    raise();
    entry_.forward();
    // The display time runs from construction and so includes the entry: of 5000 ms about 4780
    // remain after the 220 ms slide.
    timer_ = clock::Clock::current().singleShot(displayTime, [this] { dismiss(); });
    // A live region: screen readers read the news out as it appears.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

FriendsBanner::~FriendsBanner()
{
    // The timer's callback captures this and must not fire once the banner is gone.
    timer_.cancel();
    if (parentWidget()) parentWidget()->removeEventFilter(this);
}

// Uses the same room as the layout margins and place(), and the three must stay equal: a 400 x 100
// widget has its card at (16, 16), 368 x 68 in size.
QRectF FriendsBanner::cardRect() const
{
    const int room = friendsSurface::shadowRoom(friendsBannerMetrics::elevation);
    return QRectF(rect()).adjusted(room, room, -room, -room);
}

// Works out the whole geometry from the overlay's width and the animation value, so it can be
// called at any moment: on each animation step, on a resize and after a text change.
void FriendsBanner::place()
{
    using namespace friendsBannerMetrics;
    QWidget* overlay = parentWidget();
    if (!overlay) return;
    const int room = friendsSurface::shadowRoom(elevation);
    // An overlay 400 wide gives a card of min(460, 400 - 32) = 368 and a widget of 400 with the
    // shadow room; the outer max keeps a very narrow overlay from producing a negative width.
    const int cardWidth = std::max(0, std::min(maxWidth, overlay->width() - 2 * sideRoom));
    const int width = cardWidth + 2 * room;
    QLayout* box = layout();
    const int height = box->hasHeightForWidth() ? box->totalHeightForWidth(width) : box->totalSizeHint().height();
    const int cardHeight = height - 2 * room;
    const double shown = motion::curves::easeOutCubic(entry_.value());
    // Relative to the card's height without its shadow: a card 68 high starts at -0.6 * 68,
    // rounded to -41, and ends at 0.
    const int slide = static_cast<int>(std::lround(-(1.0 - shown) * slideFrom * cardHeight));
    setGeometry((overlay->width() - width) / 2, topRoom - room + slide, width, height);
    // The language callback is registered before the effect exists, hence the null test. The clamp
    // holds the opacity within 0 to 1.
    if (fade_) fade_->setOpacity(std::clamp(entry_.value(), 0.0, 1.0));
}

bool FriendsBanner::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed: the base class result is returned, so the overlay still handles
    // it.
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    // Pages added to the overlay later must not cover the banner.
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded && !closing_) raise();
    return QWidget::eventFilter(watched, event);
}

void FriendsBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    friendsSurface::paintRaisedCard(painter, cardRect(), friendsBannerMetrics::radius, colorsOf(this).surface,
                                    friendsBannerMetrics::elevation);
}

void FriendsBanner::dismiss()
{
    if (closing_) return;
    // Set before reverse(), because the status listener finishes only a banner marked as closing.
    closing_ = true;
    timer_.cancel();
    // A banner that is hidden or has not begun to appear has nothing to animate and finishes at
    // once.
    if (isVisible() && entry_.value() > 0) {
        entry_.reverse();
        if (entry_.isAnimating()) return;  // the status listener finishes
    }
    finish();
}

void FriendsBanner::finish()
{
    // Both the status listener and the end of dismiss() can get here, so the flag lets the
    // completion action run just once.
    if (finished_) return;
    finished_ = true;
    if (onClosed_) {
        // The action moves to a local so that it and what it captures last until the call returns,
        // even if the banner is destroyed during it.
        const auto onClosed = std::move(onClosed_);
        onClosed();
    }
}

void FriendsBanner::discard()
{
    closing_ = true;
    // Marking it finished as well makes a later finish() do nothing, so the completion action
    // stays unused.
    finished_ = true;
    timer_.cancel();
    entry_.stop();
    hide();
    deleteLater();
}

FriendsBanner* FriendsToast::show(QWidget* context, const QString& name, const std::optional<QString>& photoUrl)
{
    router::RouterView* overlay = friendsToastParts::rootOverlayOf(context);
    // Leaves before the current banner is touched, so a call without a router view does not remove
    // a banner already shown.
    if (!overlay) return nullptr;
    QPointer<FriendsBanner>& current = friendsToastParts::currentBanner();
    if (current) current->discard();
    // The completion removes its own banner (if still there) and forgets it if it is still the
    // current one.
    auto self = std::make_shared<QPointer<FriendsBanner>>();
    // The action must exist before the banner it refers to, so it holds a shared pointer slot that
    // is filled in after construction.
    auto onClosed = [self] {
        QPointer<FriendsBanner>& shown = friendsToastParts::currentBanner();
        if (!*self) return;
        if (shown == *self) shown = nullptr;
        (*self)->hide();
        (*self)->deleteLater();
    };
    auto* banner = new FriendsBanner(name, photoUrl, FriendsBanner::displayTime, std::move(onClosed), overlay);
    *self = banner;
    current = banner;
    return banner;
}

FriendsBanner* FriendsToast::current()
{
    // A banner that is sliding out still counts as current until its completion action runs.
    return friendsToastParts::currentBanner().data();
}

}  // namespace vrex
