#pragma once

#include <QPixmap>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace vrex {

// The application logo as the splash page and the session cover show it: 96 by 96 with corners
// rounded at 24, from the image asset "assets/images/logo.png" (bundled as a Qt resource). Where the
// image cannot be loaded the place stays empty.
namespace appLogo {
inline constexpr int size = 96;
inline constexpr double radius = 24;
inline constexpr char resourcePath[] = ":/assets/images/logo.png";
}  // namespace appLogo

// The logo image, loaded once; a null pixmap when the asset is missing or unreadable.
const QPixmap& appLogoPixmap();
// Draws the logo into the rectangle with rounded corners; nothing without an image.
void paintAppLogo(QPainter& painter, const QRectF& target);

// The logo as a fixed 96 by 96 widget.
class AppLogoView : public QWidget {
    Q_OBJECT
public:
    explicit AppLogoView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vrex
