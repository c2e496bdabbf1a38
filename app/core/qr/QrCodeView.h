#pragma once

#include "core/qr/QrMatrix.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

namespace vrex {

// A QR code of a text drawn into the widget's largest centred square (paintQrCode: round dots and
// eyes) in one colour at an opacity, on whatever lies beneath. The code is made once per text.
class QrCodeView : public QWidget {
    Q_OBJECT
public:
    explicit QrCodeView(QWidget* parent = nullptr);

    // The text to show; an empty text (or one too long for a code) shows nothing.
    void setText(const QString& text);
    const QString& text() const { return text_; }
    bool hasCode() const { return matrix_.has_value(); }

    void setColour(const QColor& colour);
    QColor colour() const { return colour_; }
    // 0..1; a renewing code is shown faded.
    void setOpacity(double opacity);
    double opacity() const { return opacity_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    std::optional<QrMatrix> matrix_;
    QColor colour_ = Qt::black;
    double opacity_ = 1.0;
};

}  // namespace vrex
