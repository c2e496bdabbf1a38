/*
 * Shows and edits a boulder's photos and holds on top of a shared BoulderSaveCycle. Changes to the
 * photos go in through the cycle's update, and refresh reads the cycle's photos back into the
 * controller, the editor, the buttons and the number row. The hold type and tool live in the
 * section instead: chooseType and chooseTool store them, and showTool pushes them to the tools and
 * the editor. Picking, cropping and the landscape editor are coroutines, so they check after
 * waiting that the widget is still mounted before they write.
 */
#include "features/competitions/presentation/sheet/BoulderPhotosSection.h"

#include "app/l10n/AppLocalizations.h"
#include "core/holds/controller/PhotoRouteEditorController.h"
#include "core/holds/crop/PhotoCrop.h"
#include "core/holds/crop/PhotoCropScreen.h"
#include "core/holds/editor/PhotoEditorSlot.h"
#include "core/holds/editor/PhotoRouteEditor.h"
#include "core/holds/landscape/LandscapeHoldEditor.h"
#include "core/holds/tools/HoldEditorStatus.h"
#include "core/holds/tools/HoldPhotoRow.h"
#include "core/holds/tools/HoldToolBar.h"
#include "core/holds/tools/HoldToolSteps.h"
#include "core/holds/tools/HoldTypeSelector.h"
#include "core/holds/tools/PhotoActionButton.h"
#include "core/holds/tools/StickyHoldTools.h"
#include "core/io/LocalFiles.h"
#include "core/localization/Localization.h"
#include "core/network/Download.h"
#include "core/routes/widgets/RoutePhotoPick.h"
#include "core/routes/widgets/RoutePhotoSourceSheet.h"
#include "core/theme/AppColors.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "features/competitions/presentation/sheet/BoulderSheetParts.h"
#include "platform/async/Worker.h"
#include "platform/router/Modals.h"

#include <QFile>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace vrex {

namespace {

// Called on a worker by cropCurrent, so it must not touch widgets. A failed open throws, which
// cropCurrent turns into its error note.
QByteArray boulderPhotoFileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("the photo could not be read");
    return file.readAll();
}

}  // namespace

BoulderPhotosSection::BoulderPhotosSection(std::shared_ptr<BoulderSaveCycle> cycle, QWidget* parent)
    : QWidget(parent), cycle_(std::move(cycle)), controller_(std::make_unique<PhotoRouteEditorController>())
{
    namespace m = boulderPhotosMetrics;
    setObjectName(QStringLiteral("boulderPhotos"));
    controller_->setOnLandscape([this] { runUnawaited(openLandscape()); });
    // The callback holds a bare controller pointer, while the cycle is shared and can outlive this
    // section, so the destructor has to clear it. The cycle passes it on when a successful save
    // replaces picked files by their URLs.
    cycle_->setOnRename([controller = controller_.get()](const QString& file, const QString& url) {
        controller->renameScan(file, url);
    });
    const auto openPicker = [this] { runUnawaited(showPhotoPicker()); };

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    panel_ = new BoulderPhotoPanel(openPicker);
    column->addWidget(panel_);

    filled_ = new QWidget;
    auto* filledColumn = new QVBoxLayout(filled_);
    filledColumn->setContentsMargins(0, 0, 0, 0);
    filledColumn->setSpacing(m::gap);
    types_ = new HoldTypeSelector(holdTypeSelectorOptions(holdType_, toolSteps()));
    types_->setObjectName(QStringLiteral("boulderHoldTypes"));
    filledColumn->addWidget(types_);
    editorSlot_ = new PhotoEditorSlot(QStringLiteral("boulderPhotoEditor"));
    filledColumn->addWidget(editorSlot_);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(m::rowGap);
    addButton_ = new PhotoActionButton(PhotoActionButton::addPhotos(), QString(), openPicker, brand::blue);
    addButton_->setObjectName(QStringLiteral("boulderAddPhoto"));
    actions->addWidget(addButton_, 0, Qt::AlignVCenter);
    // The strip starts from the current tool_. Later changes reach it through showTool, because
    // the options are only a snapshot.
    HoldToolBarOptions tools = holdToolBarOptions(controller_.get(), tool_, toolSteps());
    tools.framed = true;
    toolBar_ = new HoldToolBar(tools);
    toolBar_->setObjectName(QStringLiteral("boulderHoldTools"));
    actions->addWidget(toolBar_, 1, Qt::AlignVCenter);
    removeButton_ = new PhotoActionButton(PhotoActionButton::glyph(Glyph::deleteOutline), QString(),
                                          [this] { removeCurrentPhoto(); }, brand::errorRed);
    removeButton_->setObjectName(QStringLiteral("boulderRemovePhoto"));
    actions->addWidget(removeButton_, 0, Qt::AlignVCenter);
    filledColumn->addLayout(actions);

    HoldPhotoRowOptions numbers;
    numbers.onSelect = [this](int index) {
        cycle_->update([index](BoulderSheetFields&, BoulderSheetPhotos& photos) { photos.current = index; });
    };
    photoRow_ = new HoldPhotoRow(numbers);
    filledColumn->addWidget(photoRow_);
    status_ = new HoldEditorStatus(controller_.get());
    filledColumn->addWidget(status_);
    maxNote_ = new StyledText(QString(), [](const AppTheme& theme) { return theme.text.bodySmall; });
    maxNote_->setObjectName(QStringLiteral("boulderMaxPhotos"));
    maxNote_->setAlignment(Qt::AlignHCenter);
    filledColumn->addWidget(maxNote_);
    column->addWidget(filled_);

    // The buttons and the note were built with empty texts; relabel supplies them in the current
    // language.
    watchL10n(this, [this](const l10n::AppLocalizations&) { relabel(); });
    // Has to come last: refresh reaches into the panel, editor slot, buttons, number row and note
    // created above.
    refresh();
}

