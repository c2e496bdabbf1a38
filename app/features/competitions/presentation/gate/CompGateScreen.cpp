/*
 * Works out which one page a climber sees before scoring and runs the two database writes those
 * pages can start. build() takes the signed-in climber, the competition and the participant state
 * in order and stops at the first that settles the page; buildNameDecision() takes over for a
 * climber whose join is current. The writes run as coroutines: free functions do the database work
 * and turn known exceptions into a GateWriteResult, then runJoin() and runSaveName() store the
 * outcome in members and refresh the step from them. A successful join does not change the page
 * itself; that follows when the watched participant data changes. goLive() ends the gate by
 * replacing the route.
 */
#include "features/competitions/presentation/gate/CompGateScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/config/SharedPrefsProvider.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/router/RouteErrorScreen.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/BarePage.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/controls/UpdateRequiredScaffold.h"
#include "features/competitions/domain/CompetitionRepository.h"
#include "features/competitions/domain/EntrantName.h"
#include "features/competitions/domain/PasswordHash.h"
#include "features/competitions/presentation/gate/CompCategoryPicker.h"
#include "features/competitions/presentation/gate/CompGateRules.h"
#include "features/competitions/presentation/gate/CompGateSteps.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"
#include "features/competitions/presentation/providers/EntrantProviders.h"
#include "platform/async/Timeout.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/providers/ProviderScope.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Router.h"
#include "platform/scopes/Haptics.h"

#include <QLineEdit>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace vrex {

