#pragma once

// The sheet that deletes the signed-in account: "Delete account" in dark red, the manual request
// on the web, then by phase "Delete via app" (idle), the irreversibility warning with the seconds
// left and a disabled confirm button (counting, 15 s on the app's clock), or the warning with the
// dark red confirm button (ready), which deletes the account through AccountDeletionService with
// the account actions' sign-in side and shows a small white ring while it runs; and the link to
// everything about account deletion. Success closes the sheet and goes to /login; a failure
// keeps it ready with an error note ("Please sign in again and try again." for a sign-in that is
// too old). Closing the sheet stops the countdown; a failure after it closed is dropped. Needs a
// ProviderScope above it (accountActionsProvider).
#include "core/theme/AppColors.h"
#include "core/theme/LookColours.h"
#include "core/widgets/BottomSheetFrame.h"
#include "features/profile/domain/vrex/AccountDeletionCountdown.h"

#include <qcoro/qcorotask.h>

namespace vrex {

class ActionButton;
class ActionTile;
class ProgressRing;
class StyledText;

namespace deleteAccountSheetMetrics {
// Dark red of the title, the seconds and the confirm button.
inline constexpr QColor darkRed = deleteAccountRed;
inline constexpr double panelOpacity = 0.08;
inline constexpr double panelBorderOpacity = 0.25;
inline constexpr double readyBorderOpacity = 0.7;
inline constexpr double panelRadius = 14;
inline constexpr int panelPadding = 14;
inline constexpr int panelIconSize = 22;
inline constexpr int panelIconGap = 12;
inline constexpr double panelTextSize = 14;
inline constexpr int panelTextWeight = 600;
inline constexpr double titleSize = 20;
inline constexpr int titleWeight = 700;
inline constexpr double secondsSize = 48;
inline constexpr int secondsWeight = 900;
inline constexpr int titleGap = 18;
inline constexpr int tileGap = 10;
inline constexpr int sectionGap = 12;
inline constexpr int buttonHeight = 48;
inline constexpr double buttonRadius = 14;
inline constexpr int ringSize = 20;
inline constexpr double ringStroke = 2.5;
inline constexpr int infoIconSize = 18;
}  // namespace deleteAccountSheetMetrics

class DeleteAccountSheet : public BottomSheetFrame {
    Q_OBJECT
public:
    explicit DeleteAccountSheet(QWidget* parent = nullptr);
    ~DeleteAccountSheet() override;

    const AccountDeletionCountdown& countdown() const { return countdown_; }

    ActionTile* manualRequestTile() const { return manual_; }
    ActionTile* deleteViaAppTile() const { return viaApp_; }
    QWidget* warningPanel() const { return warning_; }
    StyledText* secondsText() const { return seconds_; }
    // The disabled outlined button of the countdown.
    ActionButton* lockedButton() const { return locked_; }
    // The filled button once ready.
    ActionButton* confirmButton() const { return confirm_; }
    ProgressRing* busyRing() const { return ring_; }
    ActionButton* infoLink() const { return info_; }

    // Deletes the account (what the ready button does).
    QCoro::Task<> deleteAccount();

private:
    void sync();
    void openDeletionPage();

    AccountDeletionCountdown countdown_;
    StyledText* title_ = nullptr;
    ActionTile* manual_ = nullptr;
    ActionTile* viaApp_ = nullptr;
    QWidget* warning_ = nullptr;
    StyledText* warningText_ = nullptr;
    StyledText* seconds_ = nullptr;
    ActionButton* locked_ = nullptr;
    QWidget* confirmBox_ = nullptr;
    ActionButton* confirm_ = nullptr;
    ProgressRing* ring_ = nullptr;
    ActionButton* info_ = nullptr;
};

// Opens the sheet on the root navigator and completes when it closes.
QCoro::Task<> showDeleteAccountSheet(QWidget* context);

}  // namespace vrex
