#pragma once

// The climbers' QR code as the host tools show it: black square modules at error correction level
// L (the fewest, largest modules, so a phone reads it from across a hall or off a projector), on a
// white box whatever the mode, inside a quiet margin. The module size is a whole number of pixels,
// so every module edge is sharp.
#include "core/qr/QrMatrix.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace vrex {

namespace compQrBoxMetrics {
inline constexpr int cardSide = 168;
inline constexpr int quietModules = 4;
inline constexpr double radius = 12;
}  // namespace compQrBoxMetrics

class CompQrBox : public QWidget {
    Q_OBJECT
public:
    explicit CompQrBox(int side = compQrBoxMetrics::cardSide, QWidget* parent = nullptr);

    // An empty text shows the white box alone.
    void setText(const QString& text);
    const QString& text() const { return text_; }
    bool hasCode() const { return matrix_.has_value(); }
    void setSide(int side);
    int side() const { return side_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int side_;
    QString text_;
    std::optional<QrMatrix> matrix_;
};

}  // namespace vrex
