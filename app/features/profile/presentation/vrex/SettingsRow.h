#pragma once

// One row of the application tab's cards: a leading view (by default an icon in the accent or a
// given colour), the title in 16-point regular type, and a trailing view at the end. With an action
// a click, Enter or Space runs it, through the tap guard unless told otherwise (a switch flips at
// once); without one the row takes no focus and no taps. The row is one element for assistive
// technology, named by its title.
#include "core/theme/AppTheme.h"
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"

#include <functional>

namespace vrex {

class IconView;
class StyledText;

namespace settingsRowMetrics {
inline constexpr int iconSize = 24;
inline constexpr int paddingH = 16;
inline constexpr int paddingV = 14;
inline constexpr int iconGap = 16;  // the title starts at 56, where the dividers do
inline constexpr double titleSize = 16;
inline constexpr int trailingGap = 12;
inline constexpr int chevronSize = 24;
inline constexpr int smallTrailingSize = 20;
inline constexpr int dividerIndent = paddingH + iconSize + iconGap;
}  // namespace settingsRowMetrics

class SettingsRow : public KeyTapDetector {
    Q_OBJECT
public:
    using ColourOf = std::function<QColor(const AppTheme&)>;

    // The icon in the colour (the theme's accent without one).
    SettingsRow(Glyph icon, QWidget* trailing = nullptr, ColourOf iconColour = {}, QWidget* parent = nullptr);
    // The given leading view in place of the icon.
    SettingsRow(QWidget* leading, QWidget* trailing, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    // What a tap does; guarded by TapGuard unless `guarded` is false; nullptr: not tappable.
    void setAction(std::function<void()> action, bool guarded = true);
    void setIcon(Glyph icon);

    StyledText* titleText() const { return title_; }
    QWidget* leading() const { return leading_; }
    QWidget* trailing() const { return trailing_; }

    // The trailing views the rows use: a chevron (24), and a small muted icon (20, "open in new",
    // "copy").
    static QWidget* chevron();
    static QWidget* smallIcon(Glyph glyph, int size = settingsRowMetrics::smallTrailingSize);

private:
    void build(QWidget* leading, QWidget* trailing);

    IconView* icon_ = nullptr;
    QWidget* leading_ = nullptr;
    QWidget* trailing_ = nullptr;
    StyledText* title_ = nullptr;
};

// The 1-px line between two rows of a card, from where the titles start.
class SettingsDivider : public QWidget {
    Q_OBJECT
public:
    explicit SettingsDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vrex
