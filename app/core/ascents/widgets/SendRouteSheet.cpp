/*
 * Builds a bottom sheet that confirms a send and hands the chosen opinion back to the coroutine
 * that opened it. A tap on an opinion button goes through selectOpinion, which stores the value
 * and updates the whole row; confirm then pops the sheet with result(), and show() returns that
 * value to its caller. The attempt count is fixed at construction and decides the wording and the
 * colour, while the grade decides whether the opinion row exists at all.
 */
#include "core/ascents/widgets/SendRouteSheet.h"

#include "app/l10n/AppLocalizations.h"
#include "core/ascents/AscentOpinion.h"
#include "core/ascents/widgets/SendOpinionButton.h"
#include "core/constants/GradeScales.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/StyledText.h"
#include "platform/router/Modals.h"
#include "platform/router/Navigator.h"
#include "platform/scopes/Haptics.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace vrex {

namespace {

using SendOpinionText = QString (l10n::AppLocalizations::*)() const;

struct SendOpinionChoice {
    // Points at the shared constant, which has to outlive the static table below.
    const QString* value;
    SendOpinionText label;
};

// The opinions in the order of their buttons.
const std::array<SendOpinionChoice, 3>& sendOpinionChoices()
{
    // The constructor creates the buttons in this order and the translation callback labels them
    // by the same index, so a new or moved entry needs no change elsewhere.
    static const std::array<SendOpinionChoice, 3> choices{{
        {&ascentOpinion::easier, &l10n::AppLocalizations::ascentEasier},
        {&ascentOpinion::ok, &l10n::AppLocalizations::ascentJustRight},
        {&ascentOpinion::harder, &l10n::AppLocalizations::ascentHarder},
    }};
    return choices;
}

}  // namespace

// ---- SendMessageBox ----

SendMessageBox::SendMessageBox(QColor colour, QWidget* parent) : QWidget(parent), colour_(colour)
{
    namespace m = sendRouteSheetMetrics;
    setObjectName(QStringLiteral("sendMessage"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(m::messagePaddingH, m::messagePaddingV, m::messagePaddingH, m::messagePaddingV);
    text_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::messageTextSize, .weight = m::messageTextWeight, .lineHeight = m::messageLineHeight,
                         .color = t.colors.textPrimary};
    }, this);
    text_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(text_);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void SendMessageBox::paintEvent(QPaintEvent*)
{
    namespace m = sendRouteSheetMetrics;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The tint is mostly transparent, so the sheet's own background shows through and one colour
    // serves light and dark themes.
    painter.setBrush(withOpacity(colour_, m::messageTintOpacity));
    painter.drawRoundedRect(QRectF(rect()), m::messageRadius, m::messageRadius);
}

// ---- SendRouteSheet ----

SendRouteSheet::SendRouteSheet(int attempts, std::optional<QString> initialOpinion, std::optional<QString> grade,
                               QWidget* parent)
    : BottomSheetFrame({}, parent),
      attempts_(attempts),
      hasGrade_(!GradeScales::isUnknown(grade)),
      selected_(initialOpinion.value_or(ascentOpinion::ok))
{
    namespace m = sendRouteSheetMetrics;
    setObjectName(QStringLiteral("SendRouteSheet"));
    auto* body = new QWidget;
    body->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(bottomSheetMetrics::paddingH, 0, bottomSheetMetrics::paddingH,
                               bottomSheetMetrics::paddingBottom);
    column->setSpacing(0);

    message_ = new SendMessageBox(sendColour(), body);
    column->addWidget(message_);
    column->addSpacing(m::messageGap);

    // For an unknown grade this block is skipped: opinionLabel_ stays null and opinions_ stays
    // empty. Code that uses them has to cope with both, as the translation callback and focusOrder
    // do.
    if (hasGrade_) {
        opinionLabel_ = new StyledText(QString(), [](const AppTheme& t) {
            return TextStyle{.size = m::labelSize, .weight = m::labelWeight, .color = t.colors.textSecondary};
        }, body);
        opinionLabel_->setObjectName(QStringLiteral("opinionLabel"));
        column->addWidget(opinionLabel_);
        column->addSpacing(m::labelGap);
        auto* row = new QHBoxLayout;
        row->setSpacing(m::opinionGap);
        for (const SendOpinionChoice& choice : sendOpinionChoices()) {
            auto* button = new SendOpinionButton(*choice.value, [this](const QString& value) { selectOpinion(value); }, body);
            // The sheet is not on screen yet, so the button takes its state directly instead of
            // animating to it.
            button->setSelected(*choice.value == selected_);
            opinions_.push_back(button);
            row->addWidget(button, 1);
        }
        column->addLayout(row);
        column->addSpacing(m::confirmGap);
    }

    // Captured by value below, so the style callback does not reach back into the sheet. The copy
    // cannot go stale because attempts_ is not changed after construction.
    const QColor colour = sendColour();
    confirm_ = new ActionButton(QString(), [this] { confirm(); }, [colour](const AppTheme&) {
        ButtonStyle style;
        style.background = colour;
        style.foreground = brand::white;
        style.minHeight = m::confirmHeight;
        style.radius = m::confirmRadius;
        style.padding = QMargins(m::confirmPaddingH, 0, m::confirmPaddingH, 0);
        style.text = TextStyle{.size = m::confirmTextSize, .weight = m::confirmTextWeight, .color = brand::white};
        return style;
    }, body);
    confirm_->setObjectName(QStringLiteral("sendConfirm"));
    confirm_->setFullWidth(true);
    confirm_->setRingRadius(m::confirmRadius);
    column->addWidget(confirm_);
    column->addStretch(1);
    setBody(body);

    // The navigator focuses the sheet as it opens: Enter then confirms at once.
    setFocusPolicy(Qt::ClickFocus);
    // Focus given to the sheet is passed on to the confirm button, which must exist by now.
    setFocusProxy(confirm_);

    // The widgets above were created with empty texts and get their wording here. The registration
    // comes last because the callback uses message_, opinions_ and confirm_.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        message_->text()->setText(isFlash() ? l.ascentFlashMessage() : l.ascentSentAfter(attempts_));
        if (opinionLabel_) opinionLabel_->setText(l.ascentGradeVote());
        for (std::size_t i = 0; i < opinions_.size(); ++i) opinions_[i]->setLabel((l.*sendOpinionChoices()[i].label)());
        confirm_->setLabel(isFlash() ? l.ascentFlash() : l.ascentSend());
    });
}

