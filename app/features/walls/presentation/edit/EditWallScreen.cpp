/*
 * Builds the page on which a wall or outdoor area is edited and hands the finished edit to a
 * background save. The wall passed in fills the fields, an edit kept from earlier for the same
 * user replaces those values once a user is known, and typed text stays in the widgets while
 * photos, sectors and position are mirrored in members. Saving validates, settles the place id,
 * packs everything into one kept edit and gives it to the upload queue. Asynchronous steps hold a
 * guarded pointer to the page and check it after waiting, because the page can close meanwhile.
 */
#include "features/walls/presentation/edit/EditWallScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/config/AppConfig.h"
#include "core/data/WallSpace.h"
#include "core/io/picker/ImagePicker.h"
#include "core/localization/Localization.h"
#include "core/map/LocationFormField.h"
#include "core/places/GooglePlacesService.h"
#include "core/providers/AdminProviders.h"
#include "core/theme/AppColors.h"
#include "core/theme/ProgressRing.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/OpenLink.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/walls/WallProviders.h"
#include "core/walls/photos/WallPhotoPicking.h"
#include "core/walls/photos/WallPhotosEditor.h"
#include "core/walls/sectors/SectorsEditor.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/InputFieldBox.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextRoot.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "core/widgets/images/AdaptiveRatioImage.h"
#include "core/widgets/images/ImageProviders.h"
#include "core/widgets/images/ImageView.h"
#include "features/walls/data/kept/KeptWallEditSave.h"
#include "features/walls/data/kept/WallEditDrafts.h"
#include "features/walls/domain/EditedWallRecord.h"
#include "features/walls/domain/SpraywallReport.h"
#include "features/walls/presentation/edit/EditWallPlaceField.h"
#include "features/walls/presentation/edit/PlaceMatchSheet.h"
#include "features/walls/presentation/form/OpeningHoursSection.h"
#include "features/walls/presentation/form/SituationMapSection.h"
#include "core/widgets/FormTextField.h"
#include "features/walls/presentation/form/WallPhotoList.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/providers/ProviderScope.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>

