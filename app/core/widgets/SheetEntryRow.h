#pragma once

// One entry of a choice sheet (where a photo comes from, and the like): an icon in the accent
// colour and a label in a row that inks when hovered or pressed; a tap, Enter or Space runs it.
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"

#include <QColor>

#include <functional>
#include <optional>

namespace vrex {

namespace sheetEntryRowMetrics {
inline constexpr int rowHeight = 52;
inline constexpr int rowPaddingH = 16;
inline constexpr double rowRadius = 12;
inline constexpr int iconSize = 22;
inline constexpr int iconGap = 16;
inline constexpr int trailingSize = 18;
inline constexpr double textSize = 15;
inline constexpr int textWeight = 600;
inline constexpr double hoverOpacity = 0.06;
}  // namespace sheetEntryRowMetrics

class SheetEntryRow final : public KeyTapDetector {
public:
    SheetEntryRow(Glyph glyph, std::function<void()> onTap, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    // One colour for the icon and the label in place of the accent and the text colour (a
    // destructive entry's red); none: those.
    void setColour(std::optional<QColor> colour);
    // A small muted icon at the row's end (a link leaving the app); none by default.
    void setTrailing(std::optional<Glyph> glyph);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Glyph glyph_;
    QString label_;
    std::optional<QColor> colour_;
    std::optional<Glyph> trailing_;
};

}  // namespace vrex
