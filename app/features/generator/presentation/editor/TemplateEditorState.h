#pragma once

#include "core/holds/detect/ScannedHold.h"
#include "core/routes/CropRect.h"
#include "features/generator/data/TemplatePhoto.h"
#include "features/generator/data/WallTemplateRepository.h"
#include "features/generator/domain/HoldGrip.h"
#include "features/generator/domain/TemplateHold.h"
#include "features/generator/domain/WallTemplate.h"
#include "features/generator/presentation/editor/PhotoMapping.h"
#include "features/generator/presentation/editor/canvas/HandleDrags.h"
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
    // From this many holds on, the hold steps count as done.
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

    // The limits the panels keep: out-of-range input is clamped, never refused.
    static constexpr double kMinSectionM = 0.2;
    static constexpr double kMaxSectionM = 15;
    static constexpr double kMinAngleDeg = -30;
    static constexpr double kMaxAngleDeg = 75;
    static constexpr double kMinTotalM = 1;
    static constexpr double kMaxTotalM = 30;
    static constexpr int kMaxSections = 8;
    static constexpr double kMinReach = 0.05;
    static constexpr double kMaxReach = 0.75;

    // The section's length and/or angle, each clamped. Nothing happens without a working copy or
    // for an index outside the sections (as for every edit below).
    void setSection(int index, std::optional<double> length, std::optional<double> angle);
    // Splits the section with the largest photo span (the lower on a tie) into two halves of the
    // same angle with a new line halfway; nothing at kMaxSections.
    void addSection();
    // Merges the section into its upper neighbour (the top one into the one below), the line
    // between them removed; nothing with one section.
    void removeSection(int index);
    // Scales every section to make the total (clamped to 1..30 m), each clamped on its own.
    void setTotal(double meters);
    // Clamps the radius to 0.05..0.75 of the photo width and passes the template to changed().
    void setReach(double radius);
    // The radius whose arm span is 1.75 m at the reach circle's centre ("Default size").
    double defaultReachRadius() const;

    // ==== photo (TemplateEditorPhoto.cpp) ====

    bool photoBusy() const { return photoBusy_; }
    const std::optional<QString>& photoError() const { return photoError_; }
    // JPEG bytes of each photo this editor uploaded, by photo URL.
    const QHash<QString, QByteArray>& photoBytes() const { return photoBytes_; }
    // The session's repository the photos are uploaded with.
    const std::shared_ptr<WallTemplateRepository>& photoRepository() const { return options_.repository; }

    // An upload or crop starts: busy, the error cleared.
    void beginPhotoWork();
    // An attempt ended without a new photo: not busy, with the error text shown (none: no text).
    void failPhotoWork(std::optional<QString> error);

    // The template with a newly prepared photo: its URL and size, the camera fields exactly the
    // photo's; on the template's first photo the reach radius for 1.75 m at the circle's centre.
    static WallTemplate withNewPhoto(const WallTemplate& current, const QString& url, const TemplatePhoto& photo);
    // Adopts an uploaded photo into the working copy (withNewPhoto), keeps its bytes by URL,
    // resets the canvas zoom, ends the busy state and saves at once. Nothing without a working copy.
    QCoro::Task<> adoptPhoto(QString url, TemplatePhoto photo);

    // Cropping is refused while any hold is marked (the holds would no longer fit the picture).
    bool cropRefused() const;
    // The crop keeps the whole photo (each edge within 0.0005 of it): nothing to do.
    static bool keepsWholePhoto(const CropRect& crop);
    // The template after a crop: the new photo and size, the 35 mm equivalent the geometry used
    // before divided by the larger kept share (10..120), and the reach radius for 1.75 m again.
    static WallTemplate withCroppedPhoto(const WallTemplate& before, const QString& url, QSizeF size, const CropRect& crop);
    // Adopts the uploaded crop as adoptPhoto does.
    QCoro::Task<> adoptCroppedPhoto(QString url, QByteArray bytes, QSizeF size, CropRect crop);

private:
    void resetCanvasZoomForPhoto();

