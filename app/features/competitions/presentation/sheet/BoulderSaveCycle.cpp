/*
 * Holds the edited state of one boulder and writes it to the repository, with a store for work
 * whose save failed off screen. update changes the state and restarts a timer; the timer, or a
 * direct call, leads to saveNow, which starts runSave or asks a running one for a follow-up.
 * "Changed" means that the current signature differs from savedSig_, which moves only on a
 * successful save. On a failure with no page shown, the running save puts its own cycle into the
 * drafts, and take returns it to a later opening.
 */
#include "features/competitions/presentation/sheet/BoulderSaveCycle.h"

#include "app/l10n/AppLocalizations.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/VrexNote.h"
#include "platform/router/Modals.h"

#include <QLoggingCategory>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <vector>

namespace vrex {

namespace {
Q_LOGGING_CATEGORY(lcBoulderSheet, "vrex.competitions.boulderSheet")

// A few drafts at most, oldest first: only failures after a page closed add one.
constexpr std::size_t kKeptBoulderDrafts = 16;

// The same session (its repository), competition and boulder.
bool sameBoulderDraft(const BoulderSaveCycle& kept, const BoulderSheetInputs& inputs, const QString& boulderId)
{
    return kept.inputs().repository == inputs.repository && kept.inputs().competitionId == inputs.competitionId &&
           kept.boulderId() == boulderId;
}
}  // namespace

// A new boulder's id is empty until its first save returns, then becomes the stored one, so drafts
// match on the id as it is now.
QString BoulderSaveCycle::boulderId() const
{
    if (saved_ && !saved_->id.isEmpty()) return saved_->id;
    return inputs_.boulder ? inputs_.boulder->id : QString();
}

void BoulderSheetDrafts::keep(std::shared_ptr<BoulderSaveCycle> cycle)
{
    const QString id = cycle->boulderId();
    // Leaves one draft per boulder: an older entry for the same one is replaced and the newcomer
    // goes to the back. A 17th entry pushes out the front, which is the oldest.
    std::erase_if(kept_, [&](const auto& kept) { return kept == cycle || sameBoulderDraft(*kept, cycle->inputs(), id); });
    kept_.push_back(std::move(cycle));
    if (kept_.size() > kKeptBoulderDrafts) kept_.erase(kept_.begin());
}

std::shared_ptr<BoulderSaveCycle> BoulderSheetDrafts::take(const BoulderSheetInputs& inputs)
{
    const QString id = inputs.boulder ? inputs.boulder->id : QString();
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        // One whose page is still on its way out stays kept: that page's closing still comes.
        if (!sameBoulderDraft(**it, inputs, id) || !(*it)->pageGone()) continue;
        // Copied before the erase, which destroys the vector's own pointer and could otherwise end
        // the cycle.
        std::shared_ptr<BoulderSaveCycle> kept = *it;
        kept_.erase(it);
        // Saved meanwhile (a follow-up save went through): the stored boulder is the work.
        if (!kept->changed() && !kept->saving()) return nullptr;
        kept->pageOpened();
        return kept;
    }
    return nullptr;
}

BoulderSaveCycle::BoulderSaveCycle(BoulderSheetInputs inputs)
    : inputs_(std::move(inputs)),
      fields_(boulderSheetFieldsOf(inputs_.boulder, inputs_.defaultName)),
      photos_(boulderSheetPhotosOf(inputs_.boulder)),
      saved_(inputs_.boulder)
{
    // The opening state counts as saved, so a page opened and left untouched writes nothing.
    savedSig_ = sig();
}

BoulderSaveCycle::~BoulderSaveCycle() = default;

QString BoulderSaveCycle::sig() const
{
    return boulderSheetSig(fields_, photos_);
}

bool BoulderSaveCycle::incomplete() const
{
    return boulderSheetIncomplete(photos_.total(), fields_.grade, hasMap(), fields_.mapX);
}

BoulderSaveState BoulderSaveCycle::state() const
{
    // Failure outranks saving: failed_ is cleared only by a success, so a retry still reads as
    // failed while it runs.
    if (failed_) return BoulderSaveState::failed;
    if (saving()) return BoulderSaveState::saving;
    return incomplete() ? BoulderSaveState::unfinished : BoulderSaveState::saved;
}

void BoulderSaveCycle::update(const std::function<void(BoulderSheetFields&, BoulderSheetPhotos&)>& change)
{
    change(fields_, photos_);
    Q_EMIT stateChanged();
    scheduleAutosave();
}