namespace {

// Here denied stands for CompetitionJoinDenied alone. A name save the database turns down arrives
// as databaseError, and gateSaveWasRefused() tells it apart by its code.
enum class GateWriteOutcome { done, denied, timedOut, databaseError };

struct GateWriteResult {
    GateWriteOutcome outcome = GateWriteOutcome::done;
    // Null when the write succeeded; otherwise the original exception, kept so the caller can word
    // a message or look at its code.
    std::exception_ptr error;
};

// The outcome the gate tells; any other failure is rethrown for the application's handling.
GateWriteResult classifyGateFailure(std::exception_ptr failure)
{
    // An exception_ptr cannot be examined directly, so it is thrown again and sorted by the
    // handlers. There is no catch-all, so an unlisted type travels on to the awaiting coroutine.
    try {
        std::rethrow_exception(failure);
    } catch (const CompetitionJoinDenied&) {
        return {GateWriteOutcome::denied, failure};
    } catch (const TimeoutError&) {
        return {GateWriteOutcome::timedOut, failure};
    } catch (const firestore::FirestoreException&) {
        return {GateWriteOutcome::databaseError, failure};
    }
}

// Leaves first when the password changed since the join (a database error there is ignored), then
// tries the proof of each candidate until one is taken; refused by all gives CompetitionJoinDenied.
QCoro::Task<> joinWithProofs(std::shared_ptr<CompetitionRepository> repository,
                             std::shared_ptr<CompParticipation> participation, QString compId, QString uid,
                             QString name, QStringList candidates, bool leaveFirst)
{
    // Only a FirestoreException is swallowed. Any other failure of the leave ends the whole join
    // before a password has been tried.
    if (leaveFirst) {
        try {
            co_await withTimeout(participation->leave(compId, uid), compgate::kWriteLimit);
        } catch (const firestore::FirestoreException&) {
            // The old document stays; the join below overwrites it all the same.
        }
    }
    // Typing "Wall7" gives the candidates "Wall7" and "wall7", and the second is sent only if the
    // first is refused; "wall7" gives just one. The limit applies to each write by itself, so a
    // leave and two tries can take up to 3 x 12 = 36 seconds.
    for (const QString& candidate : candidates) {
        bool refused = false;
        try {
            co_await withTimeout(repository->join(uid, compId, name, hashPassword(candidate)), compgate::kWriteLimit);
        } catch (const CompetitionJoinDenied&) {
            // Only a refusal moves on to the next candidate; a timeout or database error leaves
            // the loop at once, since it says nothing about the password.
            refused = true;
        }
        if (!refused) co_return;
    }
    // An empty candidate list ends here too and counts as a refusal.
    throw CompetitionJoinDenied();
}

// The join's outcome, with the haptic pulse that goes with it whether or not the page stays.
QCoro::Task<GateWriteResult> classifiedJoin(QCoro::Task<> join)
{
    std::exception_ptr failure;
    try {
        // The task was passed by value, so it lives in this coroutine's frame and does not depend
        // on the screen.
        co_await join;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        scopes::Haptics::mediumImpact();
        co_return GateWriteResult{};
    }
    // This may throw for a failure the gate has no text for; the coroutine then ends with that
    // exception and no pulse is given.
    const GateWriteResult result = classifyGateFailure(failure);
    if (result.outcome == GateWriteOutcome::denied) scopes::Haptics::heavyImpact();
    co_return GateWriteResult(result);
}

// Sorts a save as classifiedJoin() sorts a join, but without haptics: the only pulses around a
// save are those runSaveName() gives for invalid input.
QCoro::Task<GateWriteResult> classifiedSave(QCoro::Task<> save)
{
    std::exception_ptr failure;
    try {
        co_await save;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return GateWriteResult{};
    co_return classifyGateFailure(failure);
}

// A preference write whose failure changes nothing the climber sees.
QCoro::Task<> quietPreferenceWrite(QCoro::Task<> write)
{
    try {
        co_await write;
    } catch (...) {
    }
}

// Sends parked entrant data again; on success removes the given keys. Runs without the page.
QCoro::Task<> resendParkedEntrant(std::shared_ptr<EntrantNames> names, std::shared_ptr<preferences::PreferencesStore> store,
                                  QString compId, QString uid, QString name, std::optional<CompCategory> category,
                                  QStringList keysToRemove)
{
    bool saved = false;
    try {
        // No time limit is set here, unlike the save in runSaveName(), because no page is waiting
        // for the answer.
        co_await names->save(compId, uid, name, category);
        saved = true;
    } catch (...) {
        // Tried again at the next visit of the gate.
    }
    // The parked copy is removed only after a save that went through, so a failed attempt leaves
    // it in place.
    if (!saved || !store) co_return;
    // Each removal is in the store at once; their writes to disk need not wait for one another.
    for (const QString& key : keysToRemove) runUnawaited(quietPreferenceWrite(store->remove(key)));
}

// Tells a save turned down for lack of permission from every other failure, for which it returns
// false. The error must not be null, as rethrowing a null exception_ptr is undefined;
// runSaveName() asks only for outcomes that carry one.
bool gateSaveWasRefused(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const firestore::FirestoreException& failure) {
        return failure.code() == firestore::ErrorCode::PermissionDenied;
    } catch (...) {
    }
    return false;
}

}  // namespace

CompGateScreen::CompGateScreen(QString compId, std::optional<QString> password, bool autoJoin, QWidget* parent)
    : QWidget(parent), compId_(std::move(compId)), givenPassword_(std::move(password)), autoJoin_(autoJoin)
{
    setObjectName(QStringLiteral("compGateScreen"));
    usePageBackground(this);
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    showLoading();
    // The Consumer is a child of the screen and goes with it. Its callback runs build() again when
    // something read through ref.watch changes, so build() must bear being repeated at any time.
    new providers::Consumer(this, [this](providers::WidgetRef& ref) { build(ref); });
}

CompGateScreen::~CompGateScreen()
{
    // The countdown timer comes from the clock and is not a child object Qt would delete with the
    // screen, so it is stopped by hand.
    retryTimer_.cancel();
}

// Gives null when the preferences cannot be read. Callers then carry on without storage: the retry
// block lives only in retryAt_, and a refused name is not parked.
std::shared_ptr<preferences::PreferencesStore> CompGateScreen::preferences() const
{
    try {
        return providers::containerOf(this).read(preferencesProvider);
    } catch (...) {
        return nullptr;
    }
}