public:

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

    // Pointer positions below are photo-box points: logical pixels inside the photo rectangle
    // before the zoom, with the photo box's size.
    // Each coordinate over the size, clamped to 0..1.
    static QPointF norm(QPointF point, QSizeF size);
    // The hold under the point: outlines containing it first (the smallest wins, then the earlier),
    // else the nearest centre within 22 screen pixels (on equal distances the later); none else.
    std::optional<int> holdAt(QPointF point, QSizeF size) const;
    // The input table of the canvas: what a tap, a long press and a stroke do on this step.
    void tap(QPointF point, QSizeF size);
    bool longPressLive() const;
    // Stroke capture: the draw tool on the holds step, or a zone area being drawn.
    bool strokeLive() const;
    // The dot tool: a hit is removed, else a dot is added (at most 800 holds).
    void tapHold(QPointF point, QSizeF size);
    void tapErase(QPointF point, QSizeF size);
    // The hit's grip becomes `grip`, or medium when it already was.
    void tapGrip(QPointF point, QSizeF size, HoldGrip grip);
    // A long press moves a hold: one undo entry at the grab, saved when dropped.
    void grabHold(QPointF point, QSizeF size);
    void moveHold(QPointF point, QSizeF size);
    void dropHold();
    // Lasso strokes; a second pointer drops the stroke, and a cancel counts as an up.
    void strokeDown(QPointF point, QSizeF size);
    void strokeMove(QPointF point, QSizeF size);
    void strokeUp();
    // A traced hold replacing the holds whose centres it covers (taking the latest one's grip).
    void addOutlined(const QList<double>& outline);
    static WallTemplate withArea(const WallTemplate& wallTemplate, ZoneEdit zone,
                                 const std::optional<QList<double>>& area);

    // ==== handles (TemplateEditorHandles.cpp) ====

    QPointF grabOffset() const { return grabOffset_; }
    // The handles of the current step; none without the edit right or while holds are hidden.
    QList<handleDrags::HandleSpec> handles() const;
    // A handle drag begins with the pointer at that canvas point (none: the canvas is not laid
    // out); each move places the handle's centre under the pointer less the grab offset.
    void startHandleDrag(const handleDrags::HandleSpec& handle, std::optional<QPointF> pointer);
    void dragHandle(const handleDrags::HandleSpec& handle, std::optional<QPointF> pointer);

    // ==== detection (TemplateEditorDetect.cpp) ====

    bool detecting() const { return detecting_; }
    const std::optional<QString>& detectNote() const { return detectNote_; }
    const std::optional<QList<TemplateHold>>& detectedHolds() const { return detectedHolds_; }
    const std::optional<QString>& detectedPhotoUrl() const { return detectedPhotoUrl_; }
    // Whole seconds since the running detection started (0 when none runs).
    int detectSeconds() const;

    // Detected holds merged into a hold list, in their order: each outline reduced (a reduced
    // outline of fewer than 3 points is skipped), the holds whose centre it covers replaced by one
    // hold with the grip of the latest of them (medium when none). The merge stops before the
    // template would exceed the hold limit; `stoppedAtLimit` says so.
    struct DetectMerge {
        QList<TemplateHold> holds;
        bool stoppedAtLimit = false;
    };
    static DetectMerge mergeDetected(const QList<TemplateHold>& holds, const ScannedHolds& detected);
    // The merge into the working template: one undo entry and one save; nothing for an empty list
    // or without a template. Answers whether the merge stopped at the limit.
    bool applyDetected(const ScannedHolds& detected);
    // The last detection ran on the current photo: the detect button offers its result again.
    bool canRestoreDetected() const;
    // The holds differ from the detected state (compared by their stored form, in order).
    bool holdsChangedSinceDetection() const;
    // Back to the detected state: one undo entry, the save, the note.
    void restoreDetected();
    // A run starts: the stopwatch, the ticker that refreshes the elapsed seconds, the note cleared.
    void beginDetection();
    // A run on that photo answered: the merge, the remembered result and the note with the count.
    void finishDetection(const QString& photoUrl, const ScannedHolds& detected);
    // A run failed: the holds stay, the note says so.
    void failDetection();
    // Every run ends here: the ticker stopped, the flag cleared.
    void endDetection();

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