BoulderPhotosSection::~BoulderPhotosSection()
{
    // A save may still be running on the cycle after this section is gone, and it must not find a
    // callback to the dead controller.
    cycle_->setOnRename(nullptr);
    // The editor lets go of the controller before it goes.
    controller_->dispose();
    // Child widgets are deleted by the QWidget base destructor, which runs after the members,
    // controller_ included, are destroyed. Deleting the editor here keeps it from outliving its
    // controller.
    delete editorSlot_->editor();
}

PhotoRouteEditor* BoulderPhotosSection::editor() const
{
    return editorSlot_->editor();
}

// The floating copies get the same controller and their own set of toolSteps, so a tap on them
// runs the same choose methods as the originals. Their pointers are kept so that showTool can keep
// both sets in step; types_ and toolBar_ serve as the anchors.
StickyHoldTools* BoulderPhotosSection::addStickyTools(QScrollArea* scrollArea, QWidget* page, double topLine,
                                                      double sidePadding)
{
    StickyHoldCopiesOptions copies;
    copies.scrollArea = scrollArea;
    copies.page = page;
    copies.typeAnchor = types_;
    copies.toolsAnchor = toolBar_;
    copies.topLine = topLine;
    copies.sidePadding = sidePadding;
    copies.controller = controller_.get();
    copies.type = holdType_;
    copies.choice = tool_;
    copies.steps = toolSteps();
    auto* floating = addStickyHoldCopies(std::move(copies));
    stickyTypes_ = floating->typeSelector();
    stickyTools_ = floating->toolBar();
    return floating;
}

// The callbacks read tool_ when they fire, not when they are built, so each builds on the latest
// choice. They capture this, so whatever holds them must not call them after the section is gone.
HoldToolSteps BoulderPhotosSection::toolSteps()
{
    HoldToolSteps steps;
    steps.onType = [this](HoldType type) { chooseType(type); };
    steps.onSize = [this](HoldMarkerSize size) { chooseTool(tool_.withSize(size)); };
    steps.onLasso = [this] { chooseTool(tool_.withLasso()); };
    steps.onLoupe = [this] { chooseTool(tool_.withLoupe()); };
    return steps;
}

// Choosing a type can change the tool as well, so both are stored before showTool redraws.
void BoulderPhotosSection::chooseType(HoldType type)
{
    holdType_ = type;
    tool_ = tool_.withTypeChosen();
    showTool();
}

void BoulderPhotosSection::chooseTool(HoldToolChoice tool)
{
    tool_ = tool;
    showTool();
}

