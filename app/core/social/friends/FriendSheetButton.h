#pragma once

#include "core/theme/AppTheme.h"
#include "core/widgets/KeyTapDetector.h"

#include <QIcon>

#include <functional>

namespace vrex {

namespace friendSheetButtonMetrics {
inline constexpr int minHeight = 48;
inline constexpr int paddingH = 12;
inline constexpr int paddingV = 8;
inline constexpr int iconSize = 18;
inline constexpr int iconGap = 8;
inline constexpr int maxLines = 2;
inline constexpr double disabledOpacity = 0.38;
inline constexpr double hoverVeil = 0.08;
inline constexpr double pressVeil = 0.12;
}  // namespace friendSheetButtonMetrics

// A button of the friend QR sheet in one of the theme's button looks (outlined, filled, text):
// at least 48 high, 12 of padding at the sides, the icon before a label that wraps onto at most two
// centred lines. Without an action it is disabled (content and fill at 38 %).
class FriendSheetButton : public KeyTapDetector {
    Q_OBJECT
public:
    using StyleOf = std::function<ButtonStyle(const AppTheme&)>;

    FriendSheetButton(QString label, QIcon icon, StyleOf style, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    const QString& label() const { return label_; }
    // Enables the button with the action, or disables it with nullptr.
    void setAction(std::function<void()> action);
    ButtonStyle style() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The label's lines at that width.
    QStringList linesFor(int width) const;

    QString label_;
    QIcon icon_;
    StyleOf styleOf_;
};

}  // namespace vrex
