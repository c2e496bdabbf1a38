#pragma once

#include "core/holds/detect/ScannedHold.h"
#include "features/generator/data/WallTemplateRepository.h"
#include "features/generator/domain/HoldGrip.h"
#include "features/generator/domain/TemplateHold.h"
#include "features/generator/domain/WallTemplate.h"
#include "features/generator/presentation/editor/PhotoMapping.h"
#include "features/generator/presentation/editor/TemplateStep.h"
#include "platform/clock/Clock.h"
#include "platform/providers/AsyncValue.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace vrex {

// The hold tool of the holds step, in the order of its switch.
enum class HoldTool { dot, draw, erase };

// The autosave state shown by the save indicator.
enum class TemplateSaveState { idle, pending, saving, saved, error };

// The template editor's one state object, without widgets: the working template (replaced as a
// whole by every edit, which passes through changed() and is saved 1200 ms after the last change),
// the step, the autosave, and the state of the canvas, handles, photo flow and hold detection.
// Widgets read it and call its operations; stateChanged() follows every update. UI thread only;
// time comes from the app clock.
//
// The operations of each area are defined in a file of their own: the frame and autosave in
// TemplateEditorState.cpp, the sections and reach in TemplateEditorSections.cpp, the canvas edits
// in TemplateEditorCanvas.cpp, the handle drags in TemplateEditorHandles.cpp, the photo in
// TemplateEditorPhoto.cpp and detection in TemplateEditorDetect.cpp.
class TemplateEditorState : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSaveDelay{1200};
    static constexpr int kMaxHolds = 800;
    static constexpr int kMaxUndo = 80;
    // Steps from which on the holds count as enough.
    static constexpr int kEnoughHolds = 8;

    // The signed-in user the new template is credited to.
    struct EditorUser {
        QString uid;
        QString displayName;
    };

    struct Options {
        std::shared_ptr<WallTemplateRepository> repository;
        QString wallId;
        // None for a new template (the "new" path).
        std::optional<QString> templateId;
    };

    explicit TemplateEditorState(Options options, QObject* parent = nullptr);
    // Flushes an edit not yet written (see dispose()).
    ~TemplateEditorState() override;

    // ==== frame (TemplateEditorState.cpp) ====

    // The inputs the screen watches: the template document (none while it does not exist), the
    // signed-in user, the wall's plan image (none while the wall is not loaded; empty for a wall
    // without a plan) and the edit right.
    void onTemplateStream(const providers::AsyncValue<std::optional<WallTemplate>>& value);
    void setUser(const std::optional<EditorUser>& user);
    void setWallMapImageUrl(const std::optional<QString>& mapImageUrl);
    void setCanEdit(bool canEdit);

    const QString& wallId() const { return options_.wallId; }
    // The screen's id, or the repository's new id (fixed at construction; nothing is written).
    const QString& templateId() const { return templateId_; }
    // Opened on the "new" path (no template id given).
    bool openedNew() const { return !options_.templateId.has_value(); }
    // The working copy; none until the first load.
    const std::optional<WallTemplate>& wallTemplate() const { return template_; }
    bool loadFailed() const { return loadFailed_; }
    bool isNew() const { return isNew_; }
    bool canEdit() const { return canEdit_; }
    TemplateStep step() const { return step_; }
    TemplateSaveState saveState() const { return saveState_; }
    // The code (or error type) of the last failed save.
    const std::optional<QString>& saveError() const { return saveError_; }

    // The new template's values for this state.
    WallTemplate newTemplate() const;
    // startHi reset to the default of startLo's orientation when the two differ.
    static WallTemplate repairStartLines(const WallTemplate& wallTemplate);

    // Makes the template the working copy and schedules the save. Every edit passes here.
    void changed(const WallTemplate& wallTemplate);
    void scheduleSave();
    // Completes after the save attempt; never fails.
    QCoro::Task<> saveNow();
    static bool worthSaving(const WallTemplate& wallTemplate);
    // The save on leaving: a scheduled save is started now without waiting; its failure is
    // ignored. Safe to call twice.
    void dispose();

    // Moves to the step unless a guard refuses (with its message); true when moved.
    bool goStep(TemplateStep step);
    bool needsMap(const WallTemplate& wallTemplate) const;
    bool stepDone(const WallTemplate& wallTemplate, TemplateStep step) const;
    // "Generate routes" is enabled.
    bool canGenerate() const;
    // Where "Generate routes" goes: the generator of this template.
    QString generatorPath() const;
    // The name field's text: cleaned, and passed to changed() when it differs.
    void setName(const QString& typed);
    // A tap on the plan, in fractions of the plan image.
    void setMapPosition(QPointF fraction);

    // Keys: the screen passes key presses and releases of its top-most page.
    enum class KeyPhase { down, repeat, up };
    // True when handled. `typing`: the focus is in a text field; `modifier`: Control, Meta or Alt.
    bool onKey(int key, KeyPhase phase, bool typing, bool modifier);
    bool spaceHeld() const { return spaceHeld_; }

    ZoneEdit zoneEdit() const { return zoneEdit_; }
    // The zones bar's choice: also drops the stroke and the area redraw flag.
    void setZoneEdit(ZoneEdit zone);
    // The first step of a loaded template: info without a name, photo without a photo, else holds.
    static TemplateStep firstStep(const WallTemplate& wallTemplate);
    // The catalogue of the state's messages: the screen's, as its language changes (the
    // application's current one until then).
    void setTexts(std::shared_ptr<const l10n::AppLocalizations> texts) { texts_ = std::move(texts); }
    // The wall's plan image as last told: none while the wall is not loaded, empty without a plan.
    const std::optional<QString>& mapImageUrl() const { return mapImageUrl_; }
    // The author named in the read-only banner: the template's author name, empty when unknown.
    QString authorName() const { return template_ ? template_->authorName() : QString(); }

    // ==== sections and reach (TemplateEditorSections.cpp) ====

    // Clamps the radius to 0.05..0.75 of the photo width and passes the template to changed().
    void setReach(double radius);

    // ==== photo (TemplateEditorPhoto.cpp) ====

    bool photoBusy() const { return photoBusy_; }
    const std::optional<QString>& photoError() const { return photoError_; }
    // JPEG bytes of each photo this editor uploaded, by photo URL.
    const QHash<QString, QByteArray>& photoBytes() const { return photoBytes_; }

    // ==== canvas (TemplateEditorCanvas.cpp) ====

    HoldTool tool() const { return tool_; }
    int dotSize() const { return dotSize_; }
    const QList<QList<TemplateHold>>& undoStack() const { return undoStack_; }
    const std::optional<int>& movingHold() const { return movingHold_; }
    const std::optional<QList<double>>& stroke() const { return stroke_; }
    int pointerCount() const { return pointerCount_; }
    bool hideHoldsFlag() const { return hideHolds_; }
    bool redrawArea() const { return redrawArea_; }
    const QTransform& canvasTransform() const { return canvasTransform_; }
    const QRectF& photoRect() const { return photoRect_; }
    PhotoMapping mapping() const { return PhotoMapping(canvasTransform_, photoRect_); }

    // The tool (buttons or the keys A, S, D): drops the stroke and resets the pointer count.
    void setTool(HoldTool tool);
    void setDotSize(int size);
    // The hide-holds button.
    void setHideHolds(bool hide);
    // On one of the three hold steps.
    bool holdStep() const;
    // Holds hidden: a hold step with the button's flag or Space held.
    bool effectiveHide() const;
    // Dot, outline and erase input is live: the edit right, the holds step, holds shown.
    bool toolsLive() const;
    // Whether the zone is edited as a drawn area: its entry in the area-mode map, else whether the
    // template has that zone's area.
    bool isArea(const WallTemplate& wallTemplate, ZoneEdit zone) const;
    void setAreaMode(ZoneEdit zone, bool area);
    void setRedrawArea(bool redraw);
    // Drops the lasso stroke and resets the pointer count.
    void clearStroke();
    void pushUndo();
    void undoHolds();
    // Set by the canvas: its zoom and pan (says transformChanged()) and, at each layout, the photo
    // rectangle.
    void setCanvasTransform(const QTransform& transform);
    void setPhotoRect(const QRectF& rect);

    // ==== handles (TemplateEditorHandles.cpp) ====

    QPointF grabOffset() const { return grabOffset_; }

    // ==== detection (TemplateEditorDetect.cpp) ====

    bool detecting() const { return detecting_; }
    const std::optional<QString>& detectNote() const { return detectNote_; }
    const std::optional<QList<TemplateHold>>& detectedHolds() const { return detectedHolds_; }
    const std::optional<QString>& detectedPhotoUrl() const { return detectedPhotoUrl_; }