// Pushes holdType_ and tool_ to each place that shows them. The sticky copies are guarded
// pointers: null until addStickyTools has run, and null again once those widgets are deleted. The
// editor is placed again because its parameters carry the type, size, lasso and editable state.
void BoulderPhotosSection::showTool()
{
    types_->setSelected(holdType_);
    toolBar_->setChoice(tool_);
    if (stickyTypes_) stickyTypes_->setSelected(holdType_);
    if (stickyTools_) stickyTools_->setChoice(tool_);
    placeEditor();
}

// Brings the widgets in line with the cycle's photos and writes nothing back to them. The
// controller gets the new photo list before placeEditor hands the editor that same controller.
void BoulderPhotosSection::refresh()
{
    const BoulderSheetPhotos& photos = cycle_->photos();
    controller_->setPhotos(photos.controllerFiles(), photos.controllerUrls());
    panel_->setVisible(photos.isEmpty());
    filled_->setVisible(!photos.isEmpty());
    placeEditor();
    // Stays an empty function when the photos are full, so the button is left without an action.
    std::function<void()> add;
    if (!photos.isFull()) add = [this] { runUnawaited(showPhotoPicker()); };
    addButton_->setAction(std::move(add));
    photoRow_->setCount(photos.total());
    photoRow_->setCurrent(photos.current);
    maxNote_->setVisible(photos.isFull());
}

void BoulderPhotosSection::placeEditor()
{
    const BoulderSheetPhotos& photos = cycle_->photos();
    const std::optional<BoulderSheetPhotos::Source> photo = photos.source(photos.current);
    // With no current photo, as in an empty list, the slot is cleared and no editor parameters are
    // built.
    if (!photo) {
        editorSlot_->clearPhoto();
        return;
    }
    PhotoRouteEditorParams params;
    // A local file takes precedence; the URL is used only when the photo has no file.
    if (!photo->file.isEmpty()) {
        params.file = photo->file;
    } else {
        params.url = photo->url;
    }
    params.controller = controller_.get();
    params.editable = tool_.editable();
    params.lasso = tool_.lasso;
    params.onCrop = [this]() -> QCoro::Task<> { return cropCurrent(); };
    params.points = photos.currentPoints();
    params.holdType = holdType_;
    // The tool may carry no size; the editor then gets medium.
    params.markerSize = tool_.size.value_or(HoldMarkerSize::medium);
    // Hold edits go to the cycle, not to the widget, so they schedule an autosave like other
    // changes. update runs the change before it returns, which is why holds can be captured by
    // reference.
    params.onChanged = [this](QList<RoutePoint> holds) {
        cycle_->update([&holds](BoulderSheetFields&, BoulderSheetPhotos& p) { p.applyPointsForCurrent(holds); });
    };
    editorSlot_->showPhoto(photo->key, std::move(params));
}

void BoulderPhotosSection::relabel()
{
    const auto l = l10nOf(this);
    addButton_->setTooltip(l->addPhoto());
    removeButton_->setTooltip(l->compRemovePhoto());
    maxNote_->setText(l->compMaxPhotos());
}

// Returns early when the photos are full, so the source sheet does not open for nothing. A false
// answer from the sheet ends the action without a change.
QCoro::Task<> BoulderPhotosSection::showPhotoPicker()
{
    if (cycle_->photos().isFull()) co_return;
    const bool gallery = co_await whileAlive(this, chooseRoutePhotoGallery());
    if (!gallery || !isMounted(this)) co_return;
    co_await pickPhoto();
}

QCoro::Task<> BoulderPhotosSection::pickPhoto()
{
    // Checked again because photos may have been added while the source sheet was open, and
    // because pickPhoto can also be called directly.
    if (cycle_->photos().isFull()) co_return;
    const std::optional<QString> file = co_await pickRoutePhoto(this);
    if (!file || !isMounted(this)) co_return;
    const QString picked = *file;
    cycle_->update([&picked](BoulderSheetFields&, BoulderSheetPhotos& photos) { photos.addPicked(picked); });
}

void BoulderPhotosSection::removeCurrentPhoto()
{
    if (cycle_->photos().isEmpty()) return;
    cycle_->update([](BoulderSheetFields&, BoulderSheetPhotos& photos) { photos.removeCurrent(); });
}

