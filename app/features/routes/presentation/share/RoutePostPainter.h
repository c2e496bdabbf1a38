#pragma once

#include "features/routes/domain/share/RoutePostData.h"

#include <QImage>
#include <QWidget>

#include <memory>

namespace vrex {

namespace l10n {
class AppLocalizations;
}

// The share picture scaled to the widget's size (width ÷ 1080 across, height ÷ the format's height
// down), clipped to it with rounded corners. The picture is painted once for each data object,
// format, size and catalogue, and shown from that copy until one of them differs: a repaint with
// the same data (another window over it, a hover) costs a copy of pixels.
class RoutePostPainter : public QWidget {
    Q_OBJECT
public:
    RoutePostPainter(std::shared_ptr<const RoutePostData> data, RoutePostRatio ratio, QWidget* parent = nullptr);

    // Repaints only for another data object (by identity) or another format.
    void setData(std::shared_ptr<const RoutePostData> data);
    void setRatio(RoutePostRatio ratio);
    void setCornerRadius(double radius);

    const std::shared_ptr<const RoutePostData>& data() const { return data_; }
    RoutePostRatio ratio() const { return ratio_; }
    // How many times the picture was painted afresh.
    int picturesPainted() const { return picturesPainted_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<const RoutePostData> data_;
    RoutePostRatio ratio_;
    double cornerRadius_ = 0;
    int picturesPainted_ = 0;
    // The picture as last painted, and what it was painted for.
    QImage picture_;
    std::shared_ptr<const RoutePostData> pictureData_;
    RoutePostRatio pictureRatio_ = RoutePostRatio::portrait;
    std::shared_ptr<const l10n::AppLocalizations> pictureCatalogue_;
};

}  // namespace vrex