QColor SendRouteSheet::sendColour() const
{
    return isFlash() ? sendRouteSheetMetrics::flashColour : sendRouteSheetMetrics::sendColour;
}

void SendRouteSheet::selectOpinion(const QString& value)
{
    selected_ = value;
    // Each button compares itself with the new value, so the former choice is cleared in the same
    // pass. Buttons whose state does not change return early from setSelected and start no
    // animation.
    for (SendOpinionButton* button : opinions_) button->setSelected(button->value() == value);
}

QString SendRouteSheet::result() const
{
    return hasGrade_ ? selected_ : QString(QLatin1String(""));
}

void SendRouteSheet::confirm()
{
    scopes::Haptics::vibrate();
    // Without a navigator above this widget nothing is popped and the sheet stays as it is.
    if (auto* navigator = router::Navigator::maybeOf(this)) navigator->pop(result());
}

std::vector<QWidget*> SendRouteSheet::focusOrder() const
{
    // Follows the visual order, opinions first. The confirm button is in the list even when there
    // are no opinions, so the list is never empty and focusNextPrevChild can divide by its size.
    std::vector<QWidget*> order(opinions_.begin(), opinions_.end());
    order.push_back(confirm_);
    return order;
}

bool SendRouteSheet::focusNextPrevChild(bool next)
{
    // A modal sheet: Tab goes round its own controls, never to the page behind it.
    const std::vector<QWidget*> order = focusOrder();
    const auto current = std::find(order.begin(), order.end(), focusWidget());
    const auto count = static_cast<std::ptrdiff_t>(order.size());
    // When none of the listed controls has the focus, the start is chosen so that the step below
    // lands on the first control going forward (-1 + 1 = 0) and on the last going back (0 - 1
    // wraps round).
    std::ptrdiff_t index = current == order.end() ? (next ? -1 : 0) : current - order.begin();
    // In C++ the remainder of a negative number is not positive, hence the added count. With four
    // controls, going back from 0 gives (-1 % 4 + 4) % 4 = 3, and going forward from 3 gives 0.
    index = ((index + (next ? 1 : -1)) % count + count) % count;
    order[static_cast<std::size_t>(index)]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // Reports the key as handled, so that Qt does not look for another widget to focus.
    return true;
}

QCoro::Task<std::optional<QString>> SendRouteSheet::show(QWidget* context, int attempts,
                                                         std::optional<QString> initialOpinion,
                                                         std::optional<QString> grade)
{
    Q_UNUSED(context);
    // The builder holds its own copies of the arguments, so it does not depend on this coroutine's
    // parameters when it runs.
    router::ModalBuilder builder = [attempts, initialOpinion, grade]() -> QWidget* {
        return new SendRouteSheet(attempts, initialOpinion, grade);
    };
    const router::SheetOptions options = BottomSheetFrame::sheetOptions(BottomSheetStyle{});
    auto shown = router::showBottomSheet<QString>(std::move(builder), options);
    co_return co_await shown;
}

}  // namespace vrex
