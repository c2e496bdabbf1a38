/*
 * Builds the form page for a new route and runs its save, from the typed fields to a job kept by
 * the session. The constructor puts the photo model, the fields and the hide switch together, then
 * subscribes to the language, the wall and the user, whose updates flow into those widgets. Saving
 * reads that state back, passes it through gate_ and hands over the finished record before the
 * page closes. The page may go away during a wait, so the coroutines hold it by QPointer or wait
 * through whileAlive, and test stillShown() before they touch it again.
 */
#include "features/routes/presentation/create/CreateRouteScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/data/WallSpace.h"
#include "core/holds/scan_ui/HoldModuleChip.h"
#include "core/holds/tools/StickyHoldTools.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/routes/RouteProviders.h"
#include "core/utils/NewId.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/dialogs/LeaveGuard.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "core/widgets/layout/VisibilityWidgets.h"
#include "features/routes/data/kept/KeptRouteCreate.h"
#include "features/routes/presentation/form/CreateRouteCrop.h"
#include "features/routes/presentation/form/RouteFormFields.h"
#include "features/routes/presentation/form/RouteHoldCountChip.h"
#include "features/routes/presentation/form/RoutePhotosModel.h"
#include "features/routes/presentation/form/RoutePhotosSection.h"
#include "platform/clock/Clock.h"
#include "platform/providers/ProviderScope.h"
#include "platform/providers/WidgetRef.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>

namespace vrex {

// Makes the photo model ahead of the base class, because the hold count chip built in FormPage's
// arguments needs it before photos_ is set.
CreateRouteScreen::CreateRouteScreen(QString wallId, std::optional<QString> sectorId, QWidget* parent)
    : CreateRouteScreen(wallId, std::move(sectorId), new RoutePhotosModel(RoutePhotoList(RoutePhotoMode::create), HoldType::start),
                        parent)
{
}

// 1. The app bar: the title, the hold module's download chip, the number of holds.
CreateRouteScreen::CreateRouteScreen(QString wallId, std::optional<QString> sectorId, RoutePhotosModel* photos,
                                     QWidget* parent)
    : FormPage({.titleName = QStringLiteral("createRouteTitle"),
                .scrollName = QStringLiteral("createRouteScroll"),
                .bodyName = QStringLiteral("createRouteBody"),
                .actions = {new HoldModuleChip, new RouteHoldCountChip(photos)}},
               parent),
      wallId_(std::move(wallId)), sectorId_(std::move(sectorId)), photos_(photos), sectorPreset_(sectorId_)
{
    setObjectName(QStringLiteral("createRouteScreen"));
    // The model was created without a parent; from here the page owns it and deletes it.
    photos_->setParent(this);
    // Both chips were made inside the base class's arguments, so their pointers are fetched back
    // from the bar by type.
    holdModuleChip_ = appBar()->findChild<HoldModuleChip*>();
    holdModuleChip_->setObjectName(QStringLiteral("createRouteHoldModule"));
    holdCount_ = appBar()->findChild<RouteHoldCountChip*>();
    holdCount_->setObjectName(QStringLiteral("createRouteHoldCount"));
    column_ = formColumn();
    QWidget* body = formBody();

    // 2. The photos, with the hold tools floating over the scroller once the inline ones scroll away.
    RoutePhotosSectionOptions photoOptions;
    photoOptions.model = photos_;
    photoOptions.outdoor = isOutdoorId(wallId_);
    photoOptions.onCrop = [this] { return cropCurrent(); };
    photoSection_ = new RoutePhotosSection(std::move(photoOptions), body);
    photoSection_->setObjectName(QStringLiteral("createRoutePhotos"));
    column_->addWidget(photoSection_);
    sticky_ = photoSection_->addStickyTools(scrollArea(), this, FrostedAppBar::defaultHeight, 0);
    // Without photos its anchors are not shown, and neither is it.

    // 3.–11. The fields: a new route's values; typing a name or rolling one clears the error line.
    RouteFormFieldsOptions fieldOptions;
    fieldOptions.kind = RouteFormKind::create;
    fieldOptions.wallId = wallId_;
    fieldOptions.values = createRouteStartValues(clock::Clock::current().now().toLocalTime());
    fieldOptions.onNameEdited = [this] { setError(std::nullopt); };
    fields_ = new RouteFormFields(std::move(fieldOptions), body);
    fields_->setObjectName(QStringLiteral("createRouteFields"));
    column_->addWidget(fields_);

    // 12. Whether the route starts hidden; a hidden wall decides for it.
    hideTile_ = new HideOnCreateTile(hideChoice_, [this](bool hidden) { hideChoice_ = hidden; }, false, body);
    hideTile_->setObjectName(QStringLiteral("createRouteHide"));
    column_->addWidget(hideTile_);

    // 13. Save, 14. the error line.
    saveButton_ = addSaveRow(QStringLiteral("createRouteSave"), QStringLiteral("createRouteError"), [this] {
        // The lambda captures nothing and takes the page as a parameter: parameters are copied
        // into the coroutine's frame, while captures would die with the temporary lambda at the
        // first suspension.
        runUnawaited([](QPointer<CreateRouteScreen> self) -> QCoro::Task<> { co_await saveIn(self, true); }(
            QPointer<CreateRouteScreen>(this)));
    });
    errorLine_ = formErrorLine();

    // The callback uses sticky_, so it is set only after the tools exist. A side padding of 16
    // puts them 28 from the edge.
    onSidePadding([this](int side) { sticky_->setSidePadding(side + createRouteScreenMetrics::stickySideInset); });
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        titleText()->setText(l.routeCreate());
        saveButton_->setLabel(l.routeSave());
    });
    providers::watch(this, wallByIdProvider(wallId_), [this](const providers::AsyncValue<std::optional<WallEntity>>& wall) {
        // A failed or pending read keeps the wall as last loaded.
        if (const std::optional<WallEntity>* loaded = wall.valueOrNull()) showWall(*loaded);
    });
    // Without a signed-in user the creator's id and name become empty strings.
    providers::watch(this, currentUserProvider, [this](const std::optional<AppUser>& user) {
        fields_->setCreator(user ? user->uid : QString(), user ? user->displayName : QString());
    });
}

