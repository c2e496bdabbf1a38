#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

namespace vrex {

namespace addPhotosIconMetrics {
inline constexpr double side = 25.6;
// Where the picture is bundled.
inline constexpr const char* resource = ":/assets/images/add_photos_icon.svg";
}  // namespace addPhotosIconMetrics

// The picture "add photos", tinted to one colour (the colour replaces the picture's own where it is
// drawn), 25.6 px square, centred in the widget.
class AddPhotosIcon : public QWidget {
    Q_OBJECT
public:
    explicit AddPhotosIcon(QColor colour, QWidget* parent = nullptr);

    void setColour(QColor colour);
    QColor colour() const { return colour_; }
    QSize sizeHint() const override;

    // The tinted picture at `pixels` square (device pixels); empty when the picture is missing.
    static QImage render(QColor colour, int pixels);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

}  // namespace vrex
