#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace vrex {

class PhotoRouteEditorController;
class ProgressRing;

namespace scanStatusCardMetrics {
inline constexpr double radius = 12;
inline constexpr double fillTint = 0.08;
inline constexpr double borderOpacity = 0.35;
inline constexpr double borderWidth = 1;
inline constexpr int paddingX = 12;
inline constexpr int paddingY = 10;
inline constexpr int rowHeight = 20;
inline constexpr int spinnerSize = 16;
inline constexpr double spinnerStroke = 2;
inline constexpr double iconSize = 18;
inline constexpr int iconGap = 10;
inline constexpr int secondsGap = 10;
inline constexpr double textSize = 13;
inline constexpr int textWeight = 600;
inline constexpr double secondsSize = 12;
inline constexpr int barGap = 8;
inline constexpr double barHeight = 4;
inline constexpr double trackOpacity = 0.15;
}  // namespace scanStatusCardMetrics

// What the card shows: running while there is a stage text.
struct ScanStatus {
    std::optional<QString> stage;
    std::optional<QString> result;
    double progress = 0;
    double seconds = 0;
    // The result is that of a failed run: an error icon instead of the check.
    bool failed = false;

    bool running() const { return stage.has_value(); }
    bool operator==(const ScanStatus&) const = default;
};

// The detection status of an editor controller, as its status card shows it.
ScanStatus scanStatusOf(const PhotoRouteEditorController& controller);

// "12.3 s": seconds with one decimal.
QString scanSecondsText(double seconds);

// The card under the photo route editor: a lightly accent-tinted rounded card. While running: a
// spinner, the stage text, the elapsed seconds and a progress bar; afterwards the result text after
// a check (or, for a failed run, an error) icon.
class ScanStatusCard : public QWidget {
public:
    explicit ScanStatusCard(ScanStatus status = {}, QWidget* parent = nullptr);

    void setStatus(ScanStatus status);
    const ScanStatus& status() const { return status_; }
    // Where the text row's parts and the bar lie (for tests and the keyboard-free layout checks).
    QRectF barRect() const;
    QRectF iconRect() const;
    ProgressRing* spinner() const { return spinner_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    ScanStatus status_;
    ProgressRing* spinner_;
};

}  // namespace vrex
