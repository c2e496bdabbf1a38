#pragma once

// The page on which a signed-in user changes an existing indoor wall or outdoor area: photos and
// cover, name, location text and map position, country, the linked Google place (indoor walls, for
// its creator and administrators), rock and sectors (areas), description, opening hours (walls),
// the situation map (replaced or removed only by its author and administrators), the report that a
// spray wall was replaced, and the save. Wrapped by editWallScreen() in the unsaved-changes guard.
#include "core/walls/WallEntity.h"
#include "core/walls/photos/WallPhotoDraft.h"
#include "features/walls/presentation/form/WallFormPage.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QLineEdit;
class QVBoxLayout;

namespace vrex {

class GradientButton;
class HitArea;
class LocationFormField;
class OpeningHoursSection;
class ProgressRing;
class SectorsEditor;
class StyledText;
class WallFormField;
class WallPhotosEditor;
class InputFieldBox;
class ActionButton;

// The page's frame and spacing are wallFormMetrics (WallFormPage.h); these are its own controls'.
namespace editWallMetrics {
inline constexpr double fieldIconSize = 20;
inline constexpr int fieldHeight = 48;
inline constexpr int searchButtonSize = 36;
inline constexpr int searchSpinnerSize = 18;
inline constexpr int fieldPaddingH = 12;
inline constexpr double errorSize = 12.5;
inline constexpr double pickedMapRatio = 1.6;
inline constexpr int mapButtonGap = 10;
inline constexpr int reportIconSize = 20;
inline constexpr int reportHeight = 48;
inline constexpr double reportRadius = 14;
inline constexpr double reportTextSize = 14;
inline constexpr int mapPickMaxSide = 2400;
inline constexpr int mapPickQuality = 82;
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
    std::optional<QString> mapFile() const { return mapFile_; }
    bool mapRemoved() const { return mapRemoved_; }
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
    // Validates, settles the place, uploads and writes; true once saved. `close`: pop the page on
    // success (the leave guard closes it itself).
    QCoro::Task<bool> save(bool close = true) override;
    QCoro::Task<> saveFromButton();

    // The signed-in user created the wall or may use the administrator tools (read now).
    bool mayManagePlace() const;
    // The signed-in user may replace or remove a stored situation map (followed as roles change).
    bool isMapManager() const { return mapManager_; }
    bool isDirty() const override;
    bool photosDirty() const;

    WallFormField* nameField() const { return nameField_; }
    WallFormField* locationField() const { return locationField_; }
    WallFormField* countryField() const { return countryField_; }
    WallFormField* descriptionField() const { return descriptionField_; }
    WallFormField* rockField() const { return rockField_; }
    QLineEdit* placeField() const { return placeEdit_; }
    std::optional<QString> placeError() const;
    OpeningHoursSection* openingHours() const { return openingHours_; }
    LocationFormField* positionField() const { return positionField_; }
    QWidget* mapSection() const { return mapSection_; }
    GradientButton* saveButton() const { return saveButton_; }

private:
    void buildScreen();
    void rebuildMapSection();
    void refreshPhotos();
    void refreshPlaceControls();
    void refreshSaveButton();
    bool validate();
    bool stillShown() const;
    std::optional<QString> currentUid() const;

    WallEntity wall_;
    bool outdoor_ = false;
    QStringList initialPhotoUrls_;
    std::vector<WallPhotoDraft> photoDrafts_;
    std::vector<WallSector> sectors_;
    std::optional<double> lat_;
    std::optional<double> lng_;
    std::optional<QString> mapFile_;
    bool mapRemoved_ = false;
    bool saving_ = false;
    bool findingPlace_ = false;
    bool mapManager_ = false;
    bool placeShown_ = false;
    bool placeDecided_ = false;

    QVBoxLayout* column_ = nullptr;
    WallPhotosEditor* photosEditor_ = nullptr;
    WallFormField* nameField_ = nullptr;
    WallFormField* locationField_ = nullptr;
    WallFormField* countryField_ = nullptr;
    WallFormField* descriptionField_ = nullptr;
    WallFormField* rockField_ = nullptr;
    LocationFormField* positionField_ = nullptr;
    QWidget* placeSection_ = nullptr;
    StyledText* placeLabel_ = nullptr;
    InputFieldBox* placeBox_ = nullptr;
    QLineEdit* placeEdit_ = nullptr;
    HitArea* placeSearch_ = nullptr;
    ProgressRing* placeSpinner_ = nullptr;
    StyledText* placeErrorText_ = nullptr;
    ActionButton* placeFindButton_ = nullptr;
    SectorsEditor* sectorsEditor_ = nullptr;
    OpeningHoursSection* openingHours_ = nullptr;
    QWidget* mapSection_ = nullptr;
    GradientButton* saveButton_ = nullptr;
};

// The page of /walls/:wallId/edit: the form inside its unsaved-changes guard.
QWidget* editWallScreen(const WallEntity& wall);

}  // namespace vrex