// A ladder of checks in which each settled case returns, so later providers are watched only once
// the earlier ones have answered. The order matters: uid_ must be set before the keys built from
// it, and competition_ before a step is refreshed, because the refresh methods do nothing without
// it.
void CompGateScreen::build(providers::WidgetRef& ref)
{
    const std::optional<QString> uid = ref.watch(climberUidProvider);
    if (!uid || uid->isEmpty()) {
        showLoading();
        return;
    }
    uid_ = *uid;
    const std::optional<QString> name = ref.watch(climberNameProvider);
    // A climber without a name gets the translated word for the role. The same text goes to the
    // database as the name of the join.
    climberName_ = name ? *name : catalogueOrFallback(this)->roleClimber();

    const providers::AsyncValue<std::optional<CompetitionEntity>> competition = ref.watch(competitionByIdProvider(compId_));
    if (competition.hasError()) {
        showError(competition.error());
        return;
    }
    // Two kinds of empty are kept apart: a null pointer means no answer yet, while an empty
    // optional inside it means the answer came and there is no such competition.
    const std::optional<CompetitionEntity>* loaded = competition.valueOrNull();
    if (!loaded) {
        showLoading();
        return;
    }
    if (!loaded->has_value()) {
        showNotAvailable();
        return;
    }
    const CompetitionEntity& shown = **loaded;
    competition_ = shown;
    // Only scoring version 2 passes through the password and name steps. Version 3 asks for an app
    // update, and version 1 goes straight to the live page, with the loader covering the moment
    // until the queued replacement runs.
    if (shown.scoringVersion > 2) {
        showUpdateRequired();
        return;
    }
    if (shown.scoringVersion <= 1) {
        goLive();
        showLoading();
        return;
    }
    const providers::AsyncValue<bool> participant = ref.watch(isParticipantProvider(ClimberAttemptsArgs{compId_, uid_}));
    const bool* isParticipant = participant.valueOrNull();
    if (!isParticipant) {
        showLoading();
        return;
    }
    // A competition that is over asks for neither password nor name, whether or not the climber
    // ever joined.
    if (shown.status == CompetitionStatus::finished || shown.status == CompetitionStatus::migrated) {
        goLive();
        showLoading();
        return;
    }
    // Cleared on every build, so that a climber who has joined again with the new password is not
    // held at the password step by an earlier result.
    passwordChanged_ = false;
    // The join time matters only to a participant of a competition whose password has been
    // changed; otherwise it is not even watched.
    if (*isParticipant && shown.passwordChangedAt) {
        const providers::AsyncValue<std::optional<QDateTime>> joinedAt =
            ref.watch(participantJoinedAtProvider(CompEntrantKey{compId_, uid_}));
        if (!joinedAt.hasValue() && !joinedAt.hasError()) {
            showLoading();
            return;
        }
        // If the join time cannot be read, the flag stays false and the participant is not asked
        // for the password again.
        if (!joinedAt.hasError() && joinedAt.valueOrNull()) {
            passwordChanged_ = compgate::joinedBeforePasswordChange(*joinedAt.valueOrNull(), shown.passwordChangedAt);
        }
    }
    if (!*isParticipant || passwordChanged_) {
        // The latch is set before the call is queued, so further builds cannot start a second
        // automatic join. The call has to be queued because runJoin() takes its text from the
        // password step, which may not exist until showPasswordStep() below has run.
        if (autoJoin_ && !autoJoinStarted_ && givenPassword_ && !givenPassword_->trimmed().isEmpty()) {
            autoJoinStarted_ = true;
            QTimer::singleShot(0, this, [this] { join(); });
        }
        showPasswordStep();
        return;
    }
    buildNameDecision(ref, shown);
}