void BoulderSaveCycle::scheduleAutosave()
{
    if (!changed()) return;
    // Each change restarts the wait: edits at 0 and 500 ms lead to one save at 1400 ms. The timer
    // holds a weak pointer, so it does not keep an abandoned cycle alive.
    timer_.cancel();
    const std::weak_ptr<BoulderSaveCycle> weak = weak_from_this();
    timer_ = clock::Clock::current().singleShot(autosaveDelay, [weak] {
        if (const auto self = weak.lock()) runUnawaited(self->saveNow());
    });
}

void BoulderSaveCycle::pageClosed(std::shared_ptr<const l10n::AppLocalizations> catalogue)
{
    // Set before the save below, so that a failure of that save already counts as off screen.
    pageGone_ = true;
    pageShown_ = nullptr;
    if (catalogue) closedCatalogue_ = std::move(catalogue);
    rename_ = nullptr;
    if (timer_.isActive()) {
        timer_.cancel();
        runUnawaited(saveNow());
    }
}

QCoro::Task<> BoulderSaveCycle::saveNow()
{
    timer_.cancel();
    // Only one write runs at a time. Further calls set the same flag, so several of them still
    // give one follow-up, and they wait for the running save, not for that follow-up.
    if (inFlight_) {
        resave_ = true;
        // A copy, because runSave resets inFlight_ before it completes the waiters.
        const Completer<void> running = *inFlight_;
        co_await running.future();
        co_return;
    }
    if (!changed()) co_return;
    const Completer<void> done;
    inFlight_ = done;
    // The save holds the state, so it finishes even once the page is gone.
    runUnawaited(runSave(shared_from_this(), done));
    co_await done.future();
}

QCoro::Task<> BoulderSaveCycle::runSave(std::shared_ptr<BoulderSaveCycle> self, Completer<void> done)
{
    Q_EMIT stateChanged();
    // Edits can arrive during the write, so what is sent is fixed here and later compared with the
    // live state.
    const BoulderSaveSnapshot snapshot = BoulderSaveSnapshot::of(fields_, photos_);
    BoulderSaveTarget target{inputs_.competitionId, inputs_.defaultName, inputs_.creatorId, inputs_.creatorName,
                             inputs_.order, hasMap()};
    CompetitionBoulder boulder = boulderToSave(snapshot, target, saved_, inputs_.boulder, clock::Clock::current().now());
    std::optional<CompetitionBoulder> written;
    std::exception_ptr failure;
    try {
        if (!inputs_.repository) throw std::logic_error("the boulder sheet has no repository");
        QCoro::Task<CompetitionBoulder> saving = inputs_.repository->saveBoulder(std::move(boulder), snapshot.newFiles);
        written = co_await std::move(saving);
    } catch (...) {
        failure = std::current_exception();
    }
    if (written) {
        saved_ = *written;
        photos_.takeUploads(snapshot.storedUrls, snapshot.newFiles, written->photoUrls, rename_);
        failed_ = false;
        // Taken from the snapshot, not the live fields: an edit made during the write still
        // differs from it, and the next line then requests another save.
        savedSig_ = snapshot.savedSig(written->photoUrls);
        if (changed()) resave_ = true;
    } else {
        failed_ = true;
        qCWarning(lcBoulderSheet) << "boulder save failed";
        // Without a pageShown_ callback, a page that has not closed counts as shown.
        const bool shown = !pageGone_ && (!pageShown_ || pageShown_());
        // No page holds the work any more (closed, or on its way out): it waits for the boulder's
        // next opening.
        if (!shown) {
            if (const auto drafts = drafts_.lock()) drafts->keep(self);
        }
        if (!shown && closedCatalogue_) {
            const ErrorTextsOf<l10n::AppLocalizations> strings(*closedCatalogue_);
            router::showNote(vrexNote(closedCatalogue_->compDraftSaveFailed() + QStringLiteral(" · ")
                                          + userErrorText(strings, failure),
                                      {.error = true}));
        }
    }
    // Reset before the signal, so listeners see saving() as false, and before the follow-up, which
    // would otherwise wait instead of writing.
    inFlight_.reset();
    Q_EMIT stateChanged();
    done.complete();
    // A failure alone does not retry; a follow-up runs only if saveNow was called meanwhile or a
    // success left newer edits.
    if (resave_) {
        resave_ = false;
        runUnawaited(self->saveNow());
    }
}

}  // namespace vrex
