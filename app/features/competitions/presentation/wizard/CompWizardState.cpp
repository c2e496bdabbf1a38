/*
 * Runs the wizard from loading a draft to finishing it, and keeps the form and the stored
 * competition in step. An edit changes the form, adds its field names to changed_ and sets a
 * timer; saveNow then writes those names and puts them back if the write fails. Work that needs a
 * stored competition goes through ensureComp, which creates the draft on first need and lets
 * simultaneous callers share one creation. Stored values return through observeCompetition, which
 * merges them into fields not waiting in changed_. detach can come during any wait, so the
 * coroutines hold a shared pointer to the object and check shown_ before touching what is
 * displayed.
 */
#include "features/competitions/presentation/wizard/CompWizardState.h"

#include "core/io/picker/ImagePicker.h"
#include "core/utils/UncaughtErrors.h"
#include "platform/async/StreamAwait.h"
#include "platform/async/Timeout.h"

#include <algorithm>

namespace vrex {

namespace {

// The names in the order the fields are built.
std::vector<QString> compWizardInFieldOrder(const std::set<QString>& names)
{
    std::vector<QString> ordered;
    // Walks the field list and not the set, whose own order is alphabetical.
    for (const QString& field : compWizardFieldNames()) {
        if (names.contains(field)) ordered.push_back(field);
    }
    return ordered;
}

}  // namespace

std::shared_ptr<CompWizardState> CompWizardState::make(Sources sources, std::optional<QString> draftId)
{
    // shared_from_this, used by the coroutines here, throws unless a shared_ptr owns the object,
    // so one takes it over at once.
    return std::shared_ptr<CompWizardState>(new CompWizardState(std::move(sources), std::move(draftId)));
}

CompWizardState::CompWizardState(Sources sources, std::optional<QString> draftId)
    : sources_(std::move(sources)), compId_(std::move(draftId))
{
    // Recorded now, because compId_ is also filled in later when a new draft is created.
    openedWithId_ = compId_.has_value();
    loading_ = openedWithId_;
}

void CompWizardState::detach()
{
    if (!shown_) return;
    // Cleared before the last save, so that a failure of that save goes to hooks_.detachedError,
    // the one hook not reset here.
    shown_ = false;
    hooks_.rebuild = nullptr;
    hooks_.error = nullptr;
    // The last edits still go out; the competition stays a draft.
    if (saveTimer_.isActive()) {
        saveTimer_.cancel();
        runUnawaited(saveNow(true));
    }
}

void CompWizardState::rebuild()
{
    if (shown_ && hooks_.rebuild) hooks_.rebuild();
}

void CompWizardState::noteError(std::exception_ptr error)
{
    if (shown_ && hooks_.error) hooks_.error(error);
}

void CompWizardState::setSaveState(CompSaveState state)
{
    saveState_ = state;
    rebuild();
}

QCoro::Task<> CompWizardState::load()
{
    // Keeps the object alive across the waits even if the page lets go of it; the other coroutines
    // do the same.
    auto self = shared_from_this();
    if (!compId_) co_return;
    const QString id = *compId_;
    try {
        const std::optional<CompetitionEntity> stored = co_await sources_.repository->getById(id);
        std::optional<QString> password;
        // Has its own try, so a late or failing password costs only the password and the form is
        // still filled.
        try {
            QCoro::Task<std::optional<QString>> first = firstOf(sources_.repository->watchPlainPassword(id));
            password = co_await withTimeout(std::move(first), kPasswordWait);
        } catch (...) {
            password.reset();  // late or unreadable: the field stays empty
        }
        if (shown_ && stored) {
            form_.fillFrom(*stored, password);
            if (form_.linkedWallId && sources_.readWall) {
                const QString wallId = *form_.linkedWallId;
                const std::optional<CompWizardWall> wall = co_await sources_.readWall(wallId);
                // The link may have changed during the read, and the answer for the earlier wall
                // must not be put on the new one.
                if (shown_ && form_.linkedWallId == wallId) form_.takeWall(wall);
            }
        }
    } catch (...) {
        // A draft that cannot be read opens empty; later stored values merge in.
    }
    if (!shown_) co_return;
    // Merging starts from here. Until then observeCompetition leaves the form alone, since
    // fillFrom would overwrite what it merged.
    loading_ = false;
    rebuild();
}

QCoro::Task<QString> CompWizardState::ensureComp()
{
    auto self = shared_from_this();
    if (compId_) co_return QString(*compId_);
    // If a save and an upload both need the id before it exists, the first starts the creation and
    // the second waits for the same result, so there is one draft and not two.
    if (!pendingCreation_) {
        const std::optional<CompWizardUser> user = sources_.signedIn ? sources_.signedIn() : std::nullopt;
        // Thrown before anything is marked as pending, so a later call checks the user again.
        if (!user) throw CompWizardSignedOut();
        Completer<QString> creation;
        pendingCreation_ = creation;
        runUnawaited(createDraft(creation, *user));
    }
    const Completer<QString> pending = *pendingCreation_;
    QString id = co_await pending.future();
    co_return id;
}

QCoro::Task<> CompWizardState::createDraft(Completer<QString> creation, CompWizardUser user)
{
    auto self = shared_from_this();
    try {
        QString id = co_await sources_.repository->createDraft(user.uid, user.displayName);
        // Set before the waiting callers are released, so they find the id in place when they go
        // on.
        compId_ = id;
        pendingCreation_.reset();
        creation.complete(id);
        rebuild();
    } catch (...) {
        // Forgotten, so that the next save or the next button tries again.
        pendingCreation_.reset();
        creation.completeError(std::current_exception());
    }
}

void CompWizardState::changed(const QStringList& names, bool password)
{
    // The password has its own flag because it is written by a separate call and is not one of the
    // form's named fields.
    if (password) passwordChanged_ = true;
    for (const QString& name : names) changed_.insert(name);
    rebuild();
    // The timer holds a weak pointer, so a waiting save does not keep the object alive and does
    // nothing once it is gone.
    const std::weak_ptr<CompWizardState> weak = weak_from_this();
    saveTimer_ = clock::Clock::current().singleShot(kSaveDelay, [weak] {
        if (const auto self = weak.lock()) runUnawaited(self->saveNow());
    });
}

QCoro::Task<> CompWizardState::saveNow(bool silent)
{
    auto self = shared_from_this();
    // This save takes whatever has been changed so far, so a timer still waiting has nothing left
    // to do.
    saveTimer_.cancel();
    if (!silent && shown_) setSaveState(CompSaveState::saving);
    try {
        // Comes before the names are taken: if the draft cannot be created, changed_ is still
        // complete for the next try.
        const QString id = co_await ensureComp();
        // Taken and emptied at once: an edit during this write goes with the next save.
        const std::vector<QString> taken = compWizardInFieldOrder(std::exchange(changed_, {}));
        if (!taken.empty()) {
            firestore::ValueMap values = form_.fields(taken);
            std::exception_ptr failed;
            try {
                co_await sources_.repository->patch(id, std::move(values));
            } catch (...) {
                failed = std::current_exception();
            }
            if (failed) {
                // Joins any names added during the write; the next save reads their values from
                // the form afresh.
                for (const QString& name : taken) changed_.insert(name);
                std::rethrow_exception(failed);
            }
        }
        // While the password does not count as set, the flag stays up and nothing is written.
        if (passwordChanged_ && compPasswordIsSet(form_.password)) {
            // Lowered before the write, so a password edit during it raises the flag again and
            // goes out with a later save.
            passwordChanged_ = false;
            std::exception_ptr failed;
            try {
                co_await sources_.repository->setPlainPassword(id, form_.password.trimmed());
            } catch (...) {
                failed = std::current_exception();
            }
            if (failed) {
                passwordChanged_ = true;
                std::rethrow_exception(failed);
            }
        }
        if (!silent && shown_) setSaveState(CompSaveState::saved);
    } catch (...) {
        // Failures end here and are not thrown on, which is why next() checks for the id itself.
        if (shown_) {
            if (!silent) setSaveState(CompSaveState::failed);
        } else if (hooks_.detachedError) {
            hooks_.detachedError(std::current_exception());
        }
    }
}

void CompWizardState::observeCompetition(const std::optional<CompetitionEntity>& competition)
{
    if (!shown_ || !competition) return;
    competition_ = competition;
    // The steps show it at once; the form merges only values that arrive after loading.
    if (loading_) {
        rebuild();
        return;
    }
    // changed_ serves as the pending set: a field edited but not yet taken by a save keeps the
    // organiser's value.
    const CompWizardForm::Merge merge = form_.applyRemote(*competition, changed_, uploading_);
    if (merge.wallToRead) runUnawaited(readLinkedWall(*merge.wallToRead));
    rebuild();
}

QCoro::Task<> CompWizardState::readLinkedWall(QString wallId)
{
    auto self = shared_from_this();
    if (!sources_.readWall) co_return;
    std::optional<CompWizardWall> wall;
    try {
        wall = co_await sources_.readWall(wallId);
    } catch (...) {
        co_return;  // the name stays unknown
    }
    // Drops an answer that comes after the page has closed or the link has moved to another wall.
    if (!shown_ || form_.linkedWallId != wallId) co_return;
    form_.takeWall(wall);
    rebuild();
}

void CompWizardState::observeBoulders(const std::vector<CompetitionBoulder>& boulders)
{
    completeBoulders_ = static_cast<int>(std::count_if(boulders.begin(), boulders.end(),
                                                       [](const CompetitionBoulder& b) { return !b.incomplete; }));
    rebuild();
}

void CompWizardState::linkWall(const CompWizardWall& wall)
{
    // The form applies the rule and answers the touched names; changed() marks them and sets the
    // save timer. The three functions below work the same way.
    changed(form_.linkWall(wall));
}

void CompWizardState::unlinkWall()
{
    changed(form_.unlinkWall());
}

void CompWizardState::useWallCover()
{
    changed(form_.useWallCover());
}

void CompWizardState::useWallMap()
{
    changed(form_.useWallMap());
}

void CompWizardState::setScheduleOn(bool on)
{
    form_.schedule = on;
    // Turning the schedule off forgets the time, so turning it on again starts without one and
    // null is written until a start is picked.
    if (!on) form_.scheduledStart.reset();
    changed({QStringLiteral("scheduledStartAt")});
}

void CompWizardState::setScheduledStart(const QDateTime& start)
{
    // Does not turn the schedule on; fields() writes the start only while the switch is on.
    form_.scheduledStart = start;
    changed({QStringLiteral("scheduledStartAt")});
}

ImagePickOptions CompWizardState::pickOptions(CompetitionImageKind kind)
{
    const int side = kind == CompetitionImageKind::cover ? 1600 : 2400;
    return ImagePickOptions{.maxSize = QSize(side, side), .jpegQuality = 85, .limit = 1};
}

QCoro::Task<> CompWizardState::pickImage(CompetitionImageKind kind, QWidget* context)
{
    auto self = shared_from_this();
    QCoro::Task<std::optional<QString>> picking = ImagePicker::instance().pickImage(context, pickOptions(kind));
    const std::optional<QString> file = co_await picking;
    // No file means nothing was picked, and the form stays as it is.
    if (!file || !shown_) co_return;
    co_await uploadPicked(kind, *file);
}

QCoro::Task<> CompWizardState::uploadPicked(CompetitionImageKind kind, QString file)
{
    auto self = shared_from_this();
    const bool cover = kind == CompetitionImageKind::cover;
    // Holds back merges of cover and map until the end of this function.
    uploading_ = true;
    (cover ? form_.pickedCoverFile : form_.pickedMapFile) = file;
    rebuild();
    try {
        const QString id = co_await ensureComp();
        const QString url = co_await sources_.repository->uploadImage(id, file, kind);
        if (!shown_) co_return;  // the upload is not recorded
        if (cover) {
            form_.coverUrl = url;
            form_.coverFromWall = false;
            // Added directly and not through changed(), since the save follows at once and needs
            // no timer.
            changed_.insert(QStringLiteral("photoUrl"));
            changed_.insert(QStringLiteral("coverFromWall"));
        } else {
            form_.ownMapUrl = url;
            form_.mapFromWall = false;
            changed_.insert(QStringLiteral("mapImageUrl"));
            changed_.insert(QStringLiteral("mapFromWall"));
        }
        rebuild();
        // Awaited while uploading_ is still set: the save takes the names out of changed_, and
        // without the flag an older stored competition arriving meanwhile could replace the new
        // picture.
        co_await saveNow();
    } catch (...) {
        noteError(std::current_exception());
    }
    if (!shown_) co_return;
    uploading_ = false;
    rebuild();
}

QCoro::Task<> CompWizardState::setCoAuthors(QStringList ids, QStringList names)
{
    auto self = shared_from_this();
    try {
        // Co-authors bypass the form and changed_, so they are written at once and a failure is
        // reported without being queued again.
        const QString id = co_await ensureComp();
        co_await sources_.repository->setCoAuthors(id, ids, names);
    } catch (...) {
        noteError(std::current_exception());
    }
}

QCoro::Task<> CompWizardState::next()
{
    auto self = shared_from_this();
    if (busy_) co_return;
    // Leaving the first step is what makes sure the competition exists; the later steps move on
    // without saving here.
    if (step_ == 0) {
        busy_ = true;
        rebuild();
        co_await saveNow();
        try {
            // Returns at once if the save already produced an id; after a failed creation it tries
            // one more time.
            co_await ensureComp();
        } catch (...) {
            // The indicator shows the failure; the step stays.
        }
        if (!shown_) co_return;
        busy_ = false;
        // Only a missing competition holds the step back. If just the fields failed to write,
        // their names wait in changed_ for the next save.
        if (!compId_) {
            rebuild();
            co_return;
        }
    }
    if (step_ < kLastStep) ++step_;
    rebuild();
}

void CompWizardState::back()
{
    if (step_ > 0) --step_;
    rebuild();
}

QCoro::Task<std::optional<QString>> CompWizardState::finish()
{
    auto self = shared_from_this();
    if (busy_) co_return std::nullopt;
    busy_ = true;
    rebuild();
    std::optional<QString> finished;
    try {
        co_await saveNow();
        const QString id = co_await ensureComp();
        // Removes the field from the stored competition instead of writing false into it.
        firestore::ValueMap unmark{{QStringLiteral("draft"), firestore::FieldValue::deleteField()}};
        co_await sources_.repository->patch(id, std::move(unmark));
        finished = id;
    } catch (...) {
        noteError(std::current_exception());
    }
    if (shown_) {
        busy_ = false;
        rebuild();
    }
    // Empty if the wizard was busy or a step above threw. The id is returned even when the page
    // closed meanwhile.
    co_return std::optional<QString>(finished);
}

}  // namespace vrex