// Weighs the entrant record on the server against values parked on the device, then either goes
// live, waits, or asks for what is missing. The record wins wherever both have a value.
void CompGateScreen::buildNameDecision(providers::WidgetRef& ref, const CompetitionEntity& competition)
{
    const CompEntrantKey key{compId_, uid_};
    const bool useCategories = competition.useCategories;
    const providers::AsyncValue<std::optional<QString>> recordedName = ref.watch(entrantNameProvider(key));
    std::optional<providers::AsyncValue<std::optional<CompCategory>>> recordedCategory;
    // Left empty when the results are not split, which makes the category tests below drop out.
    if (useCategories) recordedCategory = ref.watch(entrantCategoryProvider(key));

    const std::shared_ptr<preferences::PreferencesStore> store = preferences();
    const QString nameKey = compgate::pendingNameKey(compId_, uid_);
    const QString categoryKey = compgate::pendingCategoryKey(compId_, uid_);
    std::optional<QString> parkedName = store ? store->getString(nameKey) : std::nullopt;
    if (parkedName && parkedName->isEmpty()) parkedName.reset();
    std::optional<CompCategory> parkedCategory;
    if (store) {
        if (const std::optional<QString> code = store->getString(categoryKey)) parkedCategory = parseCompCategory(*code);
    }

    const std::optional<QString> name =
        recordedName.valueOrNull() ? *recordedName.valueOrNull() : std::optional<QString>();
    const std::optional<CompCategory> category = recordedCategory && recordedCategory->valueOrNull()
                                                     ? *recordedCategory->valueOrNull()
                                                     : std::optional<CompCategory>();

    // Once the record holds a value its parked copy has served its purpose and is removed. The
    // local variables keep what was read for the rest of this build.
    if (store && name && parkedName) runUnawaited(quietPreferenceWrite(store->remove(nameKey)));
    if (store && useCategories && category && parkedCategory) runUnawaited(quietPreferenceWrite(store->remove(categoryKey)));

    const std::shared_ptr<EntrantNames> names = providers::containerOf(this).read(entrantNamesProvider);
    // Each resend happens at most once per screen, and its flag is set first because a build may
    // come again while the save is under way. With no recorded name, the parked name and category
    // go together and both keys are cleared. With a recorded name but no category, the recorded
    // name is sent along with the parked category, and only that key is cleared.
    if (parkedName && !name && !pendingNameRetried_) {
        pendingNameRetried_ = true;
        runUnawaited(resendParkedEntrant(names, store, compId_, uid_, *parkedName,
                                         useCategories ? parkedCategory : std::nullopt, {nameKey, categoryKey}));
    } else if (useCategories && parkedCategory && !category && name && !pendingCategoryRetried_) {
        pendingCategoryRetried_ = true;
        runUnawaited(resendParkedEntrant(names, store, compId_, uid_, *name, parkedCategory, {categoryKey}));
    }

    const bool hasName = name.has_value() || parkedName.has_value();
    const bool hasCategory = !useCategories || category.has_value() || parkedCategory.has_value();
    // Parked values count as present, so a climber whose name was refused can score while it is
    // sent again. nameSaved_ covers the gap between a finished save and the record showing it.
    // Testing this before the waiting check lets parked values through without the server's
    // answer.
    if (nameSaved_ || (hasName && hasCategory)) {
        goLive();
        showLoading();
        return;
    }
    // A failed read is not waiting: it falls through to the name step, where the climber can type
    // the name, instead of leaving the loader up.
    const bool nameWaiting = !recordedName.hasValue() && !recordedName.hasError();
    const bool categoryWaiting = recordedCategory && !recordedCategory->hasValue() && !recordedCategory->hasError();
    if (nameWaiting || categoryWaiting) {
        showLoading();
        return;
    }
    // Only a preselection: a category the climber picks goes into category_, which takes
    // precedence when the step is drawn and saved.
    offeredCategory_ = category ? category : parkedCategory;
    // Must be read before showNameStep(), which creates the step. Focus is then set only the first
    // time, so a later build does not pull it away from where the climber is.
    const bool firstName = !nameStep_;
    showNameStep();
    // Filled in once only; doing it on every build would overwrite what the climber is typing. A
    // recorded name gets this far when just the category is missing.
    if (!namePrefilled_) {
        namePrefilled_ = true;
        if (const std::optional<QString> prefill = name ? name : parkedName) nameStep_->field()->setText(*prefill);
    }
    if (firstName) nameStep_->field()->input()->setFocus(Qt::OtherFocusReason);
}

