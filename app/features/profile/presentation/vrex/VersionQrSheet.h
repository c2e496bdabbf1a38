#pragma once

// The sheet behind the version row: "Get Vrex", "Scan the QR code or open the link directly.", a
// QR code (220 wide, round eyes and modules, white on the dark theme and the brand blue on the
// light one) of the macOS download page, and a full-width outlined "Close" button.
#include "core/widgets/BottomSheetFrame.h"

#include <qcoro/qcorotask.h>

namespace vrex {

class ActionButton;
class QrCodeView;
class StyledText;

namespace versionQrSheetMetrics {
inline constexpr int qrSize = 220;
inline constexpr int titleGap = 8;
inline constexpr int textGap = 20;
inline constexpr int qrGap = 24;
}  // namespace versionQrSheetMetrics

class VersionQrSheet : public BottomSheetFrame {
    Q_OBJECT
public:
    explicit VersionQrSheet(QWidget* parent = nullptr);

    StyledText* titleText() const { return title_; }
    StyledText* hintText() const { return hint_; }
    QrCodeView* qrView() const { return qr_; }
    ActionButton* closeButton() const { return close_; }

private:
    StyledText* title_ = nullptr;
    StyledText* hint_ = nullptr;
    QrCodeView* qr_ = nullptr;
    ActionButton* close_ = nullptr;
};

// Opens the sheet on the root navigator and completes when it closes.
QCoro::Task<> showVersionQrSheet(QWidget* context);

}  // namespace vrex
