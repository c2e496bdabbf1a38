/*
 * Builds the attempts card and runs what the climber does on it. Its state is the signed-in user,
 * the route's stored record, the attempts loop and two busy flags; a change to them is followed by
 * showState, which redraws the card from them. A tap goes to the loop, which writes through the
 * hooks makeLoop gives it. A send asks through the sheet, waits until the loop is idle and then
 * confirms; a cancelled send clears the loop once the repository call has succeeded. The panel's
 * own coroutines wait through whileAlive, because the code after each wait touches members.
 */
#include "features/routes/presentation/detail/RouteAttemptsPanel.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/ascents/AscentProviders.h"
#include "core/ascents/widgets/SendRouteSheet.h"
#include "core/localization/Localization.h"
#include "core/routes/RouteProviders.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/Icons.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "features/routes/domain/detail/RouteAttemptsLoop.h"
#include "features/routes/domain/detail/RouteAttemptsTexts.h"
#include "features/routes/presentation/detail/RouteCounterButton.h"
#include "features/routes/presentation/detail/RouteSentStrip.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/scopes/Haptics.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

namespace {

// The thin line between the counter and the send.
class RouteAttemptsDivider final : public QWidget {
public:
    explicit RouteAttemptsDivider(QWidget* parent = nullptr) : QWidget(parent)
    {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The colour is looked up at paint time, so a theme change needs no more than a repaint.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), themeOf(this)->divider.color); }
};

// A note on the send's colour with white text: the flash in orange, a send in green.
router::Note routeClimbedNote(const QString& message, QColor colour)
{
    router::Note note;
    note.message = message;
    note.background = colour;
    // The message is captured by value: the widget is built when this function is called, which
    // can be after routeClimbedNote has returned.
    note.content = [message]() -> QWidget* {
        auto* text = new StyledText(message, [](const AppTheme& t) { return t.note.text.withColor(brand::white); });
        text->setObjectName(QStringLiteral("routeClimbedNote"));
        return text;
    };
    return note;
}

// Publishing is a courtesy to the setter: whatever happens to it changes nothing here.
QCoro::Task<> routePublishQuietly(std::shared_ptr<RouteRepository> routes, QString wallId, QString routeId)
{
    // Callers start this task without awaiting it, so an exception would have nobody to handle it
    // and ends here. The parameters are taken by value, so the coroutine holds its own repository
    // and ids while it waits and needs nothing from the panel.
    try {
        co_await routes->publishIfHidden(wallId, routeId);
    } catch (...) {
    }
}

}  // namespace