QCoro::Task<> BoulderPhotosSection::cropCurrent()
{
    // This reference follows the cycle's live state, which can change at each co_await below. The
    // index, source and holds are therefore copied before the first wait.
    const BoulderSheetPhotos& photos = cycle_->photos();
    if (photos.isEmpty()) co_return;
    const int k = photos.current;
    const std::optional<BoulderSheetPhotos::Source> source = photos.source(k);
    if (!source) co_return;
    const QList<RoutePoint> holds = photos.points;
    // Fetched up front, so the catch block needs no lookup through the widget.
    const QString failedText = l10nOf(this)->cropFailed();
    QString cropped;
    CropRect rect;
    try {
        QByteArray bytes;
        if (!source->file.isEmpty()) {
            const QString path = source->file;
            auto readFile = [path] { return boulderPhotoFileBytes(path); };
            bytes = co_await whileAlive(this, runOnWorker(std::move(readFile)));
        } else {
            bytes = co_await whileAlive(this, downloadBytes(source->url));
        }
        if (!isMounted(this)) co_return;
        // Takes a copy of bytes, since the same original bytes are needed again for the actual
        // crop.
        PhotoCropInput cropInput{bytes, holds, k};
        const std::optional<CropRect> chosen = co_await whileAlive(this, openPhotoCrop(this, std::move(cropInput)));
        if (!chosen || !isMounted(this)) co_return;
        // A crop that covers the whole photo would change nothing, so no new file is made and
        // nothing is saved.
        if (isWholePhotoCrop(*chosen)) co_return;
        rect = *chosen;
        const QByteArray jpeg = co_await whileAlive(this, cropPhotoJpeg(bytes, rect));
        auto storeFile = [jpeg] { return fileFromBytes(jpeg); };
        cropped = co_await whileAlive(this, runOnWorker(std::move(storeFile)));
    } catch (const OwnerGone&) {
        // Has to come before the catch-all, which would otherwise report the end of the owner as a
        // failed crop.
        throw;
    } catch (...) {
        router::showNote(vrexNote(failedText, {.error = true}));
        co_return;
    }
    if (!isMounted(this)) co_return;
    // The photo may have changed while the crop page was open: crop only the one it was opened on.
    const std::optional<BoulderSheetPhotos::Source> now = cycle_->photos().source(k);
    // The index alone is not enough. If photo 1 of three is removed meanwhile, index 1 holds what
    // was photo 2, and only the key shows the difference. The last test also drops the crop when
    // the user has moved to another photo.
    if (!now || now->key != source->key || cycle_->photos().current != k) co_return;
    // Both steps sit in one update, so listeners see the new file and its crop together.
    cycle_->update([&cropped, &rect](BoulderSheetFields&, BoulderSheetPhotos& p) {
        p.keyFile(cropped);
        p.applyCrop(cropped, rect);
    });
}

// Hands the landscape editor copies of the photo sources, holds, type and tool, and writes back
// only when it returns a result. Nothing reaches the cycle while that editor is open.
QCoro::Task<> BoulderPhotosSection::openLandscape()
{
    const BoulderSheetPhotos& photos = cycle_->photos();
    LandscapeEditorInput input;
    for (int i = 0; i < photos.total(); ++i) {
        const auto source = photos.source(i);
        LandscapePhoto photo;
        if (!source->file.isEmpty()) {
            photo.file = source->file;
        } else {
            photo.url = source->url;
        }
        input.photos.append(photo);
    }
    input.index = photos.current;
    input.points = photos.points;
    input.type = holdType_;
    input.tool = tool_;
    const std::optional<LandscapeResult> result = co_await whileAlive(this, openLandscapeHoldEditor(this, std::move(input)));
    if (!result || !isMounted(this)) co_return;
    const LandscapeResult taken = *result;
    cycle_->update([&taken](BoulderSheetFields&, BoulderSheetPhotos& p) {
        // Replaces the points of all photos at once, not just those of the current one.
        p.points = taken.points;
        // Keeps the index within the photos there are now: with three photos an index of 3 becomes
        // 2. The inner max gives an upper bound of 0 for an empty list, where total() - 1 would be
        // -1 and std::clamp would be undefined.
        p.current = std::clamp(taken.index, 0, std::max(p.total() - 1, 0));
    });
    // Runs after the update, so the returned holds are stored before a new photo is added.
    if (taken.addPhoto) co_await showPhotoPicker();
}

}  // namespace vrex