// Makes the view the visible one and hands it to the stack. The new view goes in before the old
// one comes out, so the stack is never without a page.
void CompGateScreen::present(QWidget* view, Page page)
{
    page_ = page;
    if (current_ == view) return;
    QWidget* old = current_;
    current_ = view;
    if (stack_->indexOf(view) < 0) stack_->addWidget(view);
    stack_->setCurrentWidget(view);
    // The steps keep their fields for the page's life; the other pages are made again when needed.
    if (old && old != passwordStep_ && old != nameStep_) {
        // Removing a widget from the layout leaves it a child of the screen, hence the hide().
        // Deletion is deferred because the old view may still be inside its own handler, as when
        // the error view's retry leads to a rebuild.
        stack_->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
}

void CompGateScreen::showLoading()
{
    // Repeated builds keep the running loader instead of starting a new one. The test of current_
    // is needed because page_ already says loading before the first view exists.
    if (page_ == Page::loading && current_) return;
    auto* loading = new QWidget;
    loading->setObjectName(QStringLiteral("compGateLoading"));
    auto* column = new QVBoxLayout(loading);
    column->addStretch(1);
    column->addWidget(new ClimberLoader(ClimberLoader::defaultSize, std::nullopt, loading), 0, Qt::AlignHCenter);
    column->addStretch(1);
    present(loading, Page::loading);
}

// Made afresh on every call, since the error may differ from the last one. Its retry action
// invalidates the competition's provider, so the competition is loaded again.
void CompGateScreen::showError(std::exception_ptr error)
{
    auto* view = new AsyncErrorView(error, [this] { providers::containerOf(this).invalidate(competitionByIdProvider(compId_)); });
    view->setObjectName(QStringLiteral("compGateErrorView"));
    present(makeBarePage(view, QStringLiteral("compGateError")), Page::error);
}

void CompGateScreen::showNotAvailable()
{
    if (page_ == Page::notAvailable && current_) return;
    present(new NotAvailableScaffold, Page::notAvailable);
}

void CompGateScreen::showUpdateRequired()
{
    if (page_ == Page::updateRequired && current_) return;
    present(new UpdateRequiredScaffold, Page::updateRequired);
}

void CompGateScreen::showPasswordStep()
{
    if (!passwordStep_) {
        passwordStep_ = new CompPasswordStep([this] { join(); });
        // The given password is filled in only when the step is created, so later builds leave the
        // climber's own typing alone.
        passwordStep_->field()->setText(givenPassword_.value_or(QString()));
        passwordStep_->setOnEdited([this] {
            if (!passwordError_) return;
            passwordError_.reset();
            refreshPasswordStep();
        });
        present(passwordStep_, Page::password);
        if (!givenPassword_) passwordStep_->field()->input()->setFocus(Qt::OtherFocusReason);
    } else {
        present(passwordStep_, Page::password);
    }
    refreshPasswordStep();
}

// Redraws the step entirely from members. Code that changes one of them calls this afterwards and
// does not touch the widgets itself.
void CompGateScreen::refreshPasswordStep()
{
    if (!passwordStep_ || !competition_) return;
    CompPasswordLook look;
    look.competitionName = censorFor(this, competition_->name);
    look.location = competition_->location;
    look.climberName = climberName_;
    look.passwordChanged = passwordChanged_;
    look.joining = joining_;
    look.retrySeconds = retrySecondsLeft();
    look.error = passwordError_;
    passwordStep_->show(look);
}

void CompGateScreen::showNameStep()
{
    if (!nameStep_) {
        nameStep_ = new CompNameStep([this] { saveName(); }, [this](CompCategory category) { chooseCategory(category); });
        nameStep_->setOnEdited([this] {
            if (!nameError_) return;
            nameError_.reset();
            refreshNameStep();
        });
    }
    present(nameStep_, Page::name);
    refreshNameStep();
}

void CompGateScreen::refreshNameStep()
{
    if (!nameStep_ || !competition_) return;
    CompNameLook look;
    look.competitionName = censorFor(this, competition_->name);
    look.useCategories = competition_->useCategories;
    look.saving = savingName_;
    look.category = category_ ? category_ : offeredCategory_;
    look.nameError = nameError_;
    look.categoryError = categoryError_;
    nameStep_->show(look);
}

void CompGateScreen::chooseCategory(CompCategory category)
{
    // A save under way has already taken its category, so a pick now would show something other
    // than what is being stored.
    if (savingName_) return;
    category_ = category;
    categoryError_.reset();
    refreshNameStep();
}

// The time in memory comes first, and storage is asked only while there is none. A block ending at
// 12:00:05.0 seen at 12:00:01.2 has 3.8 seconds left and gives 4.
int CompGateScreen::retrySecondsLeft()
{
    const std::optional<QDateTime> at = retryAt_ ? retryAt_ : storedRetryAt();
    return compgate::retrySecondsLeft(at, clock::Clock::current().now());
}

std::optional<QDateTime> CompGateScreen::storedRetryAt()
{
    const std::shared_ptr<preferences::PreferencesStore> store = preferences();
    if (!store) return std::nullopt;
    const std::optional<QDateTime> at =
        compgate::acceptedStoredRetryAt(store->getInt(compgate::retryAtKey(compId_)), clock::Clock::current().now());
    // Copied into memory so that the following ticks need not read the preferences again.
    if (at) retryAt_ = at;
    return at;
}

// A refusal at 12:00:00 blocks until 12:00:05. The time is also stored, so leaving the page and
// coming back does not end the wait.
void CompGateScreen::startRetryDelay()
{
    retryAt_ = clock::Clock::current().now().addMSecs(compgate::kRetryBlock.count());
    if (const std::shared_ptr<preferences::PreferencesStore> store = preferences()) {
        runUnawaited(quietPreferenceWrite(store->setInt(compgate::retryAtKey(compId_), retryAt_->toMSecsSinceEpoch())));
    }
    tickUntilFree();
}

void CompGateScreen::tickUntilFree()
{
    // A countdown may already be running, and two timers would both repaint the step.
    retryTimer_.cancel();
    const QPointer<CompGateScreen> alive(this);
    retryTimer_ = clock::Clock::current().periodic(compgate::kRetryTick, [alive] {
        if (!alive) return;
        // The last tick stops the timer and still repaints, which is what brings the normal join
        // button back. Ticking every 250 ms lets the shown second change soon after the real one.
        if (alive->retrySecondsLeft() <= 0) alive->retryTimer_.cancel();
        alive->refreshPasswordStep();
    });
}

void CompGateScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time the page becomes visible again; the stored block needs
    // looking up only once.
    if (firstShown_) return;
    firstShown_ = true;
    // After the first frame: a climber who left and came back within the block sees its countdown.
    QTimer::singleShot(0, this, [this] {
        if (retrySecondsLeft() > 0) {
            tickUntilFree();
            refreshPasswordStep();
        }
    });
}

