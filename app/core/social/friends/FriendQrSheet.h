#pragma once

#include "core/widgets/BottomSheetFrame.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vrex {

class ActionButton;
class HitArea;
class ProgressRing;
class QrCodeView;
class StyledText;

namespace friendQrSheetMetrics {
inline constexpr int handleTop = 14;
// The window has no bottom safe area on the desktop; kept as its own term for clarity.
inline constexpr int bottomSafeInset = 0;
inline constexpr double borderWidth = 1;
inline constexpr int titleGap = 8;
inline constexpr int hintGap = 18;
inline constexpr int qrSize = 230;
inline constexpr int qrGap = 14;
inline constexpr int buttonGap = 8;
inline constexpr int buttonsGap = 4;
inline constexpr int retrySize = 36;
inline constexpr int retryIconSize = 24;
inline constexpr int spinnerSize = 36;
inline constexpr double spinnerStroke = 3;
inline constexpr double renewingOpacity = 0.3;
// The buttons: at least 48 high, 12 of padding at the sides, the icon before a label that wraps
// onto at most two centred lines; without an action at 38 %.
inline constexpr int buttonMinHeight = 48;
inline constexpr int buttonPaddingH = 12;
inline constexpr int buttonPaddingV = 8;
inline constexpr int buttonIconSize = 18;
inline constexpr int buttonMaxLines = 2;
inline constexpr double buttonDisabledOpacity = 0.38;
}  // namespace friendQrSheetMetrics

// The sheet that shows the signed-in user's friend link as a QR code: the title "My QR code", the
// hint, the code (230 × 230; the brand blue, white in the dark theme, faded while a new code is
// made), or a spinner while it loads, or a retry button when it could not be loaded; "Copy my
// link", "Paste a friend's link" (closes the sheet and opens the open-link dialog) and "Create a
// new code". Needs a ProviderScope above it (the session's currentUserProvider and
// friendQrRepositoryProvider).
class FriendQrSheet : public BottomSheetFrame {
    Q_OBJECT
public:
    explicit FriendQrSheet(QWidget* parent = nullptr);
    ~FriendQrSheet() override;

    // Loads the user's code (a new one when renewing) and shows its link; a failure keeps the link
    // shown so far and sets failed. Nothing without a signed-in user; once the sheet has closed
    // it touches nothing. Runs once by itself when the sheet is first shown.
    QCoro::Task<> load(bool renew = false);

    const std::optional<QString>& link() const { return link_; }
    bool failed() const { return failed_; }
    bool renewing() const { return renewing_; }

    QrCodeView* qrView() const { return qr_; }
    ProgressRing* spinner() const { return spinner_; }
    HitArea* retryButton() const { return retry_; }
    ActionButton* copyButton() const { return copy_; }
    ActionButton* pasteButton() const { return paste_; }
    ActionButton* renewButton() const { return renew_; }
    // The 230 × 230 area of the code.
    QWidget* codeArea() const { return area_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void sync();
    void pasteLink();

    std::optional<QString> link_;
    bool failed_ = false;
    bool renewing_ = false;
    bool started_ = false;
    StyledText* title_ = nullptr;
    StyledText* hint_ = nullptr;
    QWidget* area_ = nullptr;
    QrCodeView* qr_ = nullptr;
    ProgressRing* spinner_ = nullptr;
    HitArea* retry_ = nullptr;
    ActionButton* copy_ = nullptr;
    ActionButton* paste_ = nullptr;
    ActionButton* renew_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Opens the friend QR sheet on the root navigator (it may take the window's whole height) and
// completes when it closes. `context` is the view that asks.
QCoro::Task<> showFriendQrSheet(QWidget* context);

}  // namespace vrex
