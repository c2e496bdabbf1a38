/*
 * Shows a hidden route's state beside a switch whose only effect is to start publishing. The
 * constructor builds the widgets without texts, and refresh() derives texts, switch position and
 * switch handler from options_.wallHidden and busy_, so code that changes either of them has to
 * call it afterwards. Switching on runs publish(), which hands a busy callback to
 * publishHiddenRoute and waits for the answer in a detached coroutine. When that answer is true
 * and the card still exists, the host's onPublished runs.
 */
#include "features/routes/presentation/edit/RouteVisibilityCard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/routes/RouteProviders.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/controls/ToggleSwitch.h"
#include "features/routes/presentation/edit/EditRouteFlows.h"
#include "platform/providers/WidgetRef.h"

#include <QHBoxLayout>

#include <algorithm>
#include <QPointer>
#include <QVBoxLayout>

namespace vrex {

RouteVisibilityCard::RouteVisibilityCard(RouteVisibilityCardOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options))
{
    namespace m = routeVisibilityCardMetrics;
    setObjectName(QStringLiteral("RouteVisibilityCard"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    card_ = new VrexCard(content, VrexCardOptions{.padding = m::padding}, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card_);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m::gap);
    icon_ = new IconView(glyphIcon(Glyph::visibilityOff), m::iconSize, [](const AppTheme&) { return brand::warningAmber; },
                         content);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(m::textGap);
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::titleSize, .weight = m::titleWeight, .color = t.colors.textPrimary};
    }, content);
    title_->setObjectName(QStringLiteral("routeVisibilityTitle"));
    info_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::textSize, .lineHeight = m::textLineHeight, .color = t.colors.textSecondary};
    }, content);
    info_->setObjectName(QStringLiteral("routeVisibilityInfo"));
    texts->addWidget(title_);
    texts->addWidget(info_);
    row->addLayout(texts, 1);
    // Created off and without a handler; refresh() decides whether it gets one.
    toggle_ = new ToggleSwitch(false, {}, content);
    toggle_->setObjectName(QStringLiteral("routeVisibilitySwitch"));
    row->addWidget(toggle_, 0, Qt::AlignVCenter);
    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
    refresh();
}

int RouteVisibilityCard::heightForWidth(int width) const
{
    namespace m = routeVisibilityCardMetrics;
    const QSize toggle = toggle_->sizeHint();
    // Repeats the row's layout by hand: both paddings, the icon, two gaps and the switch are taken
    // off the width. At width 343 with a switch 52 wide, 343 - 16 - 12 - 24 - 28 - 52 leaves 211
    // for the texts. The floor of 1 keeps a very narrow card from asking for a zero or negative
    // width. A change to the row's items or spacing must be made here too.
    const int textWidth = std::max(1, width - m::padding.left() - m::padding.right() - m::iconSize - 2 * m::gap - toggle.width());
    const int texts = title_->heightForWidth(textWidth) + m::textGap + info_->heightForWidth(textWidth);
    // The tallest of icon, switch and text column sets the row height, since the three stand side
    // by side.
    return std::max({m::iconSize, toggle.height(), texts}) + m::padding.top() + m::padding.bottom();
}

QSize RouteVisibilityCard::sizeHint() const
{
    const int width = QWidget::sizeHint().width();
    // The height follows the width the card has now, because that decides how the texts wrap; the
    // hinted width stands in while the current width is 0.
    return QSize(width, heightForWidth(this->width() > 0 ? this->width() : width));
}

void RouteVisibilityCard::setWallHidden(bool hidden)
{
    if (options_.wallHidden == hidden) return;
    options_.wallHidden = hidden;
    refresh();
}

void RouteVisibilityCard::refresh()
{
    const auto l = l10nOf(this);
    title_->setText(l->routeVisToggleTitle());
    info_->setText(options_.wallHidden ? l->routeVisInfoWallHidden() : l->routeVisInfoHidden());
    toggle_->setAccessibleName(l->routeVisToggleTitle());
    // The switch shows the route as hidden until the card goes; it only ever asks to publish.
    toggle_->setValue(false);
    // Without a handler the switch cannot start a publish. The condition is the same as the guard
    // in publish(), so keep the two in step.
    if (busy_ || options_.wallHidden) toggle_->setOnChanged({});
    else toggle_->setOnChanged([this](bool on) {
        if (on) publish();
    });
}

void RouteVisibilityCard::publish()
{
    if (busy_ || options_.wallHidden) return;
    // The publish can outlast the card, so the callback and the coroutine below hold this guarded
    // pointer, which turns null when the card is destroyed, instead of a bare this.
    QPointer<RouteVisibilityCard> self = this;
    auto setBusy = [self](bool busy) {
        if (!self) return;
        // busy_ has to change before refresh(), which reads it to drop or restore the switch's
        // handler.
        self->busy_ = busy;
        self->refresh();
    };
    auto repository = providers::read(this, routeRepositoryProvider);
    QCoro::Task<bool> published =
        publishHiddenRoute(QPointer<QWidget>(this), std::move(repository), options_.wallId, options_.routeId, setBusy);
    // The lambda captures nothing and takes the card and the task as parameters. Parameters are
    // kept in the coroutine's frame, whereas captures would live in this temporary lambda object
    // and be gone once the coroutine resumes after a suspension.
    runUnawaited([](QPointer<RouteVisibilityCard> card, QCoro::Task<bool> publishing) -> QCoro::Task<> {
        const bool done = co_await std::move(publishing);
        // The card is tested after the wait, as it may have been destroyed meanwhile; a false
        // answer leaves the host uninformed.
        if (done && card && card->options_.onPublished) card->options_.onPublished();
    }(self, std::move(published)));
}

}  // namespace vrex
