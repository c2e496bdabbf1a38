#pragma once

// The page on which a signed-in user creates an indoor wall or, where outdoor content is allowed,
// an outdoor area: kind, photos, name, location text, map position, country, rock and sectors
// (areas), description, situation map, opening hours (walls) and the create button. Checks the
// weekly limit, hands everything to the wall repository and closes. createWallScreen() wraps it in
// the unsaved-changes guard. The save is handed to the upload queue as a kept job (KeptWallCreate.h);
// input given back by a save that did not finish fills the page when it opens.
#include "core/walls/WallEntity.h"
#include "core/walls/photos/WallPhotoDraft.h"
#include "features/walls/domain/NewWallRecord.h"
#include "features/walls/presentation/form/WallFormPage.h"

#include <QPointer>
#include <memory>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace vrex::preferences {
class PreferencesStore;
}

namespace vrex {

class FormTextField;
class GradientButton;
class KeyTapDetector;
class LocationFormField;
class MapPickerCard;
class OpeningHoursSection;
class SectorsEditor;
class StyledText;
class WallPhotosEditor;

// The page's frame and spacing are wallFormMetrics (WallFormPage.h); these are the kind selector's.
namespace createWallMetrics {
inline constexpr int kindHeight = 48;
inline constexpr double kindRadius = 14;
inline constexpr int kindInset = 4;
inline constexpr int kindIconSize = 18;
inline constexpr int kindIconGap = 8;
inline constexpr int kindTextPadding = 8;
inline constexpr double kindTextSize = 14;
inline constexpr int kindTextWeight = 700;
inline constexpr double kindTrackOpacity = 0.06;
}  // namespace createWallMetrics

class CreateWallScreen : public WallFormPage {
    Q_OBJECT
public:
    explicit CreateWallScreen(QWidget* parent = nullptr);
    ~CreateWallScreen() override;

    // The form as it stands.
    NewWallForm form() const;
    // Fills the form with input given back (a save that did not finish).
    void restore(const NewWallForm& input);
    bool isOutdoor() const { return outdoor_; }
    bool isSaving() const { return saving_; }
    const std::vector<WallPhotoDraft>& photos() const { return photos_; }
    const std::vector<WallSector>& sectors() const { return sectors_; }
    const std::optional<QString>& mapImage() const { return mapImage_; }
    bool isDirty() const override;

    // The actions of the form (its controls run them; tests call them too).
    void setOutdoor(bool outdoor);
    QCoro::Task<> pickWallPhotos();
    void removePhotoAt(int index);
    void makeCoverAt(int index);
    QCoro::Task<> showImagePicker();
    void clearMapImage();
    void setSectors(std::vector<WallSector> sectors);
    // Validates and creates; true once created. `close`: pop the page on success (the leave guard
    // closes it itself).
    QCoro::Task<bool> save(bool close = true) override;

    QWidget* kindSelector() const { return kindSelector_; }
    KeyTapDetector* kindSegment(bool outdoor) const { return outdoor ? areaSegment_ : wallSegment_; }
    WallPhotosEditor* photosEditor() const { return photosEditor_; }
    FormTextField* nameField() const { return nameField_; }
    FormTextField* locationField() const { return locationField_; }
    LocationFormField* positionField() const { return positionField_; }
    FormTextField* countryField() const { return countryField_; }
    FormTextField* rockField() const { return rockField_; }
    SectorsEditor* sectorsEditor() const { return sectorsEditor_; }
    FormTextField* descriptionField() const { return descriptionField_; }
    MapPickerCard* mapPicker() const { return mapPicker_; }
    OpeningHoursSection* openingHours() const { return openingHours_; }
    GradientButton* createButton() const { return createButton_; }

private:
    void applyKind();
    void refreshCreateButton();
    bool validate();
    bool stillShown() const;
    static QCoro::Task<bool> saveIn(QPointer<CreateWallScreen> self, bool close);
    void openWithDraft(const QString& uid);

    bool outdoor_ = false;
    bool outdoorAllowed_ = false;
    bool saving_ = false;
    std::vector<WallPhotoDraft> photos_;
    std::vector<WallSector> sectors_;
    std::optional<QString> mapImage_;
    // The user's draft: the page opens with it and it goes with the page.
    std::shared_ptr<preferences::PreferencesStore> drafts_;
    QString draftOwner_;

    QVBoxLayout* column_ = nullptr;
    StyledText* title_ = nullptr;
    QWidget* kindSelector_ = nullptr;
    KeyTapDetector* wallSegment_ = nullptr;
    KeyTapDetector* areaSegment_ = nullptr;
    WallPhotosEditor* photosEditor_ = nullptr;
    FormTextField* nameField_ = nullptr;
    FormTextField* locationField_ = nullptr;
    LocationFormField* positionField_ = nullptr;
    FormTextField* countryField_ = nullptr;
    QWidget* outdoorSection_ = nullptr;
    FormTextField* rockField_ = nullptr;
    SectorsEditor* sectorsEditor_ = nullptr;
    FormTextField* descriptionField_ = nullptr;
    MapPickerCard* mapPicker_ = nullptr;
    OpeningHoursSection* openingHours_ = nullptr;
    GradientButton* createButton_ = nullptr;
};

// The page of /walls/create: the form inside its unsaved-changes guard.
QWidget* createWallScreen();

}  // namespace vrex