CreateRouteScreen::~CreateRouteScreen() = default;

// Runs for each loaded value of the wall. An empty wall is a finished read too: it lifts the
// forced hiding, empties the sector list and removes the plan.
void CreateRouteScreen::showWall(std::optional<WallEntity> wall)
{
    wall_ = std::move(wall);
    hideTile_->setForcedByWall(wall_ && wall_->hidden);
    const std::vector<WallSector> sectors = wall_ ? wall_->sectors : std::vector<WallSector>{};
    // The page's sector is chosen once, the first time the wall has sectors.
    if (!sectorPreset_.done()) {
        // The values are read, changed in the sector alone and written back, so what the user has
        // typed meanwhile survives. Until the preset is done nothing is written, and the next wall
        // update tries again.
        RouteFormValues values = fields_->values();
        values.sector = sectorPreset_.chooseFrom(sectors, values.sector);
        if (sectorPreset_.done()) fields_->setValues(std::move(values));
    }
    fields_->setSectors(sectors);
    fields_->setPlanUrl(wall_ ? wall_->mapImageUrl : std::nullopt);
}

void CreateRouteScreen::setError(std::optional<QString> error)
{
    // An unchanged error, including none after none, does not touch the line again; the name field
    // calls this on every edit.
    if (error_ == error) return;
    error_ = std::move(error);
    showFormError(error_);
}

bool CreateRouteScreen::isDirty() const
{
    const RoutePhotoList& list = photos_->photos();
    return createRouteFormDirty({.values = fields_->values(),
                                 .openedSectorId = sectorPreset_.chosenId(),
                                 .photoCount = list.total(),
                                 .holdCount = int(list.points().size()),
                                 .saving = saving_});
}

QCoro::Task<> CreateRouteScreen::cropCurrent()
{
    // The list is a reference into the live model, so everything needed from it is taken before
    // the wait. The index is fixed here too: the result must go back to the photo it was cut from,
    // even if another one has become current.
    const RoutePhotoList& list = photos_->photos();
    const std::optional<RoutePhoto> photo = list.currentPhoto();
    if (!photo || !photo->file) co_return;
    const int index = list.current();
    CreateCropInput input;
    input.page = this;
    input.photoPath = *photo->file;
    input.points = list.points();
    input.photoIndex = index;
    input.memory = cropMemory_;
    const QPointer<CreateRouteScreen> self(this);
    auto cropping = cropCurrentOnCreate(std::move(input));
    const std::optional<CreateCropResult> result = co_await cropping;
    // Without a result the photo, its holds and the crop memory stay as they were. From here on
    // the page is reached through self, since it may have been deleted during the wait.
    if (!result || !self || !self->stillShown()) co_return;
    self->cropMemory_ = result->memory;
    self->photos_->change([&](RoutePhotoList& photos) { return photos.replaceFile(index, result->photoPath, result->points); });
}

bool CreateRouteScreen::stillShown() const
{
    return isMounted(this);
}

// Passes the work to the static saveIn, which holds the page by QPointer; after the wait only the
// local result is used, no member.
QCoro::Task<bool> CreateRouteScreen::save(bool close)
{
    auto saving = saveIn(QPointer<CreateRouteScreen>(this), close);
    const bool saved = co_await saving;
    co_return saved;
}

