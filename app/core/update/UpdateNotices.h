#pragma once

#include "core/theme/AppTheme.h"
#include "core/update/AppUpdateInfo.h"

#include <QMargins>

#include <QWidget>

#include <functional>
#include <optional>

namespace vrex {

class ActionButton;
class HitArea;
class StyledText;

namespace updateBannerMetrics {
inline constexpr double radius = 20;
inline constexpr int paddingH = 16;
inline constexpr int paddingV = 12;
inline constexpr int iconSize = 24;
inline constexpr int gap = 12;
inline constexpr double titleSize = 15;
inline constexpr int helpSize = 40;
inline constexpr int helpIcon = 22;
}  // namespace updateBannerMetrics

namespace updateRowMetrics {
inline constexpr int paddingH = 16;
inline constexpr int paddingV = 8;
inline constexpr int minHeight = 56;
inline constexpr int iconSize = 24;
// The title and the divider start here: the row's padding, the icon and the gap after it.
inline constexpr int textIndent = 56;
inline constexpr double titleSize = 16;
inline constexpr int helpSize = 40;
inline constexpr int helpIcon = 22;
inline constexpr int trailingGap = 4;
}  // namespace updateRowMetrics

// What both notices share: they follow appUpdateProvider of their session and show only while it
// announces a release (keeping the last announcement while a new one loads or after an error).
// Their help button shows the release notes, their "Update" button starts the update flow.
class UpdateNotice : public QWidget {
    Q_OBJECT
public:
    const std::optional<AppUpdateInfo>& shown() const { return shown_; }
    HitArea* helpButton() const { return help_; }
    ActionButton* updateButton() const { return update_; }
    StyledText* title() const { return title_; }

protected:
    explicit UpdateNotice(QWidget* parent);
    // The update icon, the title taking the free width, the help button and the update button in
    // one row with these margins; the spacing after the icon, then between the others.
    struct Look {
        QMargins margins;
        int iconGap = 0;
        int spacing = 0;
        std::function<QColor(const AppTheme&)> iconColour;
        std::function<TextStyle(const AppTheme&)> titleStyle;
        std::function<QColor(const AppTheme&)> helpColour;
        std::function<ButtonStyle(const AppTheme&)> buttonStyle;
        int iconSize = 24;
        int helpSize = 40;
        int helpIcon = 22;
    };
    void build(const Look& look);
    bool event(QEvent* event) override;

private:
    void present(const std::optional<AppUpdateInfo>& info);
    void refreshTexts();

    StyledText* title_ = nullptr;
    HitArea* help_ = nullptr;
    ActionButton* update_ = nullptr;
    std::optional<AppUpdateInfo> shown_;
};

// The home screen's notice of a newer release: a blue card with the update icon, "New version …",
// the release-notes button and a white "Update" button. Nothing while there is no newer release.
class UpdateAvailableBanner : public UpdateNotice {
    Q_OBJECT
public:
    explicit UpdateAvailableBanner(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The settings list's row of a newer release: the update icon and "New version …" in the accent,
// the release-notes button and an "Update" button, then a divider from the text's start.
class UpdateAvailableRow : public UpdateNotice {
    Q_OBJECT
public:
    explicit UpdateAvailableRow(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vrex
