#pragma once

// One image row of the settings (the cover, the map): an 88 × 64 thumbnail (the picture scaled to
// cover, a plain box when it cannot be loaded, an image icon without a URL), then the bold label,
// the hint when there is one, "Change" and, when offered, the button that takes the wall's image.
// Both buttons are disabled while an upload runs.
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace vrex {

class ActionButton;
class StyledText;

namespace compSettingsImageRowMetrics {
inline constexpr int thumbWidth = 88;
inline constexpr int thumbHeight = 64;
inline constexpr double thumbRadius = 10;
inline constexpr int placeholderIcon = 26;
inline constexpr int gap = 14;
inline constexpr int lineGap = 4;
inline constexpr double labelSize = 15;
inline constexpr double hintSize = 12.5;
inline constexpr int buttonIcon = 16;
}  // namespace compSettingsImageRowMetrics

struct CompSettingsImageRowState {
    QString label;
    std::optional<QString> url;
    bool busy = false;
    std::optional<QString> hint;
    QString pickLabel;
    // None: the row offers no use-the-wall button.
    std::optional<QString> wallLabel;
};

class CompSettingsImageRow : public QWidget {
    Q_OBJECT
public:
    CompSettingsImageRow(std::function<void()> onPick, std::function<void()> onUseWall, QWidget* parent = nullptr);

    void set(const CompSettingsImageRowState& state);
    const CompSettingsImageRowState& state() const { return state_; }
    ActionButton* pickButton() const { return pick_; }
    ActionButton* wallButton() const { return wall_; }
    QWidget* thumbnail() const { return thumb_; }

private:
    void showThumbnail();

    std::function<void()> onPick_;
    std::function<void()> onUseWall_;
    CompSettingsImageRowState state_;
    bool thumbShown_ = false;
    QWidget* thumb_ = nullptr;
    QWidget* picture_ = nullptr;
    StyledText* label_ = nullptr;
    StyledText* hint_ = nullptr;
    ActionButton* pick_ = nullptr;
    ActionButton* wall_ = nullptr;
};

}  // namespace vrex