RouteAttemptsPanel::RouteAttemptsPanel(ClimbingRoute route, QWidget* parent) : QWidget(parent), route_(std::move(route))
{
    namespace m = routeAttemptsPanelMetrics;
    setObjectName(QStringLiteral("routeAttemptsPanel"));
    *hidden_ = route_.hidden;

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    label_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.labelLarge.withColor(t.colors.textSecondary); });
    label_->setAlignment(Qt::AlignHCenter);
    column->addWidget(label_);
    column->addSpacing(m::labelGap);

    auto* counter = new QHBoxLayout;
    counter->setSpacing(m::counterGap);
    counter->addStretch(1);
    minus_ = new RouteCounterButton(Glyph::remove);
    minus_->setObjectName(QStringLiteral("routeAttemptsMinus"));
    counter->addWidget(minus_, 0, Qt::AlignVCenter);
    count_ = new StyledText(QStringLiteral("0"), [](const AppTheme& t) {
        return TextStyle{.size = m::countSize, .weight = m::countWeight, .color = t.colors.textPrimary};
    });
    count_->setObjectName(QStringLiteral("routeAttemptsCount"));
    count_->setAlignment(Qt::AlignHCenter);
    // A fixed width keeps minus and plus in place when the number gains or loses a digit.
    count_->setFixedWidth(m::countWidth);
    counter->addWidget(count_, 0, Qt::AlignVCenter);
    plus_ = new RouteCounterButton(Glyph::add);
    plus_->setObjectName(QStringLiteral("routeAttemptsPlus"));
    counter->addWidget(plus_, 0, Qt::AlignVCenter);
    counter->addStretch(1);
    column->addLayout(counter);

    column->addSpacing(m::dividerGap);
    column->addWidget(new RouteAttemptsDivider);
    column->addSpacing(m::dividerGap);

    send_ = new VrexSoftButton(QString(), nullptr, glyphIcon(Glyph::flag),
                               {.colour = m::sendColour, .filled = true, .fullWidth = true, .minHeight = m::sendHeight});
    send_->setObjectName(QStringLiteral("routeSendButton"));
    column->addWidget(send_);

    // Shares its place in the column with the send button: showState makes exactly one of the two
    // visible.
    sentBox_ = new QWidget;
    auto* sent = new QVBoxLayout(sentBox_);
    sent->setContentsMargins(0, 0, 0, 0);
    sent->setSpacing(m::cancelGap);
    strip_ = new RouteSentStrip;
    sent->addWidget(strip_);
    cancel_ = new ActionButton(QString(), {}, [](const AppTheme& t) {
        ButtonStyle style = t.textButton;
        style.foreground = t.colors.textMuted;
        return style;
    });
    cancel_->setObjectName(QStringLiteral("routeCancelClimb"));
    cancel_->setIcon(glyphIcon(Glyph::close), 16);
    sent->addWidget(cancel_, 0, Qt::AlignHCenter);
    column->addWidget(sentBox_);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new VrexCard(content, VrexCard::Options{.padding = m::padding}));

    // The watches come after the widgets because their callbacks run showState, which uses the
    // widgets without a null check. Signed out counts as an empty uid. An update of the same
    // climber's profile keeps the loop and the taps it still holds; another uid replaces it.
    providers::watch(this, currentUserProvider, [this](const std::optional<AppUser>& user) {
        const bool sameUid = (user ? user->uid : QString()) == (user_ ? user_->uid : QString());
        user_ = user;
        if (!sameUid || !loop_) makeLoop();
        showState();
    });
    // Still loading without a value, or an error, leaves no record: the route then shows as not
    // sent, with a stored count of 0.
    providers::watch(this, routeStatProvider(route_.id), [this](const providers::AsyncValue<std::optional<RouteStat>>& stat) {
        const std::optional<RouteStat>* value = stat.valueOrNull();
        record_ = value && !stat.hasError() ? *value : std::nullopt;
        showState();
    });
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        label_->setText(l.ascentAttempts());
        minus_->setToolTip(l.routeAttemptRemove());
        minus_->setAccessibleName(l.routeAttemptRemove());
        plus_->setToolTip(l.routeAttemptAdd());
        plus_->setAccessibleName(l.routeAttemptAdd());
        cancel_->setLabel(l.cancel_climb());
        showState();
    });
    // send and cancelSend use loop_ without a check, so one has to exist from here on, even with
    // nobody signed in.
    makeLoop();
    showState();
}

// Defined here because the header only forward-declares RouteAttemptsLoop, and unique_ptr needs
// the complete type to delete it.
RouteAttemptsPanel::~RouteAttemptsPanel() = default;

void RouteAttemptsPanel::setRoute(ClimbingRoute route)
{
    // Meant for a newer state of the same route: the loop's hooks and the record's watch keep the
    // ids they were made with. The hidden flag is shared with the loop, so it has to be written
    // here as well.
    route_ = std::move(route);
    *hidden_ = route_.hidden;
    showState();
}

