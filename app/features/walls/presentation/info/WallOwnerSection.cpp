/*
 * Builds three cards for a wall's creator (publish, delete, ask for deletion) and keeps them in
 * step with the viewer, the wall, the language, the clock and the deletion request. Each of these
 * sources calls refresh(), which derives view_ anew, shows or hides the cards and opens or closes
 * the request listening. The button actions are coroutines: they copy what they need, ask the
 * user, set busy_, call the repository and report in a note. While busy_ is set, applyActions()
 * leaves the three buttons without an action.
 */
#include "features/walls/presentation/info/WallOwnerSection.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/TimeAgo.h"
#include "core/utils/WhileAlive.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/dialogs/ConfirmSteps.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "features/walls/presentation/info/DeletionReasonDialog.h"
#include "platform/providers/ProviderScope.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/NoteMessenger.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace vrex {

namespace {

// A note of the section: a red one with white content for a failure, the standard one otherwise.
router::Note wallOwnerNote(const QString& message, bool error)
{
    if (!error) return vrexNote(message);
    router::Note note;
    note.message = message;
    note.background = brand::errorRed;
    // The content is built when the note calls this function, which can be after wallOwnerNote()
    // has returned, so the message is captured as a copy and not by reference.
    note.content = [message]() -> QWidget* {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("wallOwnerErrorNote"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        layout->addWidget(new IconView(glyphIcon(Glyph::errorOutline), 19, [](const AppTheme&) { return brand::white; }), 0,
                          Qt::AlignVCenter);
        layout->addWidget(new StyledText(message, [](const AppTheme& t) { return t.note.text.withColor(brand::white); }), 1);
        return row;
    };
    return note;
}

// The text starts empty because its wording depends on the language and the wall's state;
// refresh() fills it.
StyledText* wallOwnerSmallText(QWidget* parent)
{
    auto* text = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = wallOwnerMetrics::noteSize, .color = t.colors.textSecondary};
    }, parent);
    return text;
}

}  // namespace

