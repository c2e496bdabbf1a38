#pragma once

// The situation-map card of the wall forms: without an image a 160-high panel with a map icon and
// "Add situation map"; with one the picture across the full width at its own ratio (0.4..3.0) with
// a small remove button in its top right corner. A click anywhere else on the card (or Enter or
// Space while it has the focus) asks for a picture. The two looks cross over in 300 ms.
#include "core/widgets/KeyTapDetector.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vrex {

class AdaptiveAspectRatioImage;

namespace mapPickerMetrics {
inline constexpr int emptyHeight = 160;
inline constexpr double radius = 16;
inline constexpr int emptyIconSize = 36;
inline constexpr int emptyIconGap = 8;
inline constexpr double emptyTextSize = 14;
inline constexpr int emptyTextWeight = 600;
inline constexpr double emptyFillOpacity = 0.06;
inline constexpr double emptyBorderOpacity = 0.25;
inline constexpr int removeSize = 28;
inline constexpr int removeInset = 8;
inline constexpr int removeIconSize = 16;
inline constexpr double removeFillOpacity = 0.55;
inline constexpr int crossFadeMs = 300;
// Picked situation maps are asked for fitted into this box, at this JPEG quality.
inline constexpr int pickSide = 1800;
inline constexpr int pickQuality = 78;
}  // namespace mapPickerMetrics

// The look without a picture: a faint rounded panel, 160 high, with the map icon over "Add
// situation map". The card shows it; the edit form's SituationMapSection too.
class SituationMapEmptyPanel : public QWidget {
public:
    explicit SituationMapEmptyPanel(QWidget* parent = nullptr);
    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

class MapPickerCard : public KeyTapDetector {
public:
    MapPickerCard(std::function<void()> onTap, std::function<void()> onRemove, QWidget* parent = nullptr);
    ~MapPickerCard() override;

    // A local image file or a download URL; none shows the empty panel.
    void setImage(const std::optional<QString>& image);
    const std::optional<QString>& image() const;

    // The look shown now: the empty panel, or the picture with its remove button.
    QWidget* emptyPanel() const;
    AdaptiveAspectRatioImage* picture() const;
    KeyTapDetector* removeButton() const;
    // The cross-over between the looks: 0 when it starts, 1 once settled.
    double lookProgress() const;

    // The height follows the width only while a picture is shown (the layouts inside tell the
    // parent's layout so); the empty panel has its fixed height.
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

private:
    void rebuild();

    struct State;
    std::unique_ptr<State> state_;
};

// The image picker for one situation map (fitted into 1800 × 1800, quality 78), the one size of
// both wall forms. None when nothing is picked; a picker failure is thrown.
QCoro::Task<std::optional<QString>> pickSituationMapFile(QWidget* context);

// The "Choose from gallery" sheet, then pickSituationMapFile. None when the sheet is closed or
// nothing is picked.
QCoro::Task<std::optional<QString>> pickSituationMapImage(QWidget* context);

}  // namespace vrex