Q_SIGNALS:
    // Something above changed; the screen rebuilds what shows it.
    void stateChanged();
    // A short note for a snack bar that replaces the one shown.
    void message(const QString& text);
    // The canvas transform changed (zoom or pan): overlay and handles repaint without a rebuild.
    void transformChanged();

private:
    void update();
    // The first load, once the template's value and the user are known.
    void tryFirstLoad();
    // Every replacement of the working copy goes here: the revision is the save's identity test.
    void setWorkingCopy(const WallTemplate& wallTemplate);

    Options options_;
    QString templateId_;
    // Lets a save outliving the state tell that it is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    // frame
    std::optional<WallTemplate> template_;
    std::uint64_t revision_ = 0;
    bool loadFailed_ = false;
    std::optional<EditorUser> user_;
    std::optional<QString> mapImageUrl_;
    bool canEdit_ = false;
    bool isNew_ = false;
    TemplateStep step_ = TemplateStep::photo;
    clock::TimerHandle saveTimer_;
    TemplateSaveState saveState_ = TemplateSaveState::idle;
    std::optional<QString> saveError_;
    bool spaceHeld_ = false;
    ZoneEdit zoneEdit_ = ZoneEdit::start;
    bool disposed_ = false;
    std::optional<providers::AsyncValue<std::optional<WallTemplate>>> stored_;
    std::shared_ptr<const l10n::AppLocalizations> texts_;

    // photo
    bool photoBusy_ = false;
    std::optional<QString> photoError_;
    QHash<QString, QByteArray> photoBytes_;

    // canvas
    HoldTool tool_ = HoldTool::dot;
    int dotSize_ = 1;
    QList<QList<TemplateHold>> undoStack_;
    std::optional<int> movingHold_;
    std::optional<QList<double>> stroke_;
    int pointerCount_ = 0;
    bool hideHolds_ = false;
    std::map<ZoneEdit, bool> areaMode_;
    bool redrawArea_ = false;
    QTransform canvasTransform_;
    QRectF photoRect_;

    // handles
    QPointF grabOffset_;

    // detection
    bool detecting_ = false;
    std::optional<std::int64_t> detectStartedMs_;
    clock::TimerHandle detectTicker_;
    std::optional<QString> detectNote_;
    std::optional<QList<TemplateHold>> detectedHolds_;
    std::optional<QString> detectedPhotoUrl_;
};

}  // namespace vrex
