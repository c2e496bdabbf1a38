#include "features/competitions/presentation/sheet/BoulderSaveCycle.h"

#include "app/l10n/AppLocalizations.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/VrexNote.h"
#include "platform/router/Modals.h"

#include <QLoggingCategory>

#include <exception>

namespace vrex {

namespace {
Q_LOGGING_CATEGORY(lcBoulderSheet, "vrex.competitions.boulderSheet")
}  // namespace

BoulderSaveCycle::BoulderSaveCycle(BoulderSheetInputs inputs)
    : inputs_(std::move(inputs)),
      fields_(boulderSheetFieldsOf(inputs_.boulder, inputs_.defaultName)),
      photos_(boulderSheetPhotosOf(inputs_.boulder)),
      saved_(inputs_.boulder)
{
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
    timer_.cancel();
    const std::weak_ptr<BoulderSaveCycle> weak = weak_from_this();
    timer_ = clock::Clock::current().singleShot(autosaveDelay, [weak] {
        if (const auto self = weak.lock()) runUnawaited(self->saveNow());
    });
}

void BoulderSaveCycle::pageClosed(std::shared_ptr<const l10n::AppLocalizations> catalogue)
{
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
    if (inFlight_) {
        resave_ = true;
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
    const BoulderSaveSnapshot snapshot = BoulderSaveSnapshot::of(fields_, photos_);
    BoulderSaveTarget target{inputs_.competitionId, inputs_.defaultName, inputs_.creatorId, inputs_.creatorName,
                             inputs_.order, hasMap()};
    CompetitionBoulder boulder = boulderToSave(snapshot, target, saved_, inputs_.boulder, clock::Clock::current().now());
    std::optional<CompetitionBoulder> written;
    std::exception_ptr failure;
    try {
        QCoro::Task<CompetitionBoulder> saving = inputs_.repository->saveBoulder(std::move(boulder), snapshot.newFiles);
        written = co_await std::move(saving);
    } catch (...) {
        failure = std::current_exception();
    }
    if (written) {
        saved_ = *written;
        photos_.takeUploads(snapshot.storedUrls, snapshot.newFiles, written->photoUrls, rename_);
        failed_ = false;
        savedSig_ = snapshot.savedSig(written->photoUrls);
        if (changed()) resave_ = true;
    } else {
        failed_ = true;
        qCWarning(lcBoulderSheet) << "boulder save failed";
        const bool shown = !pageGone_ && (!pageShown_ || pageShown_());
        if (!shown && closedCatalogue_) {
            const ErrorTextsOf<l10n::AppLocalizations> strings(*closedCatalogue_);
            router::showNote(vrexNote(closedCatalogue_->compDraftSaveFailed() + QStringLiteral(" · ")
                                          + userErrorText(strings, failure),
                                      {.error = true}));
        }
    }
    inFlight_.reset();
    Q_EMIT stateChanged();
    done.complete();
    if (resave_) {
        resave_ = false;
        runUnawaited(self->saveNow());
    }
}

}  // namespace vrex
