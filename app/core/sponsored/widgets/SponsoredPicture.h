#pragma once

// A campaign's picture: the network picture placed as the campaign asks (fitted or covering,
// aligned, zoomed), over its background colour, decoded for 1400 px on a worker; the placeholder
// (a faint diagonal gradient of the accent with a loudspeaker) while it loads, when it fails and
// when there is no picture.
#include "core/sponsored/SponsoredCampaign.h"
#include "platform/async/ChangeNotifier.h"

#include <QColor>
#include <QWidget>

#include <memory>
#include <optional>

namespace vrex {

class ImageSource;

namespace sponsoredPictureMetrics {
inline constexpr int decodeWidth = 1400;
inline constexpr double placeholderTopOpacity = 0.18;
inline constexpr double placeholderBottomOpacity = 0.06;
inline constexpr double iconShare = 0.28;
inline constexpr double iconMin = 18;
inline constexpr double iconMax = 44;
}  // namespace sponsoredPictureMetrics

class SponsoredPicture final : public QWidget {
    Q_OBJECT
public:
    // accent none: the theme's accent.
    SponsoredPicture(SponsoredImage image, std::optional<QColor> accent, QWidget* parent = nullptr);

    // Rounded corners (all four, or only the top two), the rest clipped.
    void setRadius(double radius, bool topOnly = false);
    // As high as the width over the picture's aspect ratio.
    void setKeepsAspect(bool keeps);
    bool showsPicture() const;

    bool hasHeightForWidth() const override { return keepsAspect_; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintPlaceholder(QPainter& painter, const QRectF& area) const;
    void paintPicture(QPainter& painter, const QRectF& area) const;

    SponsoredImage image_;
    std::optional<QColor> accent_;
    std::shared_ptr<ImageSource> source_;
    ListenerHandle listening_;
    double radius_ = 0;
    bool topOnly_ = false;
    bool keepsAspect_ = false;
};

}  // namespace vrex