QCoro::Task<bool> CreateRouteScreen::saveIn(QPointer<CreateRouteScreen> self, bool close)
{
    // 1. Not while another save of the page is under way.
    if (!self || !self->stillShown() || self->saving_ || self->gate_.isBusy()) co_return false;
    // 2. The session outlives the page: the job is handed to it.
    providers::ProviderContainer& container = providers::containerOf(self.data());
    // Held weakly, so that a save in progress does not keep an ended session alive; handOver locks
    // it when it needs it.
    const std::weak_ptr<providers::ProviderContainer> session = container.weakHandle();
    const std::shared_ptr<RouteRepository> repository = container.read(routeRepositoryProvider);
    const std::optional<AppUser> user = container.read(currentUserProvider);
    // 3.–7. The fields (the name shows its own error), a photo, a tag, the user, the allowance.
    self->fields_->validate();
    auto checking = self->gate_.check(self->fields_->values(), self->photos_->photos().total(), user, repository);
    const CreateRouteSaveGate::Answer answer = co_await whileAlive(self.data(), std::move(checking));
    // No null test is needed: if the page is deleted during the wait, whileAlive throws OwnerGone.
    // This catches a page that still exists but is no longer shown.
    if (!self->stillShown()) co_return false;
    self->setError(CreateRouteSaveGate::errorText(*l10nOf(self.data()), answer));
    if (answer.verdict != CreateRouteSaveGate::Verdict::allowed) co_return false;

    // 8.–9. While the answer's hold lasts, no other save starts.
    std::exception_ptr failure;
    // A deleted page has nowhere to show an error, so OwnerGone passes on to the caller. Other
    // failures are kept until after the catch, where the page is checked before the text is set.
    try {
        auto handing = self->handOver(session, answer.user);
        co_await whileAlive(self.data(), std::move(handing));
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    // The page has left the screen, so its widgets are left alone, but the caller still learns
    // whether the job was handed over.
    if (!self->stillShown()) co_return !failure;
    if (failure) {
        self->setError(userErrorText(self.data(), failure));
        co_return false;
    }
    // 10. Saving: the page counts as clean and closes at once.
    self->saving_ = true;
    // The button is disarmed only after a successful hand-over; a refusal or failure returns
    // earlier and leaves it usable for another try. From now on saving_ turns further saves away,
    // also once the answer's hold has ended with this coroutine.
    self->saveButton_->setAction(nullptr);
    self->saveButton_->setBusy(true);
    if (close) popOwnRoute(self.data());
    co_return true;
}

// Builds the record from the page's state before its only wait. The user's hide choice and the
// wall's own hiding go in separately, so the record's builder sees both.
QCoro::Task<> CreateRouteScreen::handOver(std::weak_ptr<providers::ProviderContainer> session, AppUser creator)
{
    const RoutePhotoList& photos = photos_->photos();
    NewRouteInputs inputs;
    inputs.wallId = wallId_;
    inputs.values = fields_->values();
    inputs.points = photos.points();
    inputs.hideChoice = hideChoice_;
    inputs.wallHidden = wall_ && wall_->hidden;
    inputs.creator = creator;
    inputs.createdAt = clock::Clock::current().now().toLocalTime();
    ClimbingRoute record = newRouteRecord(inputs);
    // The locked pointer lives in the coroutine's frame and keeps the session alive until the job
    // is kept. If the session is already gone, the exception reaches saveIn, which shows it as the
    // error line.
    const std::shared_ptr<providers::ProviderContainer> alive = session.lock();
    if (!alive) throw std::logic_error("the session ended before the route was handed over");
    auto keeping = startKeptRouteCreation(alive, std::move(record), newRouteId(wallId_), photos.files());
    co_await keeping;
}

namespace {

// Saves with close off, because the guard leaves the page itself; a page already deleted counts as
// not saved.
QCoro::Task<bool> createRouteGuardSave(QPointer<CreateRouteScreen> page)
{
    if (!page) co_return false;
    auto saving = page->save(false);
    const bool saved = co_await saving;
    co_return saved;
}

}  // namespace

// Returns the guard, not the form, so callers must not cast the result to CreateRouteScreen.
QWidget* createRouteScreen(QString wallId, std::optional<QString> sectorId)
{
    auto* screen = new CreateRouteScreen(std::move(wallId), std::move(sectorId));
    const QPointer<CreateRouteScreen> page(screen);
    LeaveGuardOptions options;
    // Both callbacks hold the page weakly: once it is gone there is nothing to lose, and leaving
    // is not held up.
    options.isDirty = [page] { return page && page->isDirty(); };
    options.onSave = [page] { return createRouteGuardSave(page); };
    auto* guard = new LeaveGuard(screen, std::move(options));
    guard->setObjectName(QStringLiteral("createRoutePage"));
    return guard;
}

}  // namespace vrex
