#pragma once

#include "features/competitions/presentation/sheet/BoulderEditSheet.h"
#include "features/competitions/presentation/sheet/BoulderSheetDraft.h"
#include "features/competitions/presentation/sheet/BoulderSheetPhotos.h"
#include "platform/async/Completer.h"
#include "platform/clock/Clock.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vrex::l10n {
class AppLocalizations;
}

namespace vrex {

class BoulderSheetDrafts;

// What the page's status line says.
enum class BoulderSaveState { saved, unfinished, saving, failed };

// The boulder edit page's state and its saving: every change goes through update(), which starts
// the 900 ms autosave when the signature moved; one save runs at a time and at most one more
// follows it; a new boulder gets its document once. Shared by the page and its running save, which
// may outlive the page (a failure is then reported as an error note on the window).
class BoulderSaveCycle : public QObject, public std::enable_shared_from_this<BoulderSaveCycle> {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds autosaveDelay{900};

    explicit BoulderSaveCycle(BoulderSheetInputs inputs);
    ~BoulderSaveCycle() override;

    const BoulderSheetInputs& inputs() const { return inputs_; }
    const BoulderSheetFields& fields() const { return fields_; }
    const BoulderSheetPhotos& photos() const { return photos_; }
    const std::optional<CompetitionBoulder>& savedBoulder() const { return saved_; }
    bool hasMap() const { return inputs_.mapImageUrl.has_value() && !inputs_.mapImageUrl->isEmpty(); }

    // The one way to change the state: applies the change, tells the page, then schedules a save.
    void update(const std::function<void(BoulderSheetFields&, BoulderSheetPhotos&)>& change);
    // Starts the autosave timer again when what the page shows differs from what was last saved.
    void scheduleAutosave();
    // Saves now unless nothing changed; completes when this save (or the running one) is over.
    // Never fails: a failure sets failed().
    QCoro::Task<> saveNow();
    // The page closes: a pending autosave runs at once; later failures go to the window's notes.
    void pageClosed(std::shared_ptr<const l10n::AppLocalizations> catalogue);
    // A page shows this state again (a kept draft reopened).
    void pageOpened() { pageGone_ = false; }
    // The last page over this state is gone (its closing ran).
    bool pageGone() const { return pageGone_; }

    // Where this state goes when a save fails after its page closed (the session's drafts).
    void setDrafts(std::weak_ptr<BoulderSheetDrafts> drafts) { drafts_ = std::move(drafts); }

    QString sig() const;
    const QString& savedSig() const { return savedSig_; }
    bool changed() const { return sig() != savedSig_; }
    bool incomplete() const;
    bool autosavePending() const { return timer_.isActive(); }
    bool saving() const { return inFlight_.has_value(); }
    bool failed() const { return failed_; }
    BoulderSaveState state() const;
    // Unsaved content after a failed save: leaving asks first.
    bool unsavedAfterFailure() const { return failed_ && changed(); }
    // Work a leave would put at risk: unsaved content after a failed save, or a save still running
    // (it may fail once the page is gone).
    bool unsavedWork() const { return changed() && (failed_ || saving()); }
    // The stored boulder this state writes to: the last save's, else the edited one's; empty for a
    // boulder not stored yet.
    QString boulderId() const;

    // Whether the page is still shown (its route not left); a failure once it is not goes to the
    // window's notes in this catalogue's words.
    void setPageShown(std::function<bool()> shown, std::shared_ptr<const l10n::AppLocalizations> catalogue)
    {
        pageShown_ = std::move(shown);
        closedCatalogue_ = std::move(catalogue);
    }

    // Detection results found on a picked file follow it to its URL (the page's editor controller).
    void setOnRename(std::function<void(const QString& file, const QString& url)> rename) { rename_ = std::move(rename); }

Q_SIGNALS:
    // The state changed (an update or the start or end of a save): the page redraws.
    void stateChanged();

private:
    QCoro::Task<> runSave(std::shared_ptr<BoulderSaveCycle> self, Completer<void> done);

    BoulderSheetInputs inputs_;
    BoulderSheetFields fields_;
    BoulderSheetPhotos photos_;
    std::optional<CompetitionBoulder> saved_;
    QString savedSig_;
    clock::TimerHandle timer_;
    std::optional<Completer<void>> inFlight_;
    bool resave_ = false;
    bool failed_ = false;
    bool pageGone_ = false;
    std::shared_ptr<const l10n::AppLocalizations> closedCatalogue_;
    std::function<void(const QString&, const QString&)> rename_;
    std::function<bool()> pageShown_;
    std::weak_ptr<BoulderSheetDrafts> drafts_;
};

// The session's boulder pages whose save failed after they closed, kept so that the next opening of
// that boulder (or, for one never stored, of a new boulder of that competition) carries on with the
// work instead of losing it. Taking one hands it over once; one whose work got saved meanwhile is
// dropped.
class BoulderSheetDrafts {
public:
    void keep(std::shared_ptr<BoulderSaveCycle> cycle);
    std::shared_ptr<BoulderSaveCycle> take(const BoulderSheetInputs& inputs);
    std::size_t size() const { return kept_.size(); }

private:
    std::vector<std::shared_ptr<BoulderSaveCycle>> kept_;
};

}  // namespace vrex
