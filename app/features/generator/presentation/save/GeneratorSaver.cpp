/*
 * Carries a tap on the save button through to a stored route and reports the stages on the entry
 * and in notes. tap() picks the action from the entry's state; save() checks the preconditions,
 * fills the entry's Attempt and either reruns its failed queue job or queues a new one. The queue
 * then calls runJob(), which checks the allowance, waits out the cooldown, creates the route and
 * writes the outcome back to the entry. Saver and job share the Attempt through a shared pointer,
 * so the job can outlive the saver, and its jobId links a failed try to the next one.
 */
#include "features/generator/presentation/save/GeneratorSaver.h"

#include "app/l10n/AppLocalizations.h"
#include "core/analytics/Analytics.h"
#include "core/localization/AppStrings.h"
#include "core/router/AppRouter.h"
#include "core/routes/RouteProviders.h"
#include "core/routes/RouteRepository.h"
#include "core/services/RateLimits.h"
#include "core/upload/UploadJobs.h"
#include "core/utils/ErrorText.h"
#include "core/utils/NewId.h"
#include "core/utils/UncaughtErrors.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/generator/presentation/save/GeneratedRouteRecord.h"
#include "features/generator/presentation/save/GeneratorSaveState.h"
#include "platform/async/Timeout.h"
#include "platform/clock/Clock.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/NoteMessenger.h"
#include "platform/router/Router.h"
#include "platform/scopes/Haptics.h"

#include <QLoggingCategory>
#include <QSet>

#include <algorithm>

namespace vrex {

// Warnings show by default; the debug line of a failed job appears once the category is enabled
// for it.
Q_LOGGING_CATEGORY(lcGeneratorSave, "vrex.generator.save", QtWarningMsg)

namespace generatorSaveTiming {
// Added to the rest of the route cooldown, so the attempt never lands a moment too early.
inline constexpr std::chrono::milliseconds cooldownMargin{300};
inline constexpr std::chrono::milliseconds noteDuration{3000};
// Reported once the checks passed, before the repository reports its own progress.
inline constexpr double checkedProgress = 0.04;
}  // namespace generatorSaveTiming

// What one entry's saves share with their job: the entry, what the screen gave when the last save
// started, the name it is stored under, and the queue's job.
struct GeneratorSaver::Attempt {
    // A strong pointer, so the job can still write to the entry after the screen has dropped it.
    GeneratorEntryPtr entry;
    GeneratorSaveContext context;
    std::shared_ptr<RouteRepository> repository;
    QString name;
    // Kept after a failure, because the next save() looks for that job in the queue.
    std::optional<QString> jobId;
    // The saver's own flag, shared rather than copied, so detach() also reaches attempts that are
    // already running.
    std::shared_ptr<bool> shown;
    std::function<void()> changed;

