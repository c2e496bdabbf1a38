#pragma once

// The card about notifications on the phone, following the push service's permission: the phone
// icon (accent only while allowed and the master switch is on), its title, the master switch only
// while allowed, and the hint the permission calls for. Signed in, "Allow notifications" while
// permission was not asked or was denied, "Send a test notification" while allowed and on. On this
// desktop the service reports `unsupported`: the card then only explains where such notifications
// are.
#include "core/push/PushService.h"
#include "features/profile/domain/NotificationPrefs.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace vrex {

class IconView;
class StyledText;
class ToggleSwitch;
class VrexSoftButton;

namespace pushCardMetrics {
inline constexpr int padding = 16;
inline constexpr int iconSize = 24;
inline constexpr int iconGap = 12;
inline constexpr double titleSize = 15;
inline constexpr int titleWeight = 700;
inline constexpr double hintSize = 13;
inline constexpr double hintLineHeight = 1.35;
inline constexpr int hintGap = 8;
inline constexpr int buttonGap = 12;
}  // namespace pushCardMetrics

class PushCard : public QWidget {
    Q_OBJECT
public:
    explicit PushCard(QWidget* parent = nullptr);

    // The signed-in user (none: signed out) and their switches.
    void setUser(std::optional<QString> uid, NotificationPrefs prefs);

    StyledText* hintText() const { return hint_; }
    ToggleSwitch* masterSwitch() const { return switch_; }
    VrexSoftButton* enableButton() const { return enable_; }
    VrexSoftButton* testButton() const { return test_; }

private:
    void refresh();
    QCoro::Task<> sendTest();

    std::optional<QString> uid_;
    NotificationPrefs prefs_;
    ListenerHandle permissionListener_;
    IconView* icon_;
    StyledText* title_;
    ToggleSwitch* switch_;
    StyledText* hint_;
    VrexSoftButton* enable_;
    VrexSoftButton* test_;
};

}  // namespace vrex
