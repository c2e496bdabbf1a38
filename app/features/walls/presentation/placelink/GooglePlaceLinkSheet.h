#pragma once

// The sheet that links an indoor wall to its Google place (so the wall can show Google Maps photos
// while its own are scarce) or switches Google photos off for it. The user pastes a Google Maps
// link, a place id or a name, or lets the sheet search by the wall's name and place and picks one
// of the places found; saving resolves the text to a place id and writes it to the wall.
#include "core/places/GooglePlacesService.h"
#include "core/walls/WallEntity.h"
#include "core/widgets/BottomSheetFrame.h"
#include "core/widgets/KeyTapDetector.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>
#include <vector>

class QLineEdit;
class QVBoxLayout;

namespace vrex {

class FittedScrollArea;
class PlainScrollArea;
class ProgressRing;
class StyledText;
class VrexSoftButton;

namespace placeLinkSheetMetrics {
inline constexpr int maxWidth = 640;
inline constexpr double maxHeightShare = 0.88;
inline constexpr int headerIconBox = 44;
inline constexpr int headerIconSize = 24;
inline constexpr double headerIconRadius = 12;
inline constexpr int headerGap = 12;
inline constexpr double titleSize = 18;
inline constexpr int titleWeight = 800;
inline constexpr double subtitleSize = 12;
inline constexpr int sectionGap = 18;
inline constexpr double labelSize = 13;
inline constexpr int labelGap = 8;
inline constexpr int fieldHeight = 52;
inline constexpr int fieldButtonSize = 36;
inline constexpr int fieldButtonIcon = 20;
inline constexpr int searchGap = 12;
inline constexpr int searchHeight = 46;
inline constexpr double searchRadius = 12;
inline constexpr int searchIconSize = 18;
inline constexpr int searchSpinnerSize = 16;
inline constexpr double errorSize = 12.5;
inline constexpr int errorWeight = 600;
inline constexpr int errorGap = 10;
inline constexpr double candidatesTitleSize = 13;
inline constexpr int candidatesListMaxHeight = 220;
inline constexpr int candidateGap = 8;
inline constexpr int candidateHeight = 58;
inline constexpr double candidateRadius = 12;
inline constexpr double candidateBorder = 1;
inline constexpr double candidateSelectedBorder = 1.5;
inline constexpr int candidateIconSize = 20;
inline constexpr double candidateNameSize = 13.5;
inline constexpr double candidateAddressSize = 12;
inline constexpr int saveHeight = 56;
inline constexpr double saveRadius = 16;
inline constexpr double saveTextSize = 16;
inline constexpr int saveSpinnerSize = 20;
inline constexpr int removeHeight = 48;
inline constexpr int removeGap = 10;
}  // namespace placeLinkSheetMetrics

// One place found: icon, name and address; the selected one in the accent with a check.
class PlaceCandidateRow : public KeyTapDetector {
public:
    PlaceCandidateRow(GooglePlaceCandidate candidate, std::function<void(const QString&)> onChoose,
                      QWidget* parent = nullptr);
    const GooglePlaceCandidate& candidate() const { return candidate_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GooglePlaceCandidate candidate_;
    bool selected_ = false;
};

// The outlined "find automatically" button, with a spinner while the search runs.
class PlaceSearchButton : public KeyTapDetector {
public:
    explicit PlaceSearchButton(QWidget* parent = nullptr);
    void setTexts(const QString& idle, const QString& searching);
    void setState(std::function<void()> action, bool searching);
    bool searching() const { return searching_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString idle_;
    QString busyText_;
    bool searching_ = false;
    ProgressRing* spinner_;
};

// The full-width save button; while saving it shows a spinner beside "Saving...".
class PlaceSaveButton : public KeyTapDetector {
public:
    explicit PlaceSaveButton(QWidget* parent = nullptr);
    void setTexts(const QString& label, const QString& saving);
    void setState(std::function<void()> action, bool saving);
    bool saving() const { return saving_; }
    QString shownText() const { return saving_ ? savingText_ : label_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString label_;
    QString savingText_;
    bool saving_ = false;
    ProgressRing* spinner_;
};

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
    QString languageCode() const;
    std::shared_ptr<GooglePlacesService> service() const;
    void setError(std::optional<QString> error);
    void rebuildCandidates();
    void refresh();
    QString errorTextOf(std::exception_ptr error) const;

    WallEntity wall_;
    bool searching_ = false;
    bool saving_ = false;
    bool removable_ = false;
    std::optional<QString> error_;
    std::vector<GooglePlaceCandidate> candidates_;

    StyledText* title_ = nullptr;
    StyledText* subtitle_ = nullptr;
    StyledText* label_ = nullptr;
    QLineEdit* field_ = nullptr;
    KeyTapDetector* pasteButton_ = nullptr;
    KeyTapDetector* clearButton_ = nullptr;
    PlaceSearchButton* searchButton_ = nullptr;
    QWidget* errorBox_ = nullptr;
    StyledText* errorLabel_ = nullptr;
    QWidget* titleBox_ = nullptr;
    StyledText* candidatesTitle_ = nullptr;
    PlainScrollArea* candidatesScroll_ = nullptr;
    QWidget* candidatesBox_ = nullptr;
    QVBoxLayout* candidatesLayout_ = nullptr;
    std::vector<PlaceCandidateRow*> rows_;
    PlaceSaveButton* saveButton_ = nullptr;
    VrexSoftButton* removeButton_ = nullptr;
};

// Shows the sheet for the wall as a modal bottom sheet; completes when it closes.
QCoro::Task<> showGooglePlaceLinkSheet(QWidget* context, const WallEntity& wall);

}  // namespace vrex
