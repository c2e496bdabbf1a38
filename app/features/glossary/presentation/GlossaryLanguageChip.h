#pragma once

#include "core/widgets/KeyTapDetector.h"

namespace vrex {

namespace glossaryChipMetrics {
inline constexpr int height = 32;
inline constexpr int sidePadding = 14;
inline constexpr double radius = 16;
inline constexpr double borderWidth = 1;
}  // namespace glossaryChipMetrics

// One language's chip on the glossary page: its code in capitals, filled in the theme's selected
// chip colour and outlined in the accent while chosen, no check mark. Click, Enter or Space taps it; its accessible name
// is the code.
class GlossaryLanguageChip : public KeyTapDetector {
    Q_OBJECT
public:
    GlossaryLanguageChip(QString language, std::function<void()> onTap, QWidget* parent = nullptr);

    const QString& language() const { return language_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString language_;
    bool selected_ = false;
};

}  // namespace vrex
