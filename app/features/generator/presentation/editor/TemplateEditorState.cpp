/*
 * Loads the template once, guards the steps, handles keys and saves edits. The first load waits
 * for both the stored template and the user, then sets the working copy that later edits replace
 * as a whole. An edit passes through changed(), which raises the revision and restarts the save
 * timer; saveNow() writes a snapshot and compares revisions afterwards. dispose() starts a save
 * that was still waiting, without the screen having to stay.
 */
#include "features/generator/presentation/editor/TemplateEditorState.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/AppStrings.h"
#include "platform/firestore/FirestoreException.h"

#include <QDebug>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include <typeinfo>

namespace vrex {

namespace {

// The readable name of an error's type ("std::runtime_error"), for the save indicator's retry note.
QString templateSaveErrorTypeName(const std::type_info& type)
{
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const QString name = QString::fromLatin1(status == 0 && readable ? readable : type.name());
    // The demangler allocates its result with malloc, so it must be freed here; on failure the
    // pointer is null, which free() accepts.
    std::free(readable);
    return name;
}

}  // namespace

TemplateEditorState::TemplateEditorState(Options options, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      templateId_(options_.templateId ? *options_.templateId
                                      : (options_.repository ? options_.repository->newId() : QString()))
{
}

TemplateEditorState::~TemplateEditorState()
{
    // A waiting save is started first. Clearing the shared flag then tells a suspended saveNow()
    // not to touch this object's members again.
    dispose();
    *alive_ = false;
}

void TemplateEditorState::update() { Q_EMIT stateChanged(); }

// ---- loading ----

void TemplateEditorState::onTemplateStream(const providers::AsyncValue<std::optional<WallTemplate>>& value)
{
    // Later values never replace the working copy: this editor's next save writes over them.
    if (template_) return;
    // Kept because the user may arrive later; setUser() then tries the load again.
    stored_ = value;
    tryFirstLoad();
}

void TemplateEditorState::setUser(const std::optional<EditorUser>& user)
{
    user_ = user;
    tryFirstLoad();
}

void TemplateEditorState::setWallMapImageUrl(const std::optional<QString>& mapImageUrl)
{
    if (mapImageUrl_ == mapImageUrl) return;
    mapImageUrl_ = mapImageUrl;
    update();
}

void TemplateEditorState::setCanEdit(bool canEdit)
{
    if (canEdit_ == canEdit) return;
    canEdit_ = canEdit;
    update();
}

void TemplateEditorState::tryFirstLoad()
{
    if (template_ || !stored_) return;
    // An error that still carries a value does not count as a failure, and the flag makes repeated
    // errors send one update.
    if (stored_->hasError() && !stored_->hasValue()) {
        if (!loadFailed_) {
            loadFailed_ = true;
            update();
        }
        return;
    }
    const std::optional<WallTemplate>* value = stored_->valueOrNull();
    // The user is needed even for an existing template to open, and a new one takes its author
    // from it.
    if (!value || !user_) return;
    loadFailed_ = false;
    // An outer value with nothing inside means the document does not exist yet.
    isNew_ = !value->has_value();
    // Goes around changed(), so merely opening a template schedules no save; a repaired line is
    // written with the next save.
    setWorkingCopy(repairStartLines(isNew_ ? newTemplate() : **value));
    step_ = firstStep(*template_);
    stored_.reset();
    update();
}

WallTemplate TemplateEditorState::newTemplate() const
{
    WallTemplateData d;
    d.id = templateId_;
    d.wallId = options_.wallId;
    if (user_) {
        d.authorId = user_->uid;
        d.authorName = user_->displayName;
    }
    d.startLo = ZoneLine::horizontal(0.9);
    d.startHi = ZoneLine::horizontal(0.66);
    d.feet = ZoneLine::horizontal(0.84);
    d.top = ZoneLine::horizontal(0.2);
    // Three bounds for two sections, from the bottom up: the 1.5 m section spans 0.93 to 0.62, the
    // 3 m one 0.62 to 0.07. addSection() and removeSection() refuse to work without this extra
    // bound.
    d.bounds = {0.93, 0.62, 0.07};
    d.sections = {WallSection{1.5, 0.0}, WallSection{3.0, 30.0}};
    d.reach = ReachCircle{0.5, 0.55, 0.3};
    return WallTemplate(std::move(d));
}

WallTemplate TemplateEditorState::repairStartLines(const WallTemplate& wallTemplate)
{
    const std::optional<ZoneLine>& lo = wallTemplate.startLo();
    const std::optional<ZoneLine>& hi = wallTemplate.startHi();
    // A missing line or matching orientations need no repair. Otherwise startLo decides and
    // startHi is replaced, since a horizontal and a vertical line cannot form a pair.
    if (!lo || !hi || lo->vertical == hi->vertical) return wallTemplate;
    ZoneLine repaired = ZoneLine::horizontal(0.66);
    if (lo->vertical) repaired = ZoneLine{.left = 0.3, .right = 0.3, .vertical = true, .toRight = true};
    return wallTemplate.copyWith({.startHi = repaired});
}

TemplateStep TemplateEditorState::firstStep(const WallTemplate& wallTemplate)
{
    if (wallTemplate.name().isEmpty()) return TemplateStep::info;
    if (wallTemplate.photoUrl().isEmpty()) return TemplateStep::photo;
    return TemplateStep::holds;
}

// ---- steps ----

bool TemplateEditorState::goStep(TemplateStep step)
{
    const auto l = texts_ ? texts_ : AppStrings::current();
    // The info step stays reachable without a name or map position, because that is where both are
    // entered.
    if (step != TemplateStep::info) {
        if (!template_ || template_->name().isEmpty()) {
            Q_EMIT message(l->tedFirstName());
            return false;
        }
        if (needsMap(*template_)) {
            Q_EMIT message(l->tedFirstMap());
            return false;
        }
    }
    // The photo step itself is exempt, or the first photo could never be added.
    if (stepIndex(step) > stepIndex(TemplateStep::photo) && (!template_ || template_->photoUrl().isEmpty())) {
        Q_EMIT message(l->tedFirstPhoto());
        return false;
    }
    // Choosing the current step again still returns true, but sends no update.
    if (step_ != step) {
        step_ = step;
        update();
    }
    return true;
}

bool TemplateEditorState::needsMap(const WallTemplate& wallTemplate) const
{
    // An unloaded wall and a wall without a plan both answer false, so neither blocks the later
    // steps.
    return mapImageUrl_ && !mapImageUrl_->isEmpty() && (!wallTemplate.mapX() || !wallTemplate.mapY());
}

bool TemplateEditorState::stepDone(const WallTemplate& wallTemplate, TemplateStep step) const
{
    switch (step) {
    case TemplateStep::info: return !wallTemplate.name().isEmpty() && !needsMap(wallTemplate);
    case TemplateStep::photo:
    case TemplateStep::sections:
    case TemplateStep::reach: return !wallTemplate.photoUrl().isEmpty();
    case TemplateStep::zones: return wallTemplate.missing().isEmpty();
    case TemplateStep::holds:
    case TemplateStep::easyHolds:
    case TemplateStep::hardHolds: return wallTemplate.holds().size() >= kEnoughHolds;
    }
    return false;
}

bool TemplateEditorState::canGenerate() const
{
    return template_ && template_->isReady() && !needsMap(*template_);
}

QString TemplateEditorState::generatorPath() const
{
    return QStringLiteral("/walls/%1/generator/%2").arg(options_.wallId, templateId_);
}

// ---- the info step ----

void TemplateEditorState::setName(const QString& typed)
{
    // The field is disabled without the right; a stray call still writes nothing.
    if (!template_ || !canEdit_) return;
    const QString clean = WallTemplate::cleanName(typed);
    if (clean == template_->name()) return;
    changed(template_->copyWith({.name = clean}));
}

void TemplateEditorState::setMapPosition(QPointF fraction)
{
    if (!template_ || !canEdit_) return;
    // A tap slightly outside the plan lands on its edge: 1.02 is stored as 1.
    const double x = std::clamp(fraction.x(), 0.0, 1.0);
    const double y = std::clamp(fraction.y(), 0.0, 1.0);
    changed(template_->copyWith({.mapX = x, .mapY = y}));
}

// ---- keys ----

bool TemplateEditorState::onKey(int key, KeyPhase phase, bool typing, bool modifier)
{
    if (disposed_) return false;
    if (typing || modifier) {
        // A release still ends the peek: Space may have gone down before the focus moved.
        if (phase == KeyPhase::up && spaceHeld_) {
            spaceHeld_ = false;
            update();
        }
        return false;
    }
    if (key == Qt::Key_Space) {
        if (phase == KeyPhase::up) {
            if (spaceHeld_) {
                spaceHeld_ = false;
                update();
            }
            // The release is reported as not handled even when it ends the peek; only the press
            // and its repeats are consumed.
            return false;
        }
        // Auto-repeat sends further presses while Space is down; the test keeps them from causing
        // more updates.
        if (!spaceHeld_) {
            spaceHeld_ = true;
            update();
        }
        return true;
    }
    // Tool keys react to the first press alone, and only where holds can be edited.
    if (phase != KeyPhase::down || !template_ || !canEdit_ || step_ != TemplateStep::holds) return false;
    HoldTool tool;
    switch (key) {
    case Qt::Key_A: tool = HoldTool::dot; break;
    case Qt::Key_S: tool = HoldTool::draw; break;
    case Qt::Key_D: tool = HoldTool::erase; break;
    default: return false;
    }
    tool_ = tool;
    // A half-drawn lasso belongs to the tool being left, so it is dropped with its pointer count.
    stroke_.reset();
    pointerCount_ = 0;
    update();
    return true;
}

void TemplateEditorState::setZoneEdit(ZoneEdit zone)
{
    zoneEdit_ = zone;
    // A started stroke was meant for the previous zone and must not end up as the area of this
    // one.
    stroke_.reset();
    redrawArea_ = false;
    update();
}

// ---- autosave ----

void TemplateEditorState::setWorkingCopy(const WallTemplate& wallTemplate)
{
    template_ = wallTemplate;
    // Raised on each replacement, so a finished save can tell whether its snapshot is still the
    // current copy.
    ++revision_;
}

void TemplateEditorState::changed(const WallTemplate& wallTemplate)
{
    setWorkingCopy(wallTemplate);
    update();
    scheduleSave();
}

void TemplateEditorState::scheduleSave()
{
    // Every edit restarts the delay: edits at 0 and 1000 ms lead to one save at 2200 ms, not two.
    saveTimer_.cancel();
    if (template_ && !worthSaving(*template_)) {
        // Nothing will be written, so the indicator must not say "Saving…".
        if (saveState_ != TemplateSaveState::idle) {
            saveState_ = TemplateSaveState::idle;
            update();
        }
        return;
    }
    if (saveState_ != TemplateSaveState::pending) {
        saveState_ = TemplateSaveState::pending;
        update();
    }
    saveTimer_ = clock::Clock::current().singleShot(kSaveDelay, [this] { saveNow(); });
}

bool TemplateEditorState::worthSaving(const WallTemplate& wallTemplate)
{
    // A name made only of spaces does not count, so an untouched new template leaves no document
    // behind.
    return !wallTemplate.photoUrl().isEmpty() || !wallTemplate.name().trimmed().isEmpty();
}

QCoro::Task<> TemplateEditorState::saveNow()
{
    // This save covers the waiting edits as well, so the timer must not trigger a second one.
    saveTimer_.cancel();
    if (!template_ || !options_.repository) co_return;
    // A copy, because edits made during the wait replace template_; the revision is noted with it
    // for the comparison at the end.
    const WallTemplate saving = *template_;
    const std::uint64_t savingRevision = revision_;
    if (!worthSaving(saving)) {
        // Nothing is written, so nothing is being saved: the indicator must not say so.
        if (saveState_ == TemplateSaveState::pending || saveState_ == TemplateSaveState::saving) {
            saveState_ = TemplateSaveState::idle;
            update();
        }
        co_return;
    }
    saveState_ = TemplateSaveState::saving;
    update();
    // Local copies that outlast this object if the editor closes during the wait.
    const std::shared_ptr<bool> alive = alive_;
    const std::shared_ptr<WallTemplateRepository> repository = options_.repository;
    std::optional<QString> failure;
    try {
        co_await repository->save(saving, isNew_);
    } catch (const firestore::FirestoreException& error) {
        qDebug().noquote() << "Template not saved:" << error.what();
        failure = error.codeName();
    } catch (const std::exception& error) {
        qDebug().noquote() << "Template not saved:" << error.what();
        failure = templateSaveErrorTypeName(typeid(error));
    } catch (...) {
        qDebug().noquote() << "Template not saved: unknown error";
        failure = QStringLiteral("unknown");
    }
    // Comes before any member is used again. Until here the outcome sits in a local variable,
    // since the object may be gone.
    if (!*alive) co_return;
    // After a failure isNew_ keeps its value, so the next attempt for a new template still creates
    // it.
    if (failure) {
        saveError_ = failure;
        saveState_ = TemplateSaveState::error;
        update();
        co_return;
    }
    isNew_ = false;
    // The identity test: a working copy replaced meanwhile is saved by its own scheduled save.
    const bool same = savingRevision == revision_;
    // If revision 7 was written and an edit has made it 8, the timer started by that edit is still
    // running and the indicator returns to pending.
    saveState_ = same ? TemplateSaveState::saved
                      : (saveTimer_.isActive() ? TemplateSaveState::pending : TemplateSaveState::saved);
    update();
}

void TemplateEditorState::dispose()
{
    if (disposed_) return;
    disposed_ = true;
    detectTicker_.cancel();
    // Without an active timer no edit is waiting; a save already under way finishes by itself.
    if (!saveTimer_.isActive()) return;
    saveTimer_.cancel();
    if (!template_ || !worthSaving(*template_) || !options_.repository) return;
    // Holds its own references: the repository belongs to the session, not to this screen.
    [](std::shared_ptr<WallTemplateRepository> repository, WallTemplate wallTemplate, bool isNew) -> QCoro::Task<> {
        // What the save needs arrives as parameters, which live in the coroutine's frame; captures
        // would vanish with the temporary lambda. Errors end here because no screen is left to
        // show them.
        try {
            co_await repository->save(std::move(wallTemplate), isNew);
        } catch (...) {
        }
    }(options_.repository, *template_, isNew_);
}

}  // namespace vrex
