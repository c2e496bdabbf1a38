#pragma once

// The profile's application tab: the friend QR card, the competition panel, the application's
// settings (language, dark mode, profanity filter, grade scale), the other tools (hold recognition,
// glossary, notification settings, blocked users, and the ascents import while the user may see
// outdoor content), the help and legal pages, account deletion, the version with its download QR
// code, the website, the invitation, linked accounts and feedback, in cards in a scrolling list.
// Needs a ProviderScope above it (the session's providers and accountActionsProvider).
#include "core/widgets/FittedScrollArea.h"

#include <QHash>
#include <QWidget>

namespace vrex {

class SettingsRow;
class SettingsDivider;
class ToggleSwitch;
class HoldDetectIcon;

namespace vrexTabMetrics {
inline constexpr int cardGap = 12;
inline constexpr int top = 12;
inline constexpr int bottom = 32;
}  // namespace vrexTabMetrics

// The tab's rows, top to bottom.
enum class VrexTabRow {
    competitionPanel,
    appLanguage,
    darkMode,
    profanityFilter,
    gradeScale,
    holdRecognition,
    glossary,
    notificationSettings,
    blockedUsers,
    importAscents,
    howItWorks,
    privacyPolicy,
    terms,
    contentReports,
    deleteAccount,
    version,
    website,
    invite,
    linkedAccounts,
    feedback,
};

class VrexTab : public QWidget {
    Q_OBJECT
public:
    explicit VrexTab(QWidget* parent = nullptr);

    SettingsRow* row(VrexTabRow which) const { return rows_.value(static_cast<int>(which)); }
    ToggleSwitch* darkModeSwitch() const { return darkSwitch_; }
    ToggleSwitch* profanitySwitch() const { return profanitySwitch_; }
    QScrollArea* scrollArea() const { return scroll_; }

private:
    SettingsRow* addRow(QWidget* card, VrexTabRow which, SettingsRow* row, bool divider = true);
    void push(const QString& location);
    void openSitePage(const char* path);
    void copyInvitation();
    void setTexts();

    QHash<int, SettingsRow*> rows_;
    SettingsDivider* importDivider_ = nullptr;
    ToggleSwitch* darkSwitch_ = nullptr;
    ToggleSwitch* profanitySwitch_ = nullptr;
    HoldDetectIcon* holdIcon_ = nullptr;
    QWidget* column_ = nullptr;
    PlainScrollArea* scroll_ = nullptr;
};

}  // namespace vrex
