#pragma once

#include "core/widgets/images/BoxFit.h"
#include "core/widgets/images/ContentHost.h"
#include "core/widgets/images/ImageSource.h"
#include "core/widgets/images/ImageView.h"

#include <memory>
#include <optional>

namespace vrex {

struct AdaptiveAspectRatioImageOptions {
    // A network, cached, file or memory image (ImageProviders.h).
    std::shared_ptr<ImageSource> image;
    double cornerRadius = 0;
    BoxFit fit = BoxFit::cover;
    // While the ratio is not known (defaultImageLoading when empty).
    WidgetBuilder loading;
    // When the picture cannot be shown (defaultImageError when empty).
    WidgetBuilder error;
    double minAspectRatio = 0.4;
    double maxAspectRatio = 3.0;
    // The box's height while the ratio is not known; a square box when none.
    std::optional<int> pendingHeight;
};

// A picture at the full width it is given, as tall as its own aspect ratio (width by height)
// asks, kept between the minimum and the maximum ratio; corners rounded. The first outcome of the
// image decides the ratio: a failed image gives a square box that shows the error widget.
class AdaptiveAspectRatioImage : public ContentHost {
    Q_OBJECT
public:
    explicit AdaptiveAspectRatioImage(AdaptiveAspectRatioImageOptions options, QWidget* parent = nullptr);

    // Another image: a different one (not sameImageAs) is resolved afresh.
    void setImage(std::shared_ptr<ImageSource> image);

    // The ratio the image gave; none while it is pending.
    std::optional<double> aspectRatio() const { return ratio_; }
    // The ratio of the box shown: the image's, clamped (1 while pending).
    double boxAspectRatio() const;
    // The picture's view once the ratio is known and positive.
    ImageView* imageView() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void resolveImage();
    void decide(double ratio);
    void build();

    AdaptiveAspectRatioImageOptions options_;
    std::optional<double> ratio_;
    ListenerHandle listening_;
};

}  // namespace vrex