void CompGateScreen::join()
{
    runUnawaited(runJoin());
}

QCoro::Task<> CompGateScreen::runJoin()
{
    if (!passwordStep_) co_return;
    const QString typed = passwordStep_->field()->text().trimmed();
    // The Return key reaches this method even while the button has no action during a countdown,
    // so the wait is enforced here and not just by the button.
    if (joining_ || typed.isEmpty() || retrySecondsLeft() > 0) co_return;
    joining_ = true;
    passwordError_.reset();
    refreshPasswordStep();
    providers::ProviderContainer& container = providers::containerOf(this);
    // The join gets copies and shared pointers, never a reference to the screen, so it can finish
    // after the page has gone.
    QCoro::Task<> work = joinWithProofs(container.read(competitionRepositoryProvider), container.read(compParticipationProvider),
                                        compId_, uid_, climberName_, compgate::passwordCandidates(typed), passwordChanged_);
    GateWriteResult result;
    std::exception_ptr unexpected;
    try {
        result = co_await whileAlive(this, classifiedJoin(std::move(work)));
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        unexpected = std::current_exception();
    }
    // Cleared before an unexpected exception is passed on; otherwise the step would stay busy and
    // later joins would be turned away.
    joining_ = false;
    if (unexpected) {
        refreshPasswordStep();
        std::rethrow_exception(unexpected);
    }
    const std::shared_ptr<const l10n::AppLocalizations> l = catalogueOrFallback(this);
    switch (result.outcome) {
    case GateWriteOutcome::done:
        break;
    case GateWriteOutcome::denied:
        // Only a refused password starts the wait; after a timeout or database error the climber
        // may try again at once.
        startRetryDelay();
        passwordError_ = l->compPasswordWrong();
        break;
    case GateWriteOutcome::timedOut:
        passwordError_ = l->compJoinOffline();
        break;
    case GateWriteOutcome::databaseError:
        passwordError_ = friendlyErrorMessage(this, result.error);
        break;
    }
    refreshPasswordStep();
}

