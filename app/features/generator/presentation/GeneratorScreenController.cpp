/*
 * Keeps a list of generated proposals filled ahead of the page being viewed, together with the
 * view state around it. A new template, a page change or new settings lead to ensureAhead(), which
 * lists new entries and starts one generate() coroutine for each; that coroutine runs jobs on a
 * worker and stores a result if its entry is still listed. Pages move by request:
 * pageMoveRequested asks, and onPage() takes over the new index if it arrives between
 * pageMoveStarted() and pageMoveEnded(). Coroutines may outlast the controller, so they hold a
 * copy of alive_ and test it after waiting.
 */
#include "features/generator/presentation/GeneratorScreenController.h"

#include "core/analytics/Analytics.h"
#include "core/routes/names/RouteNamesProvider.h"
#include "features/generator/data/GeneratorSettingsNotifier.h"
#include "features/generator/presentation/TemplateSnapshot.h"
#include "platform/async/Timeout.h"
#include "platform/async/Worker.h"

#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace vrex {

Q_LOGGING_CATEGORY(lcGeneratorScreen, "vrex.generator.screen", QtWarningMsg)

GeneratorScreenController::GeneratorScreenController(Options options, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      random_(options_.randomSeed ? *options_.randomSeed : QRandomGenerator::global()->generate())
{
    if (!options_.runner) options_.runner = defaultGeneratorRunner();
}

// The alive flag is cleared before gone_ completes. A coroutine woken from its pause by that
// completion therefore finds the flag false and leaves the members alone.
GeneratorScreenController::~GeneratorScreenController()
{
    *alive_ = false;
    shown_ = false;
    gone_.complete();
}

namespace {

// A pause on the app's clock that is over as soon as `gone` completes: the coroutine that pauses
// does not outlive its controller by the pause.
QCoro::Task<> generatorPause(QCoro::Task<> gone, std::chrono::milliseconds duration)
{
    try {
        co_await withTimeout(std::move(gone), duration);
    } catch (const TimeoutError&) {
        // The pause is over.
    }
}

}  // namespace

void GeneratorScreenController::start()
{
    if (options_.track) {
        options_.track(QStringLiteral("generator_open"));
    } else {
        Analytics::instance().track(QStringLiteral("generator_open"));
    }
    if (!options_.session) return;
    // With fireImmediately the listener also gets names that are loaded already; otherwise they
    // arrive later and onNames() fills the gaps. Without a session no names come at all, and
    // entries keep empty ones.
    namesSubscription_ = options_.session->listen(
        routeNamesProvider,
        [this](const providers::AsyncValue<RouteNameGenerator>& next) {
            if (const RouteNameGenerator* names = next.valueOrNull()) onNames(*names);
        },
        {.fireImmediately = true});
}

// Jobs already on the worker are not stopped here. Their coroutines find shown_ false when they
// resume and drop the outcome.
void GeneratorScreenController::close()
{
    shown_ = false;
    settingsDebounce_.cancel();
    namesSubscription_ = {};
}

GeneratorEntryPtr GeneratorScreenController::current() const
{
    if (entries_.isEmpty()) return nullptr;
    // The index can point past the end for a moment, as when onTemplate() removes the current
    // entry before ensureAhead() refills the list. The last entry stands in then.
    return entries_.at(std::clamp(index_, 0, static_cast<int>(entries_.size()) - 1));
}

GeneratorSettings GeneratorScreenController::settings() const
{
    // The session may be missing or disposed before the controller is, so both cases fall back to
    // the recommended settings.
    if (!options_.session || options_.session->isDisposed()) return GeneratorSettings::recommended();
    return options_.session->read(generatorSettingsProvider);
}

void GeneratorScreenController::update()
{
    Q_EMIT changed();
}

void GeneratorScreenController::setEntryChanged(const GeneratorEntryPtr& entry)
{
    if (isListed(entry.get())) update();
}

bool GeneratorScreenController::isListed(const GeneratorEntry* entry) const
{
    return std::any_of(entries_.begin(), entries_.end(), [entry](const GeneratorEntryPtr& e) { return e.get() == entry; });
}

QString GeneratorScreenController::nextName()
{
    return names_ ? names_->next(random_.generator()) : QString();
}

// ---- template and settings ----

void GeneratorScreenController::onTemplate(const std::optional<WallTemplate>& wallTemplate)
{
    if (!wallTemplate || !wallTemplate->isReady() || !shown_) return;
    QByteArray json = wallTemplate->signature();
    // A template with the same signature changes nothing, so the list and the jobs in progress
    // stay as they are.
    if (templateJson_ && *templateJson_ == json) return;
    // Compared before template_ is overwritten below. A first template counts as a changed photo.
    const bool photoChanged = !template_ || !samePhotoUrl(template_->photoUrl(), wallTemplate->photoUrl());

    templateJson_ = std::move(json);
    template_ = *wallTemplate;
    prepared_ = PreparedWall::from(*wallTemplate);
    geometry_ = std::make_shared<const WallGeometry>(*wallTemplate);

    // With index_ 2, furthest_ 4 and eight entries, entries 0 to 4 stay. A new photo, or an empty
    // list, starts over at page 0 instead.
    if (!photoChanged && !entries_.isEmpty()) {
        // The routes already seen stay; proposals beyond the furthest page made from the old
        // template go, and so does a current one still generating.
        const int keep = std::max(index_, furthest_) + 1;
        while (entries_.size() > keep) entries_.removeLast();
        // Later entries move down by one, so index_ now names the next one or the end of the list.
        // The removed entry's coroutine stops when it finds the entry unlisted.
        if (index_ >= 0 && index_ < entries_.size() && entries_.at(index_)->generating()) entries_.removeAt(index_);
    } else {
        entries_.clear();
        index_ = 0;
        furthest_ = 0;
        pagerJump(Pager::list, 0);
    }
    update();
    ensureAhead();
}

void GeneratorScreenController::ensureAhead(int target)
{
    if (!prepared_) return;
    const GeneratorSettings current = settings();
    // The target can raise the wanted length but not lower it below index_ + kAhead. When the list
    // is long enough the call does nothing, so it can be repeated freely.
    const int wanted = std::max(target, index_ + kAhead);
    if (entries_.size() >= wanted) return;
    QList<GeneratorEntryPtr> added;
    while (entries_.size() < wanted) {
        auto entry = std::make_shared<GeneratorEntry>();
        // Pick, seed and name draw from the same random source. With a fixed randomSeed, changing
        // their order would change the proposals.
        GeneratorSettings::Pick pick = current.pick(random_);
        entry->grade = std::move(pick.grade);
        entry->options = std::move(pick.options);
        entry->seed = random_.nextSeed();
        entry->name = nextName();
        entries_.append(entry);
        added.append(entry);
    }
    update();
    // Runs start after the whole batch is listed, because generate() gives up on an unlisted
    // entry. The loop uses the local list, so changes to entries_ do not disturb it. The returned
    // task is dropped: QCoro starts it at once and it carries on without being awaited.
    for (const GeneratorEntryPtr& entry : added) generate(entry, *prepared_);
}

void GeneratorScreenController::updateSettings(const GeneratorSettings& settings)
{
    if (options_.session && !options_.session->isDisposed()) {
        options_.session->read(generatorSettingsProvider.notifier())->set(settings);
    }
    // The proposals are rebuilt after the delay, while the stored settings change at once. The
    // callback tests its own copy of the alive flag before it touches the controller.
    settingsDebounce_ = clock::Clock::current().singleShot(kSettingsDebounce, [this, alive = alive_] {
        if (*alive) applySettings();
    });
    update();
}

void GeneratorScreenController::applySettings()
{
    if (!shown_ || !prepared_ || entries_.isEmpty()) return;
    // The current proposal and those before it stay, even though they were made with the old
    // settings. With index_ 3, entries 0 to 3 remain and the rest are made anew.
    const int keep = std::clamp(index_, 0, static_cast<int>(entries_.size()) - 1);
    while (entries_.size() > keep + 1) entries_.removeLast();
    // Pages just removed no longer count as visited; otherwise onTemplate() would later keep
    // proposals nobody has reached.
    furthest_ = std::min(furthest_, keep);
    update();
    ensureAhead(keep + kAhead);
}

void GeneratorScreenController::onNames(const RouteNameGenerator& names)
{
    names_ = names;
    if (!shown_) return;
    bool named = false;
    for (const GeneratorEntryPtr& entry : std::as_const(entries_)) {
        // Names already given are left alone, so a repeated delivery does not rename proposals on
        // screen.
        if (!entry->name.isEmpty()) continue;
        entry->name = nextName();
        named = true;
    }
    if (named) update();
}

// ---- generation ----

QCoro::Task<> GeneratorScreenController::waitIdle()
{
    const auto alive = alive_;
    // Holds new work back while a page move runs. The number of checks is limited, so a move whose
    // end is not reported delays generation but cannot block it for good.
    for (int i = 0; i < kIdleChecks && *alive && shown_ && pageMoves_ > 0; ++i) co_await generatorPause(gone_.future(), kIdleStep);
}

QCoro::Task<> GeneratorScreenController::generate(GeneratorEntryPtr entry, PreparedWall prepared)
{
    // Every wait below may outlive the controller; `alive` is checked before `this` is touched.
    const auto alive = alive_;
    // The order matters: the alive flag comes first, since the other two tests read members. The
    // entry can be captured by reference because the parameter lives in the coroutine's own frame.
    const auto stillWanted = [this, alive, &entry] { return *alive && shown_ && isListed(entry.get()); };

    co_await waitIdle();
    GeneratorOutcome outcome;
    int tries = 0;
    int series = 0;
    while (true) {
        if (!stillWanted()) co_return;
        GenerationReportWords words = options_.reportWords ? options_.reportWords() : GenerationReportWords{};
        // Everything is captured by value, so the worker touches neither the controller nor the
        // entry. The shared pointer keeps the geometry alive if a new template replaces it
        // meanwhile.
        auto job = [runner = options_.runner, bandMaker = options_.bandMaker, prepared, geometry = geometry_,
                    options = entry->options, seed = entry->seed, words = std::move(words)] {
            return runGeneratorJob(runner, bandMaker, prepared, geometry, options, seed, words);
        };
        ++runsInFlight_;
        outcome = co_await runOnWorker(std::move(job));
        // Tests just the alive flag at first: the counter has to go down even when the screen is
        // closed or the entry was dropped.
        if (!*alive) co_return;
        --runsInFlight_;
        if (outcome.error) qCDebug(lcGeneratorScreen).noquote() << "Generator failed:" << *outcome.error;
        // Too few holds ends the search at once. Other failures, and a result without points, go
        // on to another seed.
        if (outcome.usable() || outcome.route.failure == GenFailure::fewHolds) break;
        if (!stillWanted()) co_return;

        // Advanced after the last try of a series too, so the next series continues the chain of
        // seeds instead of repeating it.
        entry->seed = nextGeneratorSeed(entry->seed);
        if (++tries < kTriesPerSeries) continue;

        ++series;
        // The first series ran on the pick from ensureAhead(), so counting it, up to kUserSeries
        // series follow the user's settings before the recommended ones take over. Settings are
        // read afresh here, so changes made meanwhile apply.
        const GeneratorSettings next = series < kUserSeries ? settings() : GeneratorSettings::recommended();
        GeneratorSettings::Pick pick = next.pick(random_);
        entry->grade = std::move(pick.grade);
        entry->options = std::move(pick.options);
        update();
        if (series >= kPausedFromSeries) {
            co_await generatorPause(gone_.future(), kSeriesPause);
            if (!*alive) co_return;
        }
        // Gives up here. The last failure is then stored as the entry's route, which ends its
        // generating() state.
        if (series >= kLastSeries) break;
        tries = 0;
    }
    // Needed again, because a break out of the loop can come straight after the worker's wait,
    // during which the entry may have been dropped.
    if (!stillWanted()) co_return;

    // Read before the moves below, since usable() depends on both the route and the points.
    const bool usable = outcome.usable();
    entry->route = std::move(outcome.route);
    entry->band = usable ? std::move(outcome.band) : nullptr;
    if (usable) entry->report = std::move(outcome.report);
    // Taken from the entry, as the outcome's route has been moved from.
    entry->dyno = entry->route->dynoInfo;
    entry->points = std::move(outcome.points);
    update();
}

// ---- paging ----

void GeneratorScreenController::pageMoveStarted()
{
    // A counter rather than a flag, so overlapping moves of the two pagers are handled: moves
    // count as over when the last one ends.
    ++pageMoves_;
}

void GeneratorScreenController::pageMoveEnded()
{
    // Stops at zero, so a surplus end cannot cancel out the next start.
    pageMoves_ = std::max(0, pageMoves_ - 1);
}

void GeneratorScreenController::pagerJump(Pager pager, int page)
{
    Q_EMIT pageMoveRequested(pager, page, false);
}

void GeneratorScreenController::goTo(int page)
{
    const Pager pager = fullscreen_ ? Pager::fullscreen : Pager::list;
    // The flag is true for a neighbouring page: from page 4 it is set for 5 and not for 7. The
    // index itself stays unchanged until onPage() reports the move.
    Q_EMIT pageMoveRequested(pager, page, std::abs(page - index_) == 1);
}

void GeneratorScreenController::nextRoute()
{
    goTo(index_ + 1);
}

void GeneratorScreenController::onPage(int page)
{
    // Also absorbs the report of a jump that brings the other pager to the current page.
    if (page == index_) return;
    if (pageMoves_ <= 0) {
        // A change the screen did not make (a scroll it does not allow): undone after this turn.
        QTimer::singleShot(0, this, [this] { resyncPagers(); });
        return;
    }
    if (editingName_) {
        // Must run before index_ changes, while current() still returns the proposal being left.
        if (const GeneratorEntryPtr leaving = current(); leaving && options_.commitName) options_.commitName(leaving);
    }
    peek_ = false;
    index_ = page;
    furthest_ = std::max(furthest_, page);
    if (page > 0) swiped_ = true;
    fsZoomed_ = false;
    pageZoomed_ = false;
    update();
    // The list follows while full screen is open, so both show the same route when it closes.
    if (fullscreen_) pagerJump(Pager::list, page);
    ensureAhead();
}

void GeneratorScreenController::resyncPagers()
{
    if (!shown_) return;
    // The index is the reference: the pagers are moved to it, not the other way round.
    pagerJump(Pager::list, index_);
    if (fullscreen_) pagerJump(Pager::fullscreen, index_);
}

void GeneratorScreenController::setPageZoomed(bool zoomed)
{
    // An unchanged value sends no signal, which spares listeners a rebuild.
    if (pageZoomed_ == zoomed) return;
    pageZoomed_ = zoomed;
    update();
}

void GeneratorScreenController::setFsZoomed(bool zoomed)
{
    if (fsZoomed_ == zoomed) return;
    fsZoomed_ = zoomed;
    update();
}

void GeneratorScreenController::setSwiped(bool swiped)
{
    if (swiped_ == swiped) return;
    swiped_ = swiped;
    update();
}

// ---- view modes ----

void GeneratorScreenController::setPeek(bool peek)
{
    // Peeking cannot begin while drawing, but it can be ended at any time the screen is shown.
    if (!shown_ || peek == peek_ || (peek && drawing_)) return;
    peek_ = peek;
    update();
}

void GeneratorScreenController::toggleReport()
{
    showReport_ = !showReport_;
    update();
}

void GeneratorScreenController::openFullscreen()
{
    peek_ = false;
    fullscreen_ = true;
    fsZoomed_ = false;
    update();
    // The full-screen list starts on the current route.
    pagerJump(Pager::fullscreen, index_);
}

void GeneratorScreenController::closeFullscreen()
{
    pagerJump(Pager::list, index_);
    fullscreen_ = false;
    peek_ = false;
    update();
}

void GeneratorScreenController::setEditingName(bool editing)
{
    if (editingName_ == editing) return;
    editingName_ = editing;
    update();
}

void GeneratorScreenController::startDrawing()
{
    if (!shown_) return;
    peek_ = false;
    drawing_ = true;
    drawn_.clear();
    update();
}

void GeneratorScreenController::cancelDrawing()
{
    if (!drawing_) return;
    drawing_ = false;
    drawn_.clear();
    update();
    pagerJump(Pager::list, index_);
}

void GeneratorScreenController::startLine(QPointF point)
{
    drawn_.clear();
    drawn_.append(point);
    update();
}

void GeneratorScreenController::extendLine(QPointF point)
{
    drawn_.append(point);
    update();
}

void GeneratorScreenController::finishDrawing(const QList<QPointF>& meters)
{
    // Without a template the call is ignored and drawing mode stays as it was.
    if (!template_ || !geometry_) return;
    drawing_ = false;
    drawn_.clear();
    update();
    pagerJump(Pager::list, index_);
    const GeneratorSettings now = settings();
    GeneratorOptions::Changes changes;
    changes.shape = RouteShape::custom;
    changes.customPath = meters;
    // Goes the usual way of a settings change: the line is stored at once, and the proposals after
    // the current one are remade after the delay.
    updateSettings(now.withOptions(now.options().copyWith(changes)));
}

void GeneratorScreenController::rejectDrawing()
{
    // Drawing mode stays on, so another line can be tried straight away.
    drawn_.clear();
    update();
}

bool GeneratorScreenController::handleBack()
{
    // One step back closes one layer, full screen before drawing. False tells the caller that
    // nothing was open here.
    if (fullscreen_) {
        closeFullscreen();
        return true;
    }
    if (drawing_) {
        cancelDrawing();
        return true;
    }
    return false;
}

}  // namespace vrex