void RouteAttemptsPanel::makeLoop()
{
    // The uid of the writes is the one signed in when the loop is made; a new climber gets a new one.
    const QString uid = user_ ? user_->uid : QString();
    std::shared_ptr<AscentRepository> ascents;
    std::shared_ptr<RouteRepository> routes;
    if (providers::findContainer(this)) {
        ascents = providers::read(this, ascentRepositoryProvider);
        routes = providers::read(this, routeRepositoryProvider);
    }
    const QString routeId = route_.id;
    const QString wallId = route_.wallId;
    // The ids are copied into the hooks, but the flag is shared, so publish sees the value of the
    // latest setRoute and not the one from when the loop was made.
    const std::shared_ptr<bool> hidden = hidden_;
    loop_ = std::make_unique<RouteAttemptsLoop>(RouteAttemptsLoop::Hooks{
        .write = [ascents, uid, routeId, wallId](int delta) -> QCoro::Task<void> {
            // Without a provider container there is no repository. This lambda is no coroutine, so
            // the exception leaves the call itself and not a task.
            if (!ascents) throw std::logic_error("attempts written outside a session");
            return ascents->updateAttempts(uid, routeId, wallId, delta);
        },
        .publish = [routes, wallId, routeId, hidden] {
            if (routes && *hidden) runUnawaited(routePublishQuietly(routes, wallId, routeId));
        },
        .failed = [this](std::exception_ptr error) {
            // The count is redrawn before the note appears, so the note is read beside the
            // corrected number.
            showState();
            router::showNote(vrexNote(attemptsWriteFailureText(*l10nOf(this), error), {.error = true}));
        }});
}

int RouteAttemptsPanel::storedAttempts() const
{
    // No record gives 0. The clamp works on 64 bits before the cast, so a stored -3 becomes 0 and
    // 5000000000 becomes maxAttempts instead of wrapping around in an int.
    return record_ ? static_cast<int>(std::clamp<std::int64_t>(record_->attempts, 0, RouteAttemptsLoop::maxAttempts)) : 0;
}

int RouteAttemptsPanel::shownCount() const { return loop_ ? loop_->shownCount(storedAttempts()) : storedAttempts(); }

void RouteAttemptsPanel::showState()
{
    namespace m = routeAttemptsPanelMetrics;
    const auto l = l10nOf(this);
    // Signed out shows 0 whatever the loop or the record hold.
    const int shown = user_ ? shownCount() : 0;
    count_->setText(QString::number(shown));
    const bool in = user_.has_value();
    // At 0 the minus has no action. The keys don't pass through these actions but call tap
    // directly, so a -1 typed at 0 reaches the loop.
    minus_->setAction(in && shown > 0 ? std::function<void()>([this] { tap(-1); }) : std::function<void()>());
    plus_->setAction(in ? std::function<void()>([this] { tap(+1); }) : std::function<void()>());

    const bool isSent = in && sent();
    send_->setVisible(!isSent);
    sentBox_->setVisible(isSent);
    // The count alone decides between flash and send: 0 gives the flash label in orange, 3 the
    // send label in blue.
    send_->setLabel(shown == 0 ? l->ascentFlash() : l->ascentSend());
    send_->setColour(shown == 0 ? m::flashColour : m::sendColour);
    send_->setBusy(sending_);
    if (in && !isSent) {
        send_->setAction([this]() -> QCoro::Task<> {
            scopes::Haptics::vibrate();
            return send();
        });
    } else {
        send_->setAction(nullptr);
    }
    // flash() requires a sent record, so on an unsent route this just sets the plain state on a
    // strip that is hidden.
    strip_->setState(flash(), flash() ? l->ascentFlash() : l->ascentSent());
    cancel_->setBusy(cancelling_);
    cancel_->setAction(in ? std::function<void()>([this] { runUnawaited(cancelSend()); }) : std::function<void()>());
}

void RouteAttemptsPanel::tap(int delta)
{
    if (!user_ || !loop_) return;
    // The loop gets the stored count along with the step, since it holds no record of its own; the
    // redraw after it shows the tap without waiting for the write.
    loop_->tap(delta, storedAttempts());
    showState();
}

void RouteAttemptsPanel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    // On many layouts plus is Shift and the equals key, so the key counts without Shift too.
    // Accepted keys stop here; others go on to the base class.
    case Qt::Key_Equal:
        tap(+1);
        event->accept();
        return;
    case Qt::Key_Minus:
        tap(-1);
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

