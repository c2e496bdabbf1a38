#pragma once

#include "core/widgets/KeyTapDetector.h"

#include <QMargins>
#include <QWidget>

namespace vrex {

class StyledText;

namespace editProfileButtonMetrics {
inline const QMargins padding(16, 9, 16, 9);
inline constexpr double darkFill = 0.22;
inline constexpr double lightFill = 0.10;
inline constexpr int iconSize = 16;
inline constexpr int gap = 6;
inline constexpr double labelSize = 13;
inline constexpr int labelWeight = 700;
}  // namespace editProfileButtonMetrics

// The pill that opens the edit profile page ("/profile/edit"), centred in its row: brand blue
// behind a pencil and "Edit profile" in the accent. Click, Enter or Space.
class EditProfileButton : public QWidget {
    Q_OBJECT
public:
    explicit EditProfileButton(QWidget* parent = nullptr);

    KeyTapDetector* pill() const { return pill_; }

private:
    KeyTapDetector* pill_;
    StyledText* label_;
};

}  // namespace vrex
