#pragma once

// The sheet that links an indoor wall to its Google place (so the wall can show Google Maps photos
// while its own are scarce) or switches Google photos off for it. The user pastes a Google Maps
// link, a place id or a name, or lets the sheet search by the wall's name and place and picks one
// of the places found; saving resolves the text to a place id and stores it through the wall
// repository (PlaceLinkSave). Its controls are in PlaceLinkControls.h.
#include "core/places/GooglePlacesService.h"
#include "core/walls/WallEntity.h"
#include "core/widgets/BottomSheetFrame.h"
#include "features/walls/presentation/placelink/PlaceLinkControls.h"
#include "features/walls/presentation/placelink/PlaceLinkMetrics.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>
#include <vector>

namespace vrex {

class StyledText;
class VrexSoftButton;

class GooglePlaceLinkSheet : public BottomSheetFrame {
public:
    // How long a save waits for the database to confirm the write.
    static constexpr std::chrono::seconds writeWait{12};

    explicit GooglePlaceLinkSheet(WallEntity wall, QWidget* parent = nullptr);

    const WallEntity& wall() const { return wall_; }
    QString fieldText() const;
    void setFieldText(const QString& text);
    std::optional<QString> errorText() const { return error_; }
    const std::vector<GooglePlaceCandidate>& candidates() const { return candidates_; }
    bool isSearching() const { return searching_; }
    bool isSaving() const { return saving_; }

    QCoro::Task<> search();
    QCoro::Task<> paste();
    QCoro::Task<> save();
    QCoro::Task<> remove();
    void chooseCandidate(const QString& id);

private:
    bool stillOpen() const;
    void setError(std::optional<QString> error);
    void refresh();
    QString errorTextOf(std::exception_ptr error) const;

    WallEntity wall_;
    bool searching_ = false;
    bool saving_ = false;
    std::optional<QString> error_;
    std::vector<GooglePlaceCandidate> candidates_;

    StyledText* label_ = nullptr;
    PlaceLinkField* field_ = nullptr;
    PlaceSearchButton* searchButton_ = nullptr;
    PlaceLinkErrorLine* errorLine_ = nullptr;
    PlaceCandidateList* candidateList_ = nullptr;
    PlaceSaveButton* saveButton_ = nullptr;
    VrexSoftButton* removeButton_ = nullptr;
};

// Shows the sheet for the wall as a modal bottom sheet; completes when it closes.
QCoro::Task<> showGooglePlaceLinkSheet(QWidget* context, const WallEntity& wall);

}  // namespace vrex
