/*
 * Draws the follow pill and runs the change behind it. A Consumer watches the signed-in uid and
 * the follow flag and turns them into a Look for present(), which sets the fill, the tap handler
 * and, through applyLayout(), the size and spinner. Painting and measuring derive from look_,
 * busy_ and fill_. toggle() writes through the repository and leaves look_ alone; the label
 * changes only when the watched flag reports the new state.
 */
#include "core/social/follows/FollowButton.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/social/follows/FollowProviders.h"
#include "core/social/follows/FollowRepository.h"
#include "core/theme/ProgressRing.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/Icons.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/VrexConfirm.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vrex {

namespace {

// Shared by sizeHint() and paintEvent(), so the width measured for the label is the width it is
// drawn with.
QFont followButtonFont(const followButtonMetrics::Size& size)
{
    return TextStyle{.size = size.fontSize, .weight = followButtonMetrics::fontWeight}.font();
}

}  // namespace

FollowButton::FollowButton(QString userId, bool compact, QWidget* parent)
    : AccessibleTapTarget(QAccessible::Button, parent), userId_(std::move(userId)), compact_(compact)
{
    setObjectName(QStringLiteral("followButton"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setRingRadius(metrics().radius);
    // Created before the theme and language watchers, whose callbacks run applyLayout() and use
    // the spinner.
    spinner_ = new ProgressRing(followButtonMetrics::pillSpinnerSize, followButtonMetrics::spinnerStroke, std::nullopt,
                                this);
    spinner_->setVisible(false);
    fillListener_ = fill_.addListener([this] { update(); });
    watchTheme(this, [this](const AppTheme&) { applyLayout(); });
    watchL10n(this, [this](const l10n::AppLocalizations&) { applyLayout(); });
    present(Look::nothing);

    new providers::Consumer(this, [this](providers::WidgetRef& ref) {
        // Only the uid is selected, so other changes to the user's data do not matter here.
        const std::optional<QString> me = ref.watch(currentUserProvider.select([](const std::optional<AppUser>& user) {
            return user ? std::optional<QString>(user->uid) : std::nullopt;
        }));
        // Nobody follows themselves, and nobody signed out follows anyone.
        if (!me || userId_.isEmpty() || *me == userId_) {
            present(Look::nothing);
            return;
        }
        // Reached only for another user while signed in, so the flag is not watched in the cases
        // that show nothing.
        const providers::AsyncValue<bool> following = ref.watch(isFollowingProvider(userId_));
        following.when([this](bool value) { present(value ? Look::unfollow : Look::follow); },
                       [this](std::exception_ptr) { present(Look::error); }, [this] { present(Look::loading); });
    });
}

FollowButton::~FollowButton() = default;

const followButtonMetrics::Size& FollowButton::metrics() const
{
    return compact_ ? followButtonMetrics::compact : followButtonMetrics::regular;
}

QString FollowButton::label() const
{
    if (look_ != Look::follow && look_ != Look::unfollow) return QString();
    const auto catalogue = catalogueOrFallback(this);
    return look_ == Look::unfollow ? catalogue->unfollow() : catalogue->follow();
}

QColor FollowButton::fillColour() const
{
    return withOpacity(followButtonMetrics::followFill, fill_.value());
}

QColor FollowButton::labelColour() const
{
    return lerpColor(colorsOf(this).textSecondary, brand::white, fill_.value());
}

// Look names the action on offer, not the state: follow means not following yet, so its fill
// target is 1. The new look is compared with look_ before that is overwritten, since the
// comparison decides whether to fade. Example: a first flag of true sets the fill to 0 at once,
// and a later false runs it forward to 1.
void FollowButton::present(Look look)
{
    const bool isButton = look == Look::follow || look == Look::unfollow;
    if (isButton) {
        const double target = look == Look::follow ? 1 : 0;
        // The first value is shown as it is; only a change of the flag fades the fill.
        if (!hadValue_) {
            fill_.setValue(target);
        } else if (look != look_) {
            if (target > 0) {
                fill_.forward();
            } else {
                fill_.reverse();
            }
        }
        hadValue_ = true;
    }
    look_ = look;
    if (isButton) {
        setOnTap([this] { runUnawaited(toggle()); });
    } else {
        // Clearing the handler is what makes the loading, error and empty looks ignore taps.
        setOnTap(nullptr);
    }
    applyLayout();
}

void FollowButton::setBusy(bool busy)
{
    if (busy_ == busy) return;
    busy_ = busy;
    applyLayout();
}

// Derives the size from the look, the font and busy_. For the regular size, a label 40.2 wide
// counts as 41 and gives 41 + 2 * 16 = 73; busy adds 14 + 8 for a width of 95. Loading gives 32 +
// 14 = 46 and error 32 + 16 = 48. Rounding up keeps the label from being cut off.
QSize FollowButton::sizeHint() const
{
    namespace m = followButtonMetrics;
    const m::Size& size = metrics();
    const QFontMetricsF font(followButtonFont(size));
    const int height = size.verticalPadding * 2 + static_cast<int>(std::ceil(font.height()));
    switch (look_) {
    case Look::nothing:
        return QSize(0, 0);
    case Look::loading:
        return QSize(size.horizontalPadding * 2 + m::pillSpinnerSize, height);
    case Look::error:
        return QSize(size.horizontalPadding * 2 + m::pillIconSize, height);
    case Look::follow:
    case Look::unfollow:
        break;
    }
    int content = static_cast<int>(std::ceil(font.horizontalAdvance(label())));
    if (busy_) content += size.spinnerSize + size.spinnerGap;
    return QSize(size.horizontalPadding * 2 + content, height);
}

// Brings size, accessible name and spinner in line with the current state. It has to be called
// after any change to look_ or busy_, and also when the theme or language changes, as the label's
// width depends on the language.
void FollowButton::applyLayout()
{
    namespace m = followButtonMetrics;
    const QSize size = sizeHint();
    setFixedSize(size);
    setAccessibleName(label());
    const bool spinning = look_ == Look::loading || (busy_ && (look_ == Look::follow || look_ == Look::unfollow));
    if (spinning) {
        const int side = look_ == Look::loading ? m::pillSpinnerSize : metrics().spinnerSize;
        spinner_->setFixedSize(side, side);
        spinner_->setColour(look_ == Look::loading ? colorsOf(this).accent : labelColour());
    }
    spinner_->setVisible(spinning);
    // Qt sends no resize event when the size stays the same, so the spinner is placed by a direct
    // call; the null event marks it as such.
    resizeEvent(nullptr);
    update();
}

void FollowButton::resizeEvent(QResizeEvent* event)
{
    if (event) AccessibleTapTarget::resizeEvent(event);
    // isVisibleTo() also answers true while the button itself is still hidden, so the spinner is
    // placed before the first show.
    if (!spinner_->isVisibleTo(this) && !busy_ && look_ != Look::loading) return;
    const int side = spinner_->width();
    // Centres the spinner vertically: a height of 34 and a side of 14 give 10.
    const int top = (height() - side) / 2;
    if (look_ == Look::loading) {
        spinner_->move((width() - side) / 2, top);
    } else {
        spinner_->move(metrics().horizontalPadding, top);
    }
}

void FollowButton::paintEvent(QPaintEvent*)
{
    namespace m = followButtonMetrics;
    if (look_ == Look::nothing) return;
    const AppColors colours = colorsOf(this);
    const m::Size& size = metrics();
    const QRectF box(rect());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(box, size.radius, size.radius);

    if (look_ == Look::loading || look_ == Look::error) {
        painter.fillPath(shape, withOpacity(colours.border, m::pillOpacity));
        if (look_ == Look::error) {
            const QRectF icon(box.center().x() - m::pillIconSize / 2.0, box.center().y() - m::pillIconSize / 2.0,
                              m::pillIconSize, m::pillIconSize);
            paintGlyph(painter, icon, Glyph::refresh, colours.textSecondary);
        }
        return;
    }

    // Fill and outline cross-fade. At a fill of 0.25 the blue has a quarter of its strength and
    // the outline 0.7 * 0.75 = 0.525 opacity; at exactly 0 or 1 only one of them is drawn.
    const double fill = fill_.value();
    if (fill > 0) painter.fillPath(shape, fillColour());
    if (fill < 1) {
        // A pen is centred on its path, so the box is inset by half its width (0.75) to keep the
        // stroke inside the widget. The radius shrinks by the same amount, 18 to 17.25, so the
        // corners stay parallel to the filled shape.
        const double half = m::outlineWidth / 2;
        QColor outline = withOpacity(colours.textMuted, m::outlineOpacity * (1 - fill));
        painter.setPen(QPen(outline, m::outlineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(half, half, -half, -half), size.radius - half, size.radius - half);
    }
    if (!busy_ && (isPressed() || isHovered())) {
        // White shows on a mostly blue pill and the text colour on a mostly clear one; the switch
        // comes halfway through the fade.
        const QColor veil = fill > 0.5 ? brand::white : colours.textPrimary;
        painter.fillPath(shape, withOpacity(veil, isPressed() ? m::pressVeil : m::hoverVeil));
    }

    const QFont font = followButtonFont(size);
    const QFontMetricsF metrics(font);
    double x = size.horizontalPadding;
    // Must match the room sizeHint() adds for the spinner: a busy regular button starts its label
    // at 16 + 14 + 8 = 38.
    if (busy_) x += size.spinnerSize + size.spinnerGap;
    painter.setFont(font);
    painter.setPen(labelColour());
    // drawText() takes the baseline, so half the line height is taken off the centre and the
    // ascent added back.
    const double baseline = box.center().y() - metrics.height() / 2 + metrics.ascent();
    painter.drawText(QPointF(x, baseline), label());
}

QCoro::Task<> FollowButton::toggle()
{
    const std::optional<AppUser> me = providers::read(this, currentUserProvider);
    // asking_ covers the time the question is open and busy_ the time of the write, so a second
    // tap starts neither another question nor another write.
    if (!me || busy_ || asking_) co_return;
    if (look_ != Look::follow && look_ != Look::unfollow) co_return;
    // Fixed before the first wait, because look_ can change while the question is open and the
    // answer belongs to the action that was asked about.
    const bool following = look_ == Look::unfollow;
    const QString userId = userId_;

    if (following) {
        const auto l = catalogueOrFallback(this);
        VrexConfirmOptions options{.body = l->confirm_stop_following(), .cancelLabel = l->cancel(), .destructive = true};
        asking_ = true;
        const bool yes =
            co_await whileAlive(this, showVrexConfirm(this, l->delete_button(), l->stop_following_question(), options));
        asking_ = false;
        if (!yes) co_return;
    }

    setBusy(true);
    const std::shared_ptr<FollowRepository> repository = providers::read(this, followRepositoryProvider);
    QCoro::Task<> write = following ? repository->unfollow(me->uid, userId) : repository->follow(me->uid, userId);
    // The failure arrives as a value and not as an exception, so a failed write still reaches
    // setBusy(false) below and the button takes taps again.
    const TaskFailure failure = co_await whileAlive(this, failureOf(std::move(write)));
    if (failure) router::showNote(vrexNote(catalogueOrFallback(this)->errorGeneric(), {.error = true}));
    setBusy(false);
}

}  // namespace vrex