void CompGateScreen::saveName()
{
    runUnawaited(runSaveName());
}

// Checks the name, then the category, and stops at the first problem, so one press reports one
// error. Only a valid entry is sent, and it is waited for in the same way as in runJoin().
QCoro::Task<> CompGateScreen::runSaveName()
{
    if (savingName_ || !nameStep_ || !competition_) co_return;
    const std::shared_ptr<const l10n::AppLocalizations> l = catalogueOrFallback(this);
    const std::optional<QString> name = cleanEntrantName(nameStep_->field()->text());
    if (!name) {
        scopes::Haptics::heavyImpact();
        nameError_ = l->compNameInvalid();
        refreshNameStep();
        co_return;
    }
    const bool useCategories = competition_->useCategories;
    const std::optional<CompCategory> category = useCategories ? (category_ ? category_ : offeredCategory_) : std::nullopt;
    if (useCategories && !category) {
        scopes::Haptics::heavyImpact();
        categoryError_ = l->compCategoryRequired();
        refreshNameStep();
        co_return;
    }
    savingName_ = true;
    nameError_.reset();
    categoryError_.reset();
    refreshNameStep();
    const std::shared_ptr<EntrantNames> names = providers::containerOf(this).read(entrantNamesProvider);
    QCoro::Task<> save = withTimeout(names->save(compId_, uid_, *name, category), compgate::kWriteLimit);
    GateWriteResult result;
    std::exception_ptr unexpected;
    try {
        result = co_await whileAlive(this, classifiedSave(std::move(save)));
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        unexpected = std::current_exception();
    }
    savingName_ = false;
    if (unexpected) {
        refreshNameStep();
        std::rethrow_exception(unexpected);
    }
    switch (result.outcome) {
    case GateWriteOutcome::done:
        // Lets later builds go live even if the watched record has not caught up with the save.
        nameSaved_ = true;
        goLive();
        break;
    case GateWriteOutcome::timedOut:
        nameError_ = l->compJoinOffline();
        break;
    case GateWriteOutcome::databaseError:
    case GateWriteOutcome::denied:
        // Only a permission refusal lets the climber through with the name parked. Other failures
        // keep the step open with a message, and pressing the button again sends it once more.
        if (gateSaveWasRefused(result.error)) {
            // Kept on the device and sent again at the next visit, so scoring is not held up.
            if (const std::shared_ptr<preferences::PreferencesStore> store = preferences()) {
                runUnawaited(quietPreferenceWrite(store->setString(compgate::pendingNameKey(compId_, uid_), *name)));
                if (category) {
                    runUnawaited(quietPreferenceWrite(
                        store->setString(compgate::pendingCategoryKey(compId_, uid_), compCategoryCode(*category))));
                }
            }
            nameSaved_ = true;
            goLive();
        } else {
            nameError_ = friendlyErrorMessage(this, result.error);
        }
        break;
    }
    // Runs after goLive() too, which is fine because the replacement is only queued and the screen
    // is still there.
    refreshNameStep();
}

// Builds may ask for this repeatedly, so the latch lets one replacement through. It is queued
// because the request can come from inside build(), and replacing the route there could take the
// screen away while its own code is running. With the screen as context, Qt drops the call if the
// screen is destroyed first.
void CompGateScreen::goLive()
{
    if (wentLive_) return;
    wentLive_ = true;
    QTimer::singleShot(0, this, [this] {
        if (auto* router = router::Router::maybeOf(this)) router->replace(compgate::liveLocation(compId_));
    });
}

}  // namespace vrex
