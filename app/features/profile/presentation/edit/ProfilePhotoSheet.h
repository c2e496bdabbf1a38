#pragma once

// The bottom sheet of the edit-profile photo: "Change photo", and "Remove photo" in red only when
// the record has a photo. Closing it without a choice answers none.
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vrex {

class SheetEntryRow;

enum class ProfilePhotoChoice { change, remove };

namespace profilePhotoSheetMetrics {
inline constexpr int maxWidth = 640;
inline constexpr int paddingH = 12;
inline constexpr int paddingTop = 4;
inline constexpr int paddingBottom = 16;
}  // namespace profilePhotoSheetMetrics

class ProfilePhotoSheet : public QWidget {
    Q_OBJECT
public:
    explicit ProfilePhotoSheet(bool hasPhoto, QWidget* parent = nullptr);

    // Opens the sheet on the root navigator; the entry chosen, none when closed without one.
    static QCoro::Task<std::optional<ProfilePhotoChoice>> show(bool hasPhoto);

    SheetEntryRow* changeEntry() const { return change_; }
    // Only with a photo.
    SheetEntryRow* removeEntry() const { return remove_; }

private:
    SheetEntryRow* change_ = nullptr;
    SheetEntryRow* remove_ = nullptr;
};

}  // namespace vrex
