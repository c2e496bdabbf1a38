#pragma once

// The page on which a signed-in user changes an existing indoor wall or outdoor area: photos and
// cover, name, location text and map position, country, the linked Google place (indoor walls, for
// its creator and administrators), rock and sectors (areas), description, opening hours (walls),
// the situation map (replaced or removed only by its author and administrators), the report that a
// spray wall was replaced, and the save, a kept job of the upload queue. A save that could not
// finish and was closed gives its edit back: the page opens with it. Wrapped by editWallScreen() in
// the unsaved-changes guard.
#include "core/walls/WallEntity.h"
#include "core/walls/photos/WallPhotoDraft.h"
#include "features/walls/domain/EditedWallRecord.h"
#include "features/walls/domain/KeptWallEdit.h"
#include "features/walls/presentation/form/SituationMapSection.h"
#include "features/walls/presentation/form/WallFormPage.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

class QLineEdit;
class QVBoxLayout;

namespace vrex::preferences {
class PreferencesStore;
}

namespace vrex {

class EditWallPlaceField;
class FormTextField;
class GradientButton;
class LocationFormField;
class OpeningHoursSection;
class SectorsEditor;

class StyledText;
class WallPhotosEditor;

// The page's frame and spacing are wallFormMetrics (WallFormPage.h); these are its own controls'.
namespace editWallMetrics {
inline constexpr int reportIconSize = 20;
inline constexpr int reportHeight = 48;
inline constexpr double reportRadius = 14;
inline constexpr double reportTextSize = 14;
}  // namespace editWallMetrics

class EditWallScreen : public WallFormPage {
    Q_OBJECT
public:
    explicit EditWallScreen(WallEntity wall, QWidget* parent = nullptr);
    ~EditWallScreen() override;

    const WallEntity& wall() const { return wall_; }
    bool isOutdoor() const { return outdoor_; }

    // The form's state.
    const std::vector<WallPhotoDraft>& photoDrafts() const { return photoDrafts_; }
    const QStringList& initialPhotoUrls() const { return initialPhotoUrls_; }
    const std::vector<WallSector>& sectors() const { return sectors_; }
    std::optional<QString> mapFile() const;
    bool mapRemoved() const;
    bool isSaving() const { return saving_; }
    bool isFindingPlace() const { return findingPlace_; }

    // The actions of the form (the controls run them; tests call them too).
    QCoro::Task<> pickWallPhotos();
    void removePhotoAt(int index);
    void makeCoverAt(int index);
    QCoro::Task<> pickMapImage();
    // The remove button's action: forgets a picked map, or marks the stored one removed.
    void removeMap();
    void clearMap();
    QCoro::Task<> autoFindGooglePlace();
    QCoro::Task<> reportSpraywallChanged();
    // Validates, settles the place and hands the edit to the upload queue, which uploads and writes
    // it; true once the edit is kept there. `close`: pop the page on success (the leave guard closes
    // it itself).
    QCoro::Task<bool> save(bool close = true) override;
    QCoro::Task<> saveFromButton();

    // The signed-in user created the wall or may use the administrator tools (read now).
    bool mayManagePlace() const;
    // The signed-in user may replace or remove a stored situation map (followed as roles change).
    bool isMapManager() const;
    bool isDirty() const override;
    bool photosDirty() const;

    FormTextField* nameField() const { return nameField_; }
    FormTextField* locationField() const { return locationField_; }
    FormTextField* countryField() const { return countryField_; }
    FormTextField* descriptionField() const { return descriptionField_; }
    FormTextField* rockField() const { return rockField_; }
    QLineEdit* placeField() const;
    std::optional<QString> placeError() const;
    OpeningHoursSection* openingHours() const { return openingHours_; }
    LocationFormField* positionField() const { return positionField_; }
    SituationMapSection* mapSection() const { return mapSection_; }
    GradientButton* saveButton() const { return saveButton_; }

private:
    void buildScreen();
    // Opens with the edit the user's last save of this wall gave back, if any (once).
    void openWithGivenBack(const QString& uid);
    void restore(const KeptWallEdit& edit);
    void refreshPhotos();
    void refreshPlaceControls();
    void refreshSaveButton();
    bool validate();
    // The form's values as typed.
    EditWallForm formValues() const;
    bool stillShown() const;
    std::optional<QString> currentUid() const;

    WallEntity wall_;
    bool outdoor_ = false;
    QStringList initialPhotoUrls_;
    std::vector<WallPhotoDraft> photoDrafts_;
    std::vector<WallSector> sectors_;
    std::optional<double> lat_;
    std::optional<double> lng_;
    bool saving_ = false;
    bool findingPlace_ = false;
    bool placeShown_ = false;
    bool placeDecided_ = false;
    // Where the given-back edit of the wall is kept, and for whom; none before the user is known.
    std::shared_ptr<preferences::PreferencesStore> givenBack_;
    QString givenBackOwner_;

    QVBoxLayout* column_ = nullptr;
    WallPhotosEditor* photosEditor_ = nullptr;
    FormTextField* nameField_ = nullptr;
    FormTextField* locationField_ = nullptr;
    FormTextField* countryField_ = nullptr;
    FormTextField* descriptionField_ = nullptr;
    FormTextField* rockField_ = nullptr;
    LocationFormField* positionField_ = nullptr;
    EditWallPlaceField* placeSection_ = nullptr;
    SectorsEditor* sectorsEditor_ = nullptr;
    OpeningHoursSection* openingHours_ = nullptr;
    SituationMapSection* mapSection_ = nullptr;
    GradientButton* saveButton_ = nullptr;
};

// The page of /walls/:wallId/edit: the form inside its unsaved-changes guard.
QWidget* editWallScreen(const WallEntity& wall);

}  // namespace vrex