QCoro::Task<> RouteAttemptsPanel::send()
{
    // sending_ is set before the first wait, so a second press during the sheet or the write ends
    // here. Every way out below has to reset it, or the button stays busy and no further send
    // starts.
    if (!user_ || sending_ || (record_ && record_->sent)) co_return;
    // Copied because user_ can change while the sheet is open; the send is confirmed for the
    // climber who started it.
    const AppUser user = *user_;
    // Read once: the sheet shows this count, and it also picks the note at the end, where 0 means
    // a flash.
    const int shown = shownCount();
    sending_ = true;
    showState();
    QCoro::Task<std::optional<QString>> asking =
        SendRouteSheet::show(this, shown, record_ ? record_->difficultyOpinion : std::nullopt, route_.grade);
    const std::optional<QString> answer = co_await whileAlive(this, std::move(asking));
    if (!answer) {
        sending_ = false;
        showState();
        co_return;
    }
    // No answer means the sheet was left and nothing is sent; an empty answer means a send without
    // an opinion on the grade.
    const std::optional<QString> opinion = answer->isEmpty() ? std::nullopt : answer;
    // The send stores the attempts of the record: the taps the sheet counted are written first, and
    // a write that failed (its note told it) stops the send.
    QCoro::Task<RouteAttemptsLoop::Settled> settling = loop_->awaitIdle();
    const RouteAttemptsLoop::Settled settled = co_await whileAlive(this, std::move(settling));
    if (!settled.stored()) {
        sending_ = false;
        showState();
        co_return;
    }
    const std::shared_ptr<AscentRepository> ascents = providers::read(this, ascentRepositoryProvider);
    const auto l = l10nOf(this);
    QCoro::Task<void> confirming = ascents->confirmSend(user.uid, route_.id, route_.wallId, opinion, route_.grade, route_.name,
                                                        user.displayName, user.photoUrl);
    // failureOf turns an exception into a value, so the busy flag is cleared on success and
    // failure alike.
    const TaskFailure failure = co_await whileAlive(this, failureOf(std::move(confirming)));
    sending_ = false;
    showState();
    if (failure) {
        router::showNote(vrexNote(l->routeSendFailed(), {.error = true}));
        co_return;
    }
    publishAfterClimb();
    namespace m = routeAttemptsPanelMetrics;
    router::showNote(shown == 0 ? routeClimbedNote(l->flash_exclamation(), m::flashColour)
                                : routeClimbedNote(l->climbed_exclamation(), m::climbedColour));
}

QCoro::Task<> RouteAttemptsPanel::cancelSend()
{
    if (!user_ || cancelling_) co_return;
    const QString uid = user_->uid;
    const auto l = l10nOf(this);
    const VrexAlert alert{.title = l->cancel_climb(),
                          .body = l->confirm_cancel_climb(),
                          .actions = {VrexAlertAction{.label = l->commonCancel()},
                                      VrexAlertAction{.label = l->yes_cancel(), .look = VrexAlertAction::Look::destructive}}};
    QCoro::Task<std::optional<int>> asking = showVrexAlert(alert);
    const std::optional<int> chosen = co_await whileAlive(this, std::move(asking));
    // The answer is the position in the actions above: 0 keeps the climb, 1 cancels it, and a
    // dismissed alert has no value, which also differs from 1. Reordering the actions changes what
    // this line accepts.
    if (chosen != 1) co_return;
    cancelling_ = true;
    showState();
    const std::shared_ptr<AscentRepository> ascents = providers::read(this, ascentRepositoryProvider);
    const TaskFailure failure = co_await whileAlive(this, failureOf(ascents->cancelSend(uid, route_.id)));
    cancelling_ = false;
    if (failure) {
        showState();
        router::showNote(vrexNote(cancelSendFailureText(*l, failure.error), {.error = true}));
        co_return;
    }
    // Cleared after the repository has cancelled the send, so a failure above leaves the shown
    // count as it was.
    loop_->clearOnCancelledSend();
    showState();
    router::showNote(vrexNote(l->routeSendCancelled()));
}

void RouteAttemptsPanel::publishAfterClimb()
{
    // The counterpart of the loop's publish hook, for a confirmed send. The task is not awaited,
    // so the climber's note does not wait for it.
    if (!route_.hidden) return;
    if (!providers::findContainer(this)) return;
    runUnawaited(routePublishQuietly(providers::read(this, routeRepositoryProvider), route_.wallId, route_.id));
}

}  // namespace vrex