    // The screen's state update, while the screen is shown.
    void update() const
    {
        // The flag is tested first because the callback belongs to the screen, which may be gone
        // while the job runs on.
        if (shown && *shown && changed) changed();
    }
    std::shared_ptr<const l10n::AppLocalizations> texts() const
    {
        return context.l10n ? context.l10n : AppStrings::current();
    }
};

void showGeneratorNote(const std::shared_ptr<router::NoteMessenger>& notes, const QString& text,
                       std::optional<std::pair<QString, std::function<void()>>> action, bool error)
{
    if (!notes) return;
    VrexNoteOptions options;
    if (action) options.action = router::NoteAction{action->first, action->second};
    options.duration = generatorSaveTiming::noteDuration;
    options.error = error;
    router::Note note = vrexNote(text, options);
    note.persistent = false;
    note.showCloseIcon = true;
    notes->hideCurrent();
    (void)notes->show(std::move(note));
}

GeneratorSaveContext GeneratorSaveContext::of(const QWidget* screen, QString wallId,
                                              std::optional<WallTemplate> wallTemplate, std::optional<AppUser> user)
{
    GeneratorSaveContext context;
    context.wallId = std::move(wallId);
    context.wallTemplate = std::move(wallTemplate);
    context.user = std::move(user);
    context.l10n = catalogueOf(screen);
    // Without a screen or a container the session stays empty, and save() then ignores the
    // request.
    if (providers::ProviderContainer* session = screen ? providers::findContainer(screen) : nullptr) {
        context.session = session->weakHandle();
        const std::shared_ptr<router::Router> router = session->read(routerProvider);
        context.router = router;
        if (router) context.notes = router->notesPtr();
    }
    // The window's notes when the page sits in a router of its own.
    if (!context.notes && screen) {
        if (router::Router* near = router::Router::maybeOf(screen)) context.notes = near->notesPtr();
    }
    return context;
}

GeneratorSaver::GeneratorSaver(std::function<void()> changed)
    : shown_(std::make_shared<bool>(true)), changed_(std::move(changed))
{
}

GeneratorSaver::~GeneratorSaver() { detach(); }

// Clears the flag that the attempts share. A second call changes nothing, so the destructor may
// follow an explicit detach().
void GeneratorSaver::detach() { *shown_ = false; }

QString GeneratorSaver::routeLocation(const QString& wallId, const QString& routeId)
{
    return QStringLiteral("/walls/") + wallId + QStringLiteral("/route/") + routeId;
}

std::shared_ptr<GeneratorSaver::Attempt> GeneratorSaver::attemptOf(const GeneratorEntryPtr& entry) const
{
    // Entries are matched by identity, not by content, so two equal proposals keep separate
    // attempts.
    for (const auto& [owner, attempt] : attempts_) {
        if (owner.lock() == entry) return attempt;
    }
    return nullptr;
}

std::optional<QString> GeneratorSaver::jobOf(const GeneratorEntryPtr& entry) const
{
    const std::shared_ptr<Attempt> attempt = attemptOf(entry);
    return attempt ? attempt->jobId : std::nullopt;
}

void GeneratorSaver::tap(const GeneratorEntryPtr& entry, const GeneratorSaveContext& context)
{
    if (!entry) return;
    // The tap comes from the same function as the button's look, so it does what the button shows.
    const std::shared_ptr<const l10n::AppLocalizations> texts = context.l10n ? context.l10n : AppStrings::current();
    switch (saveLookOf(*entry, *texts).tap) {
    case GeneratorSaveTap::openRoute:
        if (const std::shared_ptr<router::Router> router = context.router.lock())
            (void)router->push(routeLocation(context.wallId, entry->savedId.value_or(QString())));
        break;
    case GeneratorSaveTap::stillSaving:
        showGeneratorNote(context.notes, texts->genStillSaving());
        break;
    case GeneratorSaveTap::save:
        save(entry, context);
        break;
    case GeneratorSaveTap::none:
        break;
    }
}

GeneratorSaver::Start GeneratorSaver::save(const GeneratorEntryPtr& entry, const GeneratorSaveContext& context)
{
    if (!entry || !entry->usable() || !context.wallTemplate || !context.user || context.user->uid.isEmpty())
        return Start::ignored;
    // Keeps an entry to one save at a time. The saving flag is set further down, before the queue
    // is touched, so a second tap ends here.
    if (entry->saving || entry->savedId) return Start::ignored;
    const std::shared_ptr<providers::ProviderContainer> session = context.session.lock();
    if (!session) return Start::ignored;

    // Must run before the name is read for the attempt, or a name still being typed would be
    // missed.
    if (context.commitName) context.commitName(entry);
    scopes::Haptics::mediumImpact();
    Analytics::instance().track(QStringLiteral("generator_save"));

    // An entry keeps one attempt across its saves, which is how the job id of a failed try is
    // found again.
    std::shared_ptr<Attempt> attempt = attemptOf(entry);
    if (!attempt) {
        attempt = std::make_shared<Attempt>();
        attempt->entry = entry;
        attempt->shown = shown_;
        attempt->changed = changed_;
        attempts_.emplace_back(entry, attempt);
    }
    // Replaced on each save, so a retry uses the user, template and notes of the latest tap.
    attempt->context = context;
    const std::shared_ptr<const l10n::AppLocalizations> texts = attempt->texts();
    attempt->name = generatedRouteName(*entry, texts->genRouteFallbackName());

    entry->saving = true;
    entry->saveFailed = false;
    attempt->update();
    showGeneratorNote(context.notes, texts->genSavingNote(attempt->name));

    try {
        // Read inside the try, so a provider that throws ends as a failed save and not as an
        // exception to the caller.
        attempt->repository = session->read(routeRepositoryProvider);
        entry->progress = 0;
        // Every attempt writes the same route document.
        if (!entry->routeId) entry->routeId = newRouteId(context.wallId);
        const std::shared_ptr<UploadJobs> queue = session->read(uploadJobsProvider.notifier());
        const UploadJobList before = session->read(uploadJobsProvider);

        // The entry's failed job still waits in the queue (for its own retry): run that one again, so
        // that a single job, and a single route, comes of it.
        if (attempt->jobId) {
            // Both the id and the failed phase must match. A job that has left the queue is not
            // found, and a new one is made below.
            const auto waiting = std::find_if(before.begin(), before.end(), [&](const UploadJob& job) {
                return job.id == *attempt->jobId && job.phase == UploadPhase::failed;
            });
            if (waiting != before.end()) {
                // The queued task holds this same attempt, so the rerun picks up the context and
                // name set above.
                runUnawaited(queue->retry(*attempt->jobId));
                return Start::retried;
            }
        }

        // The new job is recognised by comparison: with a and b listed before and a, b and c
        // after, c is the entry's job.
        QSet<QString> known;
        for (const UploadJob& job : before) known.insert(job.id);
        const QMap<QString, QString> meta{{QStringLiteral("kind"), QStringLiteral("route")},
                                          {QStringLiteral("wallId"), context.wallId},
                                          {QStringLiteral("name"), attempt->name},
                                          {QStringLiteral("grade"), entry->grade}};
        // Captures the attempt and not the saver, so the task stays valid once the saver is
        // destroyed.
        UploadJobTask task = [attempt](UploadProgress onProgress) { return runJob(attempt, std::move(onProgress)); };
        // Forgets the old job first, so a stale id cannot be retried later if no new one is found.
        attempt->jobId.reset();
        // The queue adds the job before its task first waits, so it is listed once run returns.
        runUnawaited(queue->run(texts->uploadRouteLabel(attempt->name), std::move(task), meta));
        for (const UploadJob& job : session->read(uploadJobsProvider)) {
            if (!known.contains(job.id)) attempt->jobId = job.id;
        }
        return Start::started;
    } catch (...) {
        qCWarning(lcGeneratorSave) << "Generated route not saved:" << errorText(std::current_exception());
        // If saving stayed set, save() would ignore later taps; clearing it and marking the
        // failure brings the retry button back.
        entry->saving = false;
        entry->saveFailed = true;
        attempt->update();
        showGeneratorNote(context.notes, texts->genSaveFailed(attempt->name), std::nullopt, true);
        return Start::started;
    }
}

// The attempt is taken by value, so the coroutine's frame owns a share of it across the awaits.
QCoro::Task<> GeneratorSaver::runJob(std::shared_ptr<Attempt> attempt, std::function<void(double)> onProgress)
{
    GeneratorEntry& entry = *attempt->entry;
    // Context and name are copied, so this run keeps the values it began with even if the
    // attempt's are replaced.
    const GeneratorSaveContext context = attempt->context;
    const QString name = attempt->name;
    const std::shared_ptr<const l10n::AppLocalizations> texts = attempt->texts();
    // Set here as well as in save(), because the queue can rerun the job on its own without
    // passing through save().
    entry.saving = true;
    entry.saveFailed = false;
    entry.progress = 0;
    attempt->update();

    // The failure is carried out of the try, so whichever step threw, the entry, the note and the
    // queue are dealt with in one place below.
    std::exception_ptr error;
    QString savedId;
    try {
        const std::shared_ptr<RouteRepository> repository = attempt->repository;
        // The strong pointer keeps the session alive across the awaits in this block; a session
        // that has already ended counts as a failure.
        const std::shared_ptr<providers::ProviderContainer> session = context.session.lock();
        if (!repository || !session || !context.user || !context.wallTemplate)
            throw std::runtime_error("the session that started the save has ended");
        // Both run at once; either failing fails the attempt. The wall only has to be readable.
        QCoro::Task<bool> allowance = repository->canCreateRoute(context.user->uid);
        auto wall = session->read(wallByIdProvider(context.wallId).future());
        const bool allowed = co_await allowance;
        (void)co_await wall;
        if (!allowed) throw GeneratorSaveProblem(texts->genDailyLimit());

        // The local cooldown of route creation is waited out rather than failed on.
        const std::chrono::milliseconds rest = RateLimits::remaining(RateLimitedAction::route);
        // With 2000 ms left this waits 2300 ms; with nothing left it goes on at once.
        if (rest > std::chrono::milliseconds::zero()) co_await delayFor(rest + generatorSaveTiming::cooldownMargin);

        onProgress(generatorSaveTiming::checkedProgress);
        // Mirrors what the queue was told, so the save button shows 4 %.
        entry.progress = generatorSaveTiming::checkedProgress;
        attempt->update();

        const GeneratedRouteAuthor author{.uid = context.user->uid, .displayName = context.user->displayName};
        // Built after the wait, so the route's date is that of its creation and not of the tap.
        const ClimbingRoute record = generatedRouteRecord(entry, context.wallId, *context.wallTemplate, author, name,
                                                          clock::Clock::current().now());
        // Holds the attempt by value, so a late progress report still finds a living entry.
        RouteRepository::Progress reported = [attempt, onProgress](double fraction) {
            if (onProgress) onProgress(fraction);
            attempt->entry->progress = fraction;
            attempt->update();
        };
        const QStringList shared{context.wallTemplate->photoUrl()};
        QCoro::Task<QString> creating = repository->create(record, reported, entry.routeId, QStringList(), shared);
        savedId = co_await creating;
        // The new route changes both the wall's list and what the user may still create, so the
        // two cached values are dropped.
        session->invalidate(wallRoutesProvider(context.wallId));
        session->invalidate(canCreateRouteProvider);
    } catch (...) {
        error = std::current_exception();
    }

    if (!error) {
        entry.saving = false;
        // The id makes the state final: saveStateOf() now answers saved, and a tap opens the
        // route.
        entry.savedId = savedId;
        attempt->update();
        // The note's action holds the router weakly, so a note left on screen does not keep it
        // alive, and tapping it after the router has gone does nothing.
        const std::weak_ptr<router::Router> router = context.router;
        const QString location = routeLocation(context.wallId, savedId);
        showGeneratorNote(context.notes, texts->genSavedNote(name),
                          std::pair<QString, std::function<void()>>(texts->commonOpen(), [router, location] {
                              if (const std::shared_ptr<router::Router> open = router.lock()) (void)open->push(location);
                          }));
        co_return;
    }

    qCDebug(lcGeneratorSave).noquote() << "Generated route not saved:" << errorText(error);
    entry.saving = false;
    entry.saveFailed = true;
    attempt->update();
    std::optional<QString> problem;
    try {
        // Rethrown here just to sort it by type: a GeneratorSaveProblem brings its own text, and
        // other errors leave the general failure text in place.
        std::rethrow_exception(error);
    } catch (const GeneratorSaveProblem& known) {
        problem = known.text();
    } catch (...) {
    }
    showGeneratorNote(context.notes, problem.value_or(texts->genSaveFailed(name)), std::nullopt, true);
    // Told already, and no retry helps: the queue drops the job without a trace.
    if (problem) throw UploadAbort();
    // Passing the error on lets the queue mark the job failed, which is the phase save() looks for
    // when it reruns a job.
    std::rethrow_exception(error);
}

}  // namespace vrex