namespace vrex {

namespace editWallLook {
inline constexpr QColor warningAmber = brand::warningAmber;
}  // namespace editWallLook

namespace {

FormTextField::PaintIcon editWallGlyph(Glyph glyph)
{
    // The glyph is captured by value because the field calls this painter later, long after the
    // function has returned.
    return [glyph](QPainter& painter, const QRectF& rect, const QColor& colour) { paintGlyph(painter, rect, glyph, colour); };
}

// The spray-wall report: a full-width outlined button with an amber warning icon.
class SpraywallReportButton : public KeyTapDetector {
public:
    explicit SpraywallReportButton(QWidget* parent) : KeyTapDetector(parent)
    {
        setObjectName(QStringLiteral("editWallReport"));
        setFixedHeight(editWallMetrics::reportHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
        setRingRadius(editWallMetrics::reportRadius);
        // Colours are read from the theme inside paintEvent, so a repaint is enough when the theme
        // changes.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }
    void setText(const QString& text)
    {
        text_ = text;
        // The accessible name carries the full text even when the painted one is shortened with an
        // ellipsis.
        setAccessibleName(text);
        update();
    }
    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = editWallMetrics;
        const AppColors colors = colorsOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A 1 px pen is centred on its path, so the box is inset by half a pixel to keep the
        // outline inside the widget and on whole pixels: at width 300 the path runs from 0.5 to
        // 299.5 and the stroke covers 0 to 1 and 299 to 300.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(colors.border, 1));
        painter.setBrush(isHovered() || isPressed() ? withOpacity(colors.textPrimary, isPressed() ? 0.1 : 0.05)
                                                    : QColor(Qt::transparent));
        painter.drawRoundedRect(box, m::reportRadius, m::reportRadius);
        const TextStyle style{.size = m::reportTextSize, .weight = 700, .color = colors.textPrimary};
        const QFontMetricsF metrics(style.font());
        // Keeps 16 px free on each side and 8 px between icon and text. With a width of 300 and an
        // icon of, say, 20, the text may take 240 before it is elided.
        const double available = width() - 32 - m::reportIconSize - 8;
        const QString shown = metrics.elidedText(text_, Qt::ElideRight, available);
        const double content = m::reportIconSize + 8 + metrics.horizontalAdvance(shown);
        // Icon, gap and text are centred as one group, so the icon moves with the text length:
        // content of 140 in a width of 300 starts at 80. Since the text was elided to the
        // available width, a long label starts at about 16.
        const double left = (width() - content) / 2.0;
        paintGlyph(painter, QRectF(left, (height() - m::reportIconSize) / 2.0, m::reportIconSize, m::reportIconSize),
                   Glyph::warningAmber, editWallLook::warningAmber);
        painter.setFont(style.font());
        painter.setPen(style.color);
        painter.drawText(QRectF(left + m::reportIconSize + 8, 0, available, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         shown);
    }

private:
    QString text_;
};

}  // namespace

// outdoor_ is worked out from the member wall_, not from the parameter, which has been moved from
// by then. This relies on wall_ being declared before outdoor_ in the class, as members are
// initialised in declaration order.
EditWallScreen::EditWallScreen(WallEntity wall, QWidget* parent)
    : WallFormPage({.title = QStringLiteral("editWallTitle"), .scroll = QStringLiteral("editWallScroll"),
                    .body = QStringLiteral("editWallBody")},
                   parent),
      wall_(std::move(wall)),
      outdoor_(isOutdoorId(wall_.id))
{
    setObjectName(QStringLiteral("editWallScreen"));
    // The list as opened is kept apart from the drafts because photosDirty() compares the two
    // later; adding, removing or reordering photos changes the drafts alone.
    initialPhotoUrls_ = openingPhotoUrls(wall_);
    for (const QString& url : initialPhotoUrls_) photoDrafts_.push_back(WallPhotoDraft::ofUrl(url));
    sectors_ = wall_.sectors;
    // A position counts when both coordinates are there; with just one of them stored, the form
    // starts without a position.
    if (wall_.lat && wall_.lng) {
        lat_ = wall_.lat;
        lng_ = wall_.lng;
    }
    // Comes last because the widgets take their first values from the drafts, sectors and
    // coordinates set above.
    buildScreen();
}

// givenBack_ is null when no signed-in user was seen or the preferences could not be read, and
// then there is nothing to discard. The owner is the user remembered when the edit was looked up,
// so a change of account while the page is open does not redirect the discard to another user's
// edit.
EditWallScreen::~EditWallScreen()
{
    // Saved (the job owns the files) or left: the given-back edit is done with.
    if (givenBack_) wallEditDrafts::discard(givenBack_, givenBackOwner_, wall_.id);
}

// Creates the widgets in the order they appear in the column, mostly without texts, which the
// localization callback near the end fills in. The watches are registered after the widgets
// because their callbacks use them; a new widget that a callback touches has to be created before
// that point.
void EditWallScreen::buildScreen()
{
    StyledText* title = titleText();
    column_ = formColumn();
    QWidget* body = formBody();

    // 1. Photos.
    WallPhotosEditor::Actions actions;
    actions.onAdd = [this] { runUnawaited(pickWallPhotos()); };
    actions.onRemove = [this](int index) { removePhotoAt(index); };
    actions.onMakeCover = [this](int index) { makeCoverAt(index); };
    photosEditor_ = new WallPhotosEditor(QString(), photoDrafts_, actions, kWallPhotosLimit, body);
    photosEditor_->setObjectName(QStringLiteral("editWallPhotos"));
    column_->addWidget(photosEditor_);

    // 2. Name, 3. location text.
    nameField_ = new FormTextField({.leadingIcon = editWallGlyph(Glyph::terrain), .objectName = QStringLiteral("editWallName")}, body);
    nameField_->setText(wall_.name);
    column_->addWidget(nameField_);
    locationField_ = new FormTextField(
        {.leadingIcon = editWallGlyph(Glyph::locationOn), .objectName = QStringLiteral("editWallLocation")}, body);
    locationField_->setText(wall_.location.value_or(QString()));
    column_->addWidget(locationField_);

    // 4. Map position: not required; every pick replaces the position.
    LocationFormField::Options position;
    position.required = false;
    if (lat_ && lng_) position.initialValue = LatLng{*lat_, *lng_};
    position.onChanged = [this](LatLng point) {
        lat_ = point.latitude;
        lng_ = point.longitude;
    };
    positionField_ = new LocationFormField(position, body);
    positionField_->setObjectName(QStringLiteral("editWallPosition"));
    column_->addWidget(positionField_);

    // 5. Country.
    countryField_ = new FormTextField(
        {.leadingIcon = editWallGlyph(Glyph::language), .objectName = QStringLiteral("editWallCountry")}, body);
    countryField_->setText(wall_.country);
    column_->addWidget(countryField_);

    // 6. The place field, for indoor walls and place managers (decided once, when the form is first
    // under its session).
    placeSection_ = new EditWallPlaceField(wall_.linkedPlaceId().value_or(QString()),
                                           [this] { runUnawaited(autoFindGooglePlace()); }, body);
    placeSection_->hide();
    column_->addWidget(placeSection_);

    // 7. Rock and sectors (areas).
    rockField_ = new FormTextField({.objectName = QStringLiteral("editWallRock")}, body);
    rockField_->setText(wall_.rock.value_or(QString()));
    // The rock field exists for walls too, merely hidden, so formValues() and restore() can use it
    // without a check. The sectors editor differs: it is created for areas alone and needs a null
    // check wherever it is used.
    rockField_->setVisible(outdoor_);
    column_->addWidget(rockField_);
    if (outdoor_) {
        // The editor reports its whole list on a change and sectors_ takes it over, so
        // formValues() can read the member instead of asking the editor.
        sectorsEditor_ = new SectorsEditor(
            sectors_, [this](std::vector<WallSector> next) { sectors_ = std::move(next); }, wall_, body);
        sectorsEditor_->setObjectName(QStringLiteral("editWallSectors"));
        column_->addWidget(sectorsEditor_);
    }

    // 8. Description.
    descriptionField_ = new FormTextField({.lines = 3, .objectName = QStringLiteral("editWallDescription")}, body);
    descriptionField_->setText(wall_.description.value_or(QString()));
    column_->addWidget(descriptionField_);

    // 9. Opening hours (walls); kept for areas too so that nothing typed is lost.
    openingHours_ = new OpeningHoursSection(wall_.openingHours, body);
    openingHours_->setObjectName(QStringLiteral("editWallOpeningHours"));
    openingHours_->setVisible(!outdoor_);
    addSectionGap();
    column_->addWidget(openingHours_);

    // 10. The map.
    auto* mapHeading = wallFormHeading(body);
    mapHeading->setObjectName(QStringLiteral("editWallMapHeading"));
    addSectionGap();
    column_->addWidget(mapHeading);
    mapSection_ = new SituationMapSection(wall_.mapImageUrl, outdoor_, body);
    column_->addWidget(mapSection_);

    // 11. The spray-wall report (walls).
    SpraywallReportButton* report = nullptr;
    // Both pointers stay null for areas; the localization callback captures them and tests them
    // before setting a text.
    StyledText* reportHelp = nullptr;
    if (!outdoor_) {
        addSectionGap();
        report = new SpraywallReportButton(body);
        report->setOnTap([this] { runUnawaited(reportSpraywallChanged()); });
        column_->addWidget(report);
        reportHelp = wallFormHint(body);
        reportHelp->setObjectName(QStringLiteral("editWallReportHelp"));
        column_->addWidget(reportHelp);
    }

    // 12. Save.
    addSectionGap();
    saveButton_ = new GradientButton(QString(), [this] { runUnawaited(saveFromButton()); }, {.icon = glyphIcon(Glyph::check)}, body);
    saveButton_->setObjectName(QStringLiteral("editWallSave"));
    // Takes up the spare height, so that the save button sits at the bottom when the form is
    // shorter than its page.
    column_->addStretch(1);
    column_->addWidget(saveButton_);

    watchL10n(this, [this, title, mapHeading, report, reportHelp](const l10n::AppLocalizations& l) {
        title->setText(outdoor_ ? l.areaEdit() : l.wallEdit());
        photosEditor_->setTitle(outdoor_ ? l.areaPhoto() : l.wallPhotosTitle());
        nameField_->setLabel(outdoor_ ? l.areaName() : l.wallName());
        nameField_->setHint(outdoor_ ? l.areaNameHint() : l.wallNameHint());
        locationField_->setLabel(l.wallLocation());
        locationField_->setHint(l.wallLocationHint());
        countryField_->setLabel(l.wallCountry());
        countryField_->setHint(l.example_country());
        rockField_->setLabel(l.outdoorRock());
        rockField_->setHint(l.outdoorRockHint());
        descriptionField_->setLabel(l.wallDescription());
        descriptionField_->setHint(outdoor_ ? l.areaDescriptionHint() : l.wallDescriptionHint());
        mapHeading->setText(l.wallMap());
        if (report) report->setText(l.editWallReportChanged());
        if (reportHelp) reportHelp->setText(l.editWallReportHelp());
        // The save label depends on the language as well, and refreshing it here also keeps the
        // busy state if the language changes during a save.
        refreshSaveButton();
    });

    // Map managers follow role changes.
    const auto followMapManager = [this](const auto&) {
        // The first call fixes whether the place field is shown, and later role changes leave it
        // alone, so it does not appear or vanish while someone is typing. The map's manager flag
        // below is worked out again on each call.
        if (!placeDecided_) {
            placeDecided_ = true;
            placeShown_ = !outdoor_ && mayManagePlace();
            placeSection_->setVisible(placeShown_);
        }
        const std::optional<QString> uid = currentUid();
        // Admin mode, the admin role or having created the wall is enough. An empty user id is
        // ruled out first, as it would otherwise match a wall whose creatorId is empty.
        const bool manager = providers::read(this, adminModeEffectiveProvider) || providers::read(this, isAdminProvider) ||
                             (uid && !uid->isEmpty() && *uid == wall_.creatorId);
        mapSection_->setManager(manager);
    };
    providers::watch(this, adminModeEffectiveProvider, followMapManager);
    providers::watch(this, isAdminProvider, followMapManager);
    providers::watch(this, currentUserProvider, followMapManager);
    providers::watch(this, currentUserProvider, [this](const std::optional<AppUser>& user) {
        // Waits for a user with an id because kept edits are stored per user and wall; repeated
        // notifications are harmless, since the lookup stops once it has a store.
        if (user && !user->uid.isEmpty()) openWithGivenBack(user->uid);
    });

    refreshPlaceControls();
}

void EditWallScreen::openWithGivenBack(const QString& uid)
{
    // One lookup per page: without this, a later update of the user would load the kept edit again
    // and overwrite what has been typed since.
    if (givenBack_) return;
    try {
        givenBack_ = providers::read(this, preferences::preferencesProvider);
    } catch (...) {
        return;  // no preferences store: nothing given back
    }
    if (!givenBack_) return;
    // Set before loading, and even when no edit is found, because the destructor discards under
    // this owner whenever givenBack_ is set.
    givenBackOwner_ = uid;
    if (const std::optional<KeptWallEdit> edit = wallEditDrafts::load(*givenBack_, uid, wall_.id)) restore(*edit);
}

// The edit on the wall as it is now: what others added since stays.
void EditWallScreen::restore(const KeptWallEdit& edit)
{
    nameField_->setText(edit.form.name);
    locationField_->setText(edit.form.location);
    countryField_->setText(edit.form.country);
    descriptionField_->setText(edit.form.description);
    rockField_->setText(edit.form.rock);
    // Goes through all day keys rather than the kept entries: a day missing from the map yields an
    // empty string, which clears a text the wall itself had filled in.
    for (const QString& day : openingHoursDayKeys()) openingHours_->setText(day, edit.form.openingHours.value(day));
    // Without a complete kept position, the one the wall was opened with stays in place.
    if (edit.form.lat && edit.form.lng) {
        lat_ = edit.form.lat;
        lng_ = edit.form.lng;
        positionField_->setValue(LatLng{*lat_, *lng_});
    }
    // Sectors added by others since the edit was kept are appended, while removals made in the
    // edit hold. If it opened with A and B, kept only A, and the wall now has A, B and C, the
    // result is A and C: B was known and removed, C is new.
    sectors_ = sectorsKeepingLaterAdds(edit.form.sectors, edit.openedSectors, wall_.sectors);
    if (sectorsEditor_) sectorsEditor_->setSectors(sectors_);
    placeSection_->setText(edit.placeText);
    photoDrafts_ = givenBackPhotos(edit, wall_);
    refreshPhotos();
    mapSection_->restore(edit.mapFile, edit.mapRemoved);
}

std::optional<QString> EditWallScreen::currentUid() const
{
    const std::optional<AppUser> user = providers::read(this, currentUserProvider);
    if (!user) return std::nullopt;
    return user->uid;
}

// The creator may manage the place without admin access. The empty id is excluded so that a wall
// with no creator recorded does not match a user without an id.
bool EditWallScreen::mayManagePlace() const
{
    const std::optional<QString> uid = currentUid();
    if (uid && !uid->isEmpty() && *uid == wall_.creatorId) return true;
    return providers::read(this, adminAccessAllowedProvider);
}

bool EditWallScreen::stillShown() const
{
    return isMounted(this);
}

void EditWallScreen::refreshPhotos()
{
    photosEditor_->setPhotos(photoDrafts_);
}

void EditWallScreen::refreshPlaceControls()
{
    placeSection_->setFinding(findingPlace_);
}

void EditWallScreen::refreshSaveButton()
{
    const auto l = l10nOf(this);
    saveButton_->setLabel(outdoor_ ? l->areaSave() : l->wallSave());
    std::function<void()> action;
    // While a save runs the button gets an empty action, so a tap starts nothing; save() checks
    // saving_ itself as well, for callers that do not come through the button.
    if (!saving_) action = [this] { runUnawaited(saveFromButton()); };
    saveButton_->setAction(std::move(action));
    saveButton_->setBusy(saving_);
}

QCoro::Task<> EditWallScreen::pickWallPhotos()
{
    // The free room caps how many files the picker may return, and a full list does not open it at
    // all. The limit is passed again when appending, because the drafts can change while the
    // picker is open.
    const int room = wallPhotoRoom(photoDrafts_, kWallPhotosLimit);
    if (room <= 0) co_return;
    const QStringList files = co_await whileAlive(this, pickWallPhotoFiles(this, room));
    if (files.isEmpty() || !stillShown()) co_return;
    if (appendPickedWallPhotos(photoDrafts_, files, kWallPhotosLimit)) refreshPhotos();
}

void EditWallScreen::removePhotoAt(int index)
{
    // The helper answers whether it changed the list, so an index it rejects causes no refresh.
    if (removeWallPhotoAt(photoDrafts_, index)) refreshPhotos();
}

void EditWallScreen::makeCoverAt(int index)
{
    if (makeWallPhotoCoverAt(photoDrafts_, index)) refreshPhotos();
}

std::optional<QString> EditWallScreen::mapFile() const
{
    return mapSection_->mapFile();
}

bool EditWallScreen::mapRemoved() const
{
    return mapSection_->mapRemoved();
}

bool EditWallScreen::isMapManager() const
{
    return mapSection_->isManager();
}

QCoro::Task<> EditWallScreen::pickMapImage()
{
    return mapSection_->pick();
}

void EditWallScreen::removeMap()
{
    mapSection_->remove();
}

void EditWallScreen::clearMap()
{
    mapSection_->clear();
}

QCoro::Task<> EditWallScreen::autoFindGooglePlace()
{
    if (findingPlace_) co_return;
    // The coroutine can outlive the page, so after a wait members are reached through this pointer
    // once it has been checked. Texts, language and field values are copied beforehand for the
    // same reason.
    const QPointer<EditWallScreen> self(this);
    const auto texts = l10nOf(this);
    const QString language = localeOf(this).languageCode();
    findingPlace_ = true;
    refreshPlaceControls();
    const QString name = nameField_->text().trimmed();
    const QString locationText = locationField_->text().trimmed();
    const std::optional<QString> location = locationText.isEmpty() ? std::nullopt : std::optional<QString>(locationText);
    const std::optional<double> lat = lat_;
    const std::optional<double> lng = lng_;
    std::exception_ptr failure;
    try {
        const std::shared_ptr<GooglePlacesService> places = providers::read(this, googlePlacesServiceProvider);
        auto searching = places->searchPlaces(name, location, lat, lng, language);
        const std::vector<GooglePlaceCandidate> found = co_await searching;
        if (!self || !self->stillShown()) co_return;
        // Cleared before the choice sheet opens, because the search itself is over and the control
        // should not look busy while the user decides.
        self->findingPlace_ = false;
        self->refreshPlaceControls();
        if (found.empty()) {
            router::showNote(vrexNote(texts->googlePlaceNotFound(), {.error = true}));
            co_return;
        }
        auto choosing = choosePlaceMatch(found);
        const std::optional<GooglePlaceCandidate> chosen = co_await choosing;
        // Closing the sheet without a choice leaves the place field as it was.
        if (!chosen || !self || !self->stillShown()) co_return;
        self->placeSection_->setText(chosen->id);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !self->stillShown()) co_return;
    self->findingPlace_ = false;
    self->refreshPlaceControls();
    QString text;
    try {
        // Rethrown to sort the failure by type: status 429 tells the user there were too many
        // requests, another Places error gives the general search message, and anything else goes
        // through userErrorText.
        std::rethrow_exception(failure);
    } catch (const GooglePlacesException& places) {
        text = places.statusCode() == 429 ? texts->errorTooManyRequests() : texts->googlePlaceSearchFailed();
    } catch (...) {
        text = userErrorText(self, failure);
    }
    router::showNote(vrexNote(text, {.error = true}));
}

QCoro::Task<> EditWallScreen::reportSpraywallChanged()
{
    const std::optional<AppUser> user = providers::read(this, currentUserProvider);
    // Stays empty when nobody is signed in; the address builder then puts its own placeholder name
    // in the message.
    std::optional<QString> reporter;
    if (user) reporter = user->displayName;
    const QString address = spraywallReportAddress(AppConfig::contactEmail(), reporter, wall_.name);
    if (!openMailLink(address) && stillShown())
        router::showNote(vrexNote(l10nOf(this)->editWallMailFailed(), {.error = true}));
    co_return;
}

QLineEdit* EditWallScreen::placeField() const
{
    return placeSection_->edit();
}

std::optional<QString> EditWallScreen::placeError() const
{
    return placeSection_->error();
}

// Both checks run even if the first fails, so a missing name and a bad place are marked in one go.
// The place is checked only while its field is shown, as an error on a hidden field could not be
// seen or corrected. A valid name clears its earlier error.
bool EditWallScreen::validate()
{
    const auto l = l10nOf(this);
    bool valid = true;
    if (nameField_->text().trimmed().isEmpty()) {
        nameField_->setError(l->commonEnterName());
        valid = false;
    } else {
        nameField_->setError(std::nullopt);
    }
    if (placeShown_ && !placeSection_->validate()) valid = false;
    return valid;
}

// Values are returned as typed, without trimming. Hidden fields are read too, so an area keeps its
// opening hours and a wall its rock text.
EditWallForm EditWallScreen::formValues() const
{
    EditWallForm form;
    form.name = nameField_->text();
    form.description = descriptionField_->text();
    form.location = locationField_->text();
    form.country = countryField_->text();
    form.rock = rockField_->text();
    for (const QString& day : openingHoursDayKeys()) form.openingHours.insert(day, openingHours_->text(day));
    form.lat = lat_;
    form.lng = lng_;
    form.sectors = sectors_;
    return form;
}

bool EditWallScreen::photosDirty() const
{
    return editWallPhotosDirty(initialPhotoUrls_, photoDrafts_);
}

bool EditWallScreen::isDirty() const
{
    // During a save the form counts as unchanged, whatever the fields hold.
    if (saving_) return false;
    const EditWallDraft draft{.form = formValues(),
                              .placeText = placeSection_->text(),
                              .photos = photoDrafts_,
                              .mapPicked = mapSection_->mapFile().has_value(),
                              .mapRemoved = mapSection_->mapRemoved()};
    return editWallFormDirty(wall_, draft);
}

QCoro::Task<> EditWallScreen::saveFromButton()
{
    auto saving = save(true);
    co_await saving;
}

// Answers true once the upload queue has taken the edit, which is earlier than the wall being
// written. False means a check failed, the place could not be settled, no user was signed in, the
// hand-over failed, or the page went away before it.
QCoro::Task<bool> EditWallScreen::save(bool close)
{
    if (saving_) co_return false;
    if (!validate()) co_return false;
    const QPointer<EditWallScreen> self(this);
    const auto texts = l10nOf(this);
    const QString language = localeOf(this).languageCode();

    // The place: only a place manager's field counts.
    const QString placeText = mayManagePlace() ? placeSection_->text().trimmed() : QString();
    std::optional<QString> placeId;
    if (!placeText.isEmpty()) {
        // The text is first searched for a place id directly; the service is asked only when it
        // holds none.
        placeId = GooglePlacesService::extractPlaceId(placeText);
        if (!placeId) {
            std::optional<GooglePlaceCandidate> resolved;
            try {
                const std::shared_ptr<GooglePlacesService> places = providers::read(this, googlePlacesServiceProvider);
                auto resolving = places->resolveInput(placeText, language);
                resolved = co_await resolving;
            } catch (...) {
                // A failing lookup is treated like one without a result, so both end in the same
                // note about invalid input and the form stays open.
                resolved.reset();
            }
            if (!self || !self->stillShown()) co_return false;
            if (resolved) {
                placeId = resolved->id;
                // Puts the resolved id into the field before the draft is built below, so the kept
                // edit holds the id instead of the text that had to be looked up.
                self->placeSection_->setText(resolved->id);
            }
        }
        if (!placeId) {
            router::showNote(vrexNote(texts->googlePlaceInvalidInput(), {.error = true}));
            co_return false;
        }
    }

    const std::optional<QString> uid = currentUid();
    if (!uid || uid->isEmpty()) co_return false;
    // Set before the hand-over starts, and cleared after it whether it succeeded or threw,
    // provided the page is still shown.
    saving_ = true;
    refreshSaveButton();

    const EditWallDraft draft{.form = formValues(),
                              .placeText = placeSection_->text(),
                              .photos = photoDrafts_,
                              .mapPicked = mapSection_->mapFile().has_value(),
                              .mapRemoved = mapSection_->mapRemoved()};
    KeptWallEdit edit = keptWallEditOf(wall_, draft, placeId, mapSection_->mapFile());
    // Has to be read before the hand-over, which moves the edit away.
    const QString label = edit.form.name.trimmed();

    // Handed to the upload queue, which keeps it until the wall is written; the rest reaches the
    // session even if the page goes meanwhile.
    const std::weak_ptr<providers::ProviderContainer> session = providers::containerOf(this).weakHandle();
    bool kept = false;
    std::exception_ptr failure;
    try {
        const std::shared_ptr<providers::ProviderContainer> alive = session.lock();
        // Thrown inside the try so that an ended session takes the same path as any other failed
        // hand-over.
        if (!alive) throw std::logic_error("the session ended before the edit was handed over");
        auto handing = startKeptWallEdit(alive, *uid, std::move(edit), label);
        co_await handing;
        kept = true;
    } catch (...) {
        failure = std::current_exception();
    }
    // With the page gone there is nothing to refresh or close, but the caller still learns whether
    // the edit was taken over.
    if (!self || !self->stillShown()) co_return kept;
    self->saving_ = false;
    self->refreshSaveButton();
    if (!kept) {
        router::showNote(vrexNote(userErrorText(self, failure), {.error = true}));
        co_return false;
    }
    // The page closes with the result true; with close false it stays open and the save button is
    // usable again.
    if (close) router::Router::of(self).pop(true);
    co_return true;
}

QWidget* editWallScreen(const WallEntity& wall)
{
    // The caller receives what guardedWallForm returns, not the form itself, which is created here
    // without a parent.
    return guardedWallForm(new EditWallScreen(wall), QStringLiteral("editWallPage"));
}

}  // namespace vrex