// given_ is declared before wall_ and so is initialised first: it copies the wall before wall_
// moves it away. With the two members swapped in the header, given_ would copy a moved-from wall.
WallOwnerSection::WallOwnerSection(WallEntity wall, QWidget* parent)
    : QWidget(parent), given_(wall), wall_(std::move(wall))
{
    namespace m = wallOwnerMetrics;
    setObjectName(QStringLiteral("wallOwnerSection"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m::cardGap);

    // 1. Hidden wall: who sees it, and publishing.
    {
        auto* content = new QWidget;
        content->setAttribute(Qt::WA_TranslucentBackground);
        auto* inner = new QVBoxLayout(content);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(m::innerGap);
        auto* row = new QHBoxLayout;
        row->setSpacing(m::iconGap);
        row->addWidget(new IconView(glyphIcon(Glyph::visibilityOff), m::iconSize, [](const AppTheme& t) { return t.colors.accent; },
                                    content),
                       0, Qt::AlignVCenter);
        hiddenText_ = new StyledText(QString(), [](const AppTheme& t) {
            return TextStyle{.size = wallOwnerMetrics::headlineSize,
                             .weight = wallOwnerMetrics::headlineWeight,
                             .color = t.colors.textPrimary};
        }, content);
        hiddenText_->setObjectName(QStringLiteral("wallOwnerHiddenText"));
        row->addWidget(hiddenText_, 1, Qt::AlignVCenter);
        inner->addLayout(row);
        // Label and action are left empty here: refresh() sets the label and applyActions() the
        // action, so both can change later with the language and busy_.
        publish_ = new VrexSoftButton(QString(), nullptr, glyphIcon(Glyph::visibility),
                                      VrexSoftButtonOptions{.colour = brand::blue, .filled = true}, content);
        publish_->setObjectName(QStringLiteral("wallOwnerPublish"));
        inner->addWidget(publish_);
        hiddenCard_ = new VrexCard(content, VrexCardOptions{.padding = m::cardPadding}, this);
        hiddenCard_->setObjectName(QStringLiteral("wallOwnerHiddenCard"));
        column->addWidget(hiddenCard_);
    }
    // 2. Inside the delete window.
    {
        auto* content = new QWidget;
        content->setAttribute(Qt::WA_TranslucentBackground);
        auto* inner = new QVBoxLayout(content);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(m::innerGap);
        deleteText_ = wallOwnerSmallText(content);
        deleteText_->setObjectName(QStringLiteral("wallOwnerDeleteText"));
        inner->addWidget(deleteText_);
        delete_ = new VrexSoftButton(QString(), nullptr, glyphIcon(Glyph::deleteOutline),
                                     VrexSoftButtonOptions{.colour = brand::errorRed}, content);
        delete_->setObjectName(QStringLiteral("wallOwnerDelete"));
        inner->addWidget(delete_);
        deleteCard_ = new VrexCard(content, VrexCardOptions{.padding = m::cardPadding}, this);
        deleteCard_->setObjectName(QStringLiteral("wallOwnerDeleteCard"));
        column->addWidget(deleteCard_);
    }
    // 3. Outside it: the deletion request.
    {
        auto* content = new QWidget;
        content->setAttribute(Qt::WA_TranslucentBackground);
        auto* inner = new QVBoxLayout(content);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(m::innerGap);
        requestText_ = wallOwnerSmallText(content);
        requestText_->setObjectName(QStringLiteral("wallOwnerRequestText"));
        inner->addWidget(requestText_);
        requestButton_ = new VrexSoftButton(QString(), nullptr, glyphIcon(Glyph::cleaningServices),
                                            VrexSoftButtonOptions{.colour = brand::errorRed, .fullWidth = true}, content);
        requestButton_->setObjectName(QStringLiteral("wallOwnerRequest"));
        inner->addWidget(requestButton_);
        requestCard_ = new VrexCard(content, VrexCardOptions{.padding = m::cardPadding}, this);
        requestCard_->setObjectName(QStringLiteral("wallOwnerRequestCard"));
        column->addWidget(requestCard_);
    }
    // Hidden cards, not a hidden section: the section must be shown once to find its session (a
    // widget that was never shown does not); until the viewer is known it takes no height.
    for (VrexCard* card : {hiddenCard_, deleteCard_, requestCard_}) card->hide();

    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
    // The first answer counts even when nobody is signed in: viewerKnown_ turns true with uid_
    // empty, and from then on refresh() may hide the whole section. Before that it leaves the
    // section's own visibility alone.
    providers::watch(this, currentUserProvider, [this](const std::optional<AppUser>& user) {
        uid_ = user ? std::optional<QString>(user->uid) : std::nullopt;
        displayName_ = user ? user->displayName : QString();
        viewerKnown_ = true;
        refresh();
    });
    // The wall as the session's list has it follows its document live; until the list is known,
    // and when it does not hold the wall, the given one stands.
    providers::watch(
        this, allWallsProvider,
        [this](const providers::AsyncValue<WallList>& walls) {
            // Starting from given_ and not from wall_ means that a wall which drops out of the
            // list falls back to the one the section was given, not to the last live copy. A list
            // in error is treated like one that has not loaded.
            WallEntity current = given_;
            if (const WallList* list = walls.hasError() ? nullptr : walls.valueOrNull()) {
                const auto found = std::find_if(list->begin(), list->end(), [this](const WallEntity& w) { return w.id == given_.id; });
                if (found != list->end()) current = *found;
            }
            // The list also changes when another wall does. If, say, only a neighbouring wall is
            // renamed, the entry found here equals wall_ and no refresh is needed.
            if (current == wall_) return;
            wall_ = std::move(current);
            refresh();
        },
        [](std::exception_ptr) {});
    // The time left and the window's end move with the clock.
    ticking_ = clock::Clock::current().periodic(m::refreshEvery, [self = QPointer<WallOwnerSection>(this)] {
        if (self) self->refresh();
    });
    // Gives the first state without relying on a watcher having called back already.
    refresh();
}

WallOwnerSection::~WallOwnerSection() = default;

// Safe to call at any moment after the cards exist: it derives everything from wall_, uid_,
// request_, busy_ and the clock, and keeps no state of its own between calls except view_.
void WallOwnerSection::refresh()
{
    view_ = wallOwnerView(wall_, uid_, clock::Clock::current().now());
    if (viewerKnown_) setVisible(view_.visible);
    // This comes before the early return so that the listening also closes when the section
    // becomes invisible, and before request_ is read below, because closing it clears request_.
    watchRequest(view_.visible && !view_.mayDelete);
    if (!view_.visible) return;
    const auto l = l10nOf(this);

    hiddenCard_->setVisible(view_.showsPublish);
    hiddenText_->setText(l->woHiddenOnlyYou());
    publish_->setLabel(l->woPublishWall());

    deleteCard_->setVisible(view_.mayDelete);
    // A time left means a published wall still inside its window; without one the text is that of
    // a hidden wall. When the wall may not be deleted the text set here does not matter, as the
    // card is hidden.
    if (view_.timeLeft) {
        deleteText_->setText(l->woDeleteYourself(formatTimeLeft(TimeTextsOf<l10n::AppLocalizations>(*l), *view_.timeLeft)));
    } else {
        deleteText_->setText(l->woDeleteHiddenAnytime());
    }
    delete_->setLabel(l->woDeleteWall());

    // The exact opposite of the delete card's condition, so one of these two cards shows and never
    // both. The hidden-wall card is decided separately and can stand above either.
    requestCard_->setVisible(!view_.mayDelete);
    switch (deletionRequestState(request_)) {
    case DeletionRequestState::none: requestText_->setText(l->woCannotDeleteYourself()); break;
    case DeletionRequestState::pending: requestText_->setText(l->woRequestWaiting()); break;
    case DeletionRequestState::rejected: requestText_->setText(l->woRequestRejected()); break;
    }
    requestButton_->setLabel(l->woRequestDeletion());
    requestButton_->setVisible(offersDeletionRequest(request_));
    // Runs on every visible refresh, so a clock tick or a new wall during an action finds busy_
    // set and does not hand the buttons their actions back.
    applyActions();
}

// refresh() calls this each time, so it must do nothing when the state is already right. An open
// listening never needs a new target: wall_ is either given_ or a list entry with the same id, so
// wall_.id stays the same.
void WallOwnerSection::watchRequest(bool wanted)
{
    if (!wanted) {
        // The answer is dropped together with the listening; otherwise an outdated request would
        // show if the card came back before the new listening had delivered.
        requestListening_.cancel();
        request_.reset();
        return;
    }
    if (requestListening_.isActive()) return;
    std::shared_ptr<WallRepository> repository = providers::read(this, wallRepositoryProvider);
    requestListening_ = repository->watchDeletionRequest(wall_.id).listen(
        [self = QPointer<WallOwnerSection>(this)](const std::optional<DeletionRequest>& request) {
            // An unchanged request ends here, which saves a refresh.
            if (!self || self->request_ == request) return;
            self->request_ = request;
            self->refresh();
        },
        // A request that cannot be read shows as none: the author may still ask.
        [](std::exception_ptr) {});
}

void WallOwnerSection::setBusy(bool busy)
{
    busy_ = busy;
    // The window may have closed while the action ran.
    refresh();
    // Needed although refresh() ends with the same call: refresh() returns early when the section
    // is not visible, and the buttons would then keep the state from before busy_ changed.
    applyActions();
}

void WallOwnerSection::applyActions()
{
    // A button whose own action is running keeps it (its guard stays busy until it ends).
    if (busy_) {
        for (VrexSoftButton* button : {publish_, delete_, requestButton_}) button->setAction(nullptr);
        return;
    }
    // These lambdas pass the member's task on with return and are not coroutines themselves. A
    // lambda that used co_await would read its captured this from the closure, which may be gone
    // once setAction() replaces it during the run.
    publish_->setAction([this]() -> QCoro::Task<> { return publishWall(); });
    delete_->setAction([this]() -> QCoro::Task<> { return deleteWall(); });
    requestButton_->setAction([this]() -> QCoro::Task<> { return requestDeletion(); });
}

void WallOwnerSection::snack(const QString& text, bool error)
{
    router::showNote(wallOwnerNote(text, error));
}

QString WallOwnerSection::explain(std::exception_ptr error) const
{
    return wallOwnerErrorText(*l10nOf(this), error);
}

// The texts are taken by value because they must outlive the suspension: a coroutine keeps its
// value parameters in its frame, while a reference could dangle.
QCoro::Task<bool> WallOwnerSection::confirm(QString title, QString body, QString confirmLabel)
{
    const auto l = l10nOf(this);
    const VrexAlert alert{
        .title = std::move(title),
        .body = std::move(body),
        .actions = {VrexAlertAction{.label = l->cancel()},
                    VrexAlertAction{.label = std::move(confirmLabel), .look = VrexAlertAction::Look::filled, .isDefault = true}},
    };
    // The answer is an index into the actions above: 0 is cancel, 1 the confirming button. A
    // dialog closed without a choice gives an empty optional, which does not equal 1 and so counts
    // as no.
    const std::optional<int> chosen = co_await showVrexAlert(alert);
    co_return chosen == 1;
}

QCoro::Task<> WallOwnerSection::publishWall()
{
    if (!uid_) co_return;
    // The user and the wall are copied before the first co_await. Both members can be replaced by
    // their watchers while the dialog is open, and the write must concern the wall the user was
    // asked about.
    const QString uid = *uid_;
    const WallEntity wall = wall_;
    const auto l = l10nOf(this);
    const bool yes = co_await whileAlive(this, confirm(l->woPublishTitle(), l->woPublishBody(), l->commonPublish()));
    if (!yes) co_return;
    setBusy(true);
    const std::shared_ptr<WallRepository> repository = providers::read(this, wallRepositoryProvider);
    // Held weakly, so the session is not kept alive by a slow write; if it has ended meanwhile,
    // there is nothing left to invalidate.
    const std::weak_ptr<providers::ProviderContainer> session = providers::containerOf(this).weak_from_this();
    // failureOf() hands an error back as a value instead of letting it leave the coroutine, so the
    // code below runs either way and setBusy(false) is reached after a failure too.
    const TaskFailure failure = co_await whileAlive(this, failureOf(repository->setHidden(wall.id, false, uid)));
    // The cached wall is dropped after a failure as well, so the next reader fetches it again in
    // both cases.
    if (const auto container = session.lock()) container->invalidate(wallByIdProvider(wall.id));
    if (failure) {
        snack(explain(failure.error), true);
    } else {
        snack(l->woIsPublished());
    }
    setBusy(false);
}

// Unlike the other two actions it does not set busy_ back on success, only on failure.
QCoro::Task<> WallOwnerSection::deleteWall()
{
    const WallEntity wall = wall_;
    const auto l = l10nOf(this);
    // Four confirmations in a row, the first and last naming the wall. Each step gives its body
    // before its title, whereas confirm() takes the title first.
    std::vector<ConfirmStep> steps{
        {l->woDeleteBody1(wall.name), l->woDeleteTitle(), l->delete_button()},
        {l->woDeleteBody2(), l->woSureTitle(), l->commonYesContinue()},
        {l->woCannotUndo(), l->woReallyTitle(), l->commonIUnderstand()},
        {l->woDeleteBody3(wall.name), l->woLastConfirm(), l->woDeleteForGood()},
    };
    const bool confirmed = co_await whileAlive(this, confirmSteps(this, std::move(steps)));
    if (!confirmed) co_return;
    setBusy(true);
    const std::shared_ptr<WallRepository> repository = providers::read(this, wallRepositoryProvider);
    const std::weak_ptr<providers::ProviderContainer> session = providers::containerOf(this).weak_from_this();
    // The repository decides again: the window may have closed since the card was shown.
    const TaskFailure failure = co_await whileAlive(this, failureOf(repository->deleteWall(wall.id)));
    if (const auto container = session.lock()) container->invalidate(wallByIdProvider(wall.id));
    // The wall is still there, so the user stays on the page and gets the buttons back to try
    // again.
    if (failure) {
        snack(explain(failure.error), true);
        setBusy(false);
        co_return;
    }
    // The page is left; busy stays set until it goes.
    if (router::Router* router = router::Router::maybeOf(this)) router->go(QStringLiteral("/walls"));
}

QCoro::Task<> WallOwnerSection::requestDeletion()
{
    if (!uid_) co_return;
    const WallEntity wall = wall_;
    // Read before the dialog opens, like the wall and the name. It decides below whether an
    // earlier request has to be cleared first.
    const bool exists = request_.has_value();
    const QString requesterName = displayName_;
    const auto l = l10nOf(this);
    const std::optional<QString> reason = co_await whileAlive(this, showDeletionReasonDialog(this));
    // Only a missing reason means that the user backed out. Nothing has been changed by then, as
    // busy_ is set afterwards.
    if (!reason) co_return;
    setBusy(true);
    const std::shared_ptr<WallRepository> repository = providers::read(this, wallRepositoryProvider);
    // A request is only ever created: a rejected one goes first.
    auto send = [](std::shared_ptr<WallRepository> walls, WallEntity target, QString text, QString name,
                   bool replace) -> QCoro::Task<> {
        // Both calls sit in one task so that a single failureOf() covers them: if clearing throws,
        // no new request is sent. After a rejection, replace is true and the old request is
        // cleared before the new one is created; for a first request it is false and only the
        // second call runs. The lambda captures nothing and takes its arguments by value, so its
        // frame owns them across the co_awaits.
        if (replace) co_await walls->clearDeletionRequest(target.id);
        co_await walls->requestDeletion(target, text, name);
    };
    const TaskFailure failure = co_await whileAlive(this, failureOf(send(repository, wall, *reason, requesterName, exists)));
    if (failure) {
        snack(explain(failure.error), true);
    } else {
        snack(l->woRequestSent());
    }
    // The new request itself is not stored here; it reaches request_ through the listening, which
    // then switches the card's text.
    setBusy(false);
}

}  // namespace vrex
