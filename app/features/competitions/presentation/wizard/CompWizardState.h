#pragma once

// The creation wizard's state and operations, apart from its widgets: the form, the step, the draft
// created once on the first save (one creation shared by every caller while it runs), the autosave
// 700 ms after the last edit on the app's clock carrying only the fields changed since the last
// write (names given back when a write fails; the password written from 3 characters), loading a
// draft (its password awaited at most 8 s), merging newer stored values into fields not being
// edited, linking a wall, picking and uploading the cover and the map, the co-organisers, and the
// footer's actions. The view owns it through a shared pointer and detaches it when it goes: a
// pending autosave is then written at once, and a save that fails after that is reported through
// the detached-error hook (the view's note on the root navigator), never silently.
#include "features/competitions/domain/CompetitionBoulder.h"
#include "features/competitions/domain/CompetitionRepository.h"
#include "features/competitions/presentation/wizard/CompWizardForm.h"
#include "platform/async/Completer.h"
#include "platform/clock/Clock.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QWidget;

namespace vrex {

struct ImagePickOptions;

enum class CompSaveState { idle, saving, saved, failed };

// Who creates the draft.
struct CompWizardUser {
    QString uid;
    QString displayName;
};

// Nobody is signed in when a draft must be created.
class CompWizardSignedOut : public std::logic_error {
public:
    CompWizardSignedOut() : std::logic_error("signed out") {}
};

class CompWizardState : public std::enable_shared_from_this<CompWizardState> {
public:
    static constexpr std::chrono::milliseconds kSaveDelay{700};
    static constexpr std::chrono::milliseconds kPasswordWait{8000};
    static constexpr int kLastStep = 2;

    struct Sources {
        std::shared_ptr<CompetitionRepository> repository;
        // The signed-in user, asked when a draft must be created.
        std::function<std::optional<CompWizardUser>()> signedIn;
        // The wall of that id, none when it does not exist.
        std::function<QCoro::Task<std::optional<CompWizardWall>>(QString wallId)> readWall;
    };
    struct Hooks {
        std::function<void()> rebuild;                          // show the state again
        std::function<void(std::exception_ptr)> error;          // a failure to note while shown
        std::function<void(std::exception_ptr)> detachedError;  // a save that failed after the view went
    };

    // Without an id a new competition; with one, a draft to continue (loading until load() ends).
    static std::shared_ptr<CompWizardState> make(Sources sources, std::optional<QString> draftId);

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    // The view goes: a running autosave delay is cut short and its save started silently; nothing
    // more is shown.
    void detach();
    bool shown() const { return shown_; }

    const CompWizardForm& form() const { return form_; }
    // The form to change before calling changed() with the names the change affects.
    CompWizardForm& edit() { return form_; }
    int step() const { return step_; }
    bool busy() const { return busy_; }
    bool loading() const { return loading_; }
    bool uploading() const { return uploading_; }
    bool openedWithId() const { return openedWithId_; }
    const std::optional<QString>& competitionId() const { return compId_; }
    CompSaveState saveState() const { return saveState_; }
    const std::set<QString>& changedFields() const { return changed_; }
    bool passwordChanged() const { return passwordChanged_; }
    bool saveScheduled() const { return saveTimer_.isActive(); }

    // The competition as last read (none before the first value) and its complete boulders.
    const std::optional<CompetitionEntity>& competition() const { return competition_; }
    int completeBoulders() const { return completeBoulders_; }
    std::vector<CompMissing> missing() const { return form_.missing(completeBoulders_); }

    // Fills the form from the stored draft (its password awaited at most 8 s); failures leave it empty.
    QCoro::Task<> load();
    // The competition's id, creating the draft when there is none; fails signed out or when the
    // creation fails.
    QCoro::Task<QString> ensureComp();
    // Records edited fields (and the password) and restarts the autosave delay.
    void changed(const QStringList& names, bool password = false);
    // Writes the changed fields (and the password) now; never fails.
    QCoro::Task<> saveNow(bool silent = false);

    // A new value of the watched competition: kept for the steps and merged into the form.
    void observeCompetition(const std::optional<CompetitionEntity>& competition);
    // A new list of its boulders.
    void observeBoulders(const std::vector<CompetitionBoulder>& boulders);

    // Links a wall picked by the organiser, or unlinks the wall; take the wall's photo or map.
    void linkWall(const CompWizardWall& wall);
    void unlinkWall();
    void useWallCover();
    void useWallMap();
    void setScheduleOn(bool on);
    void setScheduledStart(const QDateTime& start);

    // What the image picker is asked for the cover or the map.
    static ImagePickOptions pickOptions(CompetitionImageKind kind);
    // Picks an image on `context`'s window and uploads it (uploadPicked).
    QCoro::Task<> pickImage(CompetitionImageKind kind, QWidget* context);
    // Shows the chosen file at once, uploads it under the competition (created when missing), takes
    // its URL and saves; a failure is noted and leaves the stored URL as it was.
    QCoro::Task<> uploadPicked(CompetitionImageKind kind, QString file);
    // Writes the co-organisers (creating the draft when missing).
    QCoro::Task<> setCoAuthors(QStringList ids, QStringList names);

    // Footer actions. next() on the first step moves on only once the draft exists; finish()
    // answers the id once its draft mark is removed.
    QCoro::Task<> next();
    void back();
    QCoro::Task<std::optional<QString>> finish();

private:
    explicit CompWizardState(Sources sources, std::optional<QString> draftId);

    QCoro::Task<> createDraft(Completer<QString> creation, CompWizardUser user);
    QCoro::Task<> readLinkedWall(QString wallId);
    void rebuild();
    void noteError(std::exception_ptr error);
    void setSaveState(CompSaveState state);

    Sources sources_;
    Hooks hooks_;
    CompWizardForm form_;
    int step_ = 0;
    bool busy_ = false;
    bool loading_ = false;
    bool uploading_ = false;
    bool openedWithId_ = false;
    bool shown_ = true;
    std::optional<QString> compId_;
    std::optional<Completer<QString>> pendingCreation_;
    clock::TimerHandle saveTimer_;
    CompSaveState saveState_ = CompSaveState::idle;
    bool passwordChanged_ = false;
    std::set<QString> changed_;
    std::optional<CompetitionEntity> competition_;
    int completeBoulders_ = 0;
};

}  // namespace vrex
