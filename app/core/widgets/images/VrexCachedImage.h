#pragma once

#include "core/widgets/images/ImageDecoding.h"
#include "core/widgets/images/ImageView.h"

#include <QString>

#include <optional>

namespace vrex {

struct VrexCachedImageOptions {
    QString url;
    BoxFit fit = BoxFit::cover;
    std::optional<int> width;
    std::optional<int> height;
    Qt::Alignment alignment = Qt::AlignCenter;
    WidgetBuilder placeholder;
    ErrorWidgetBuilder error;
    // The width the picture is decoded and held at; callers pass the width they draw it at.
    std::optional<int> decodeWidth;
    ImageErrorListener onError;
    // Only this band of the decoded picture is held (the cover fit's, for boxes of these ratios).
    CoverBand decodeBand;
};

// The picture at a URL through the disk cache, with the caller's placeholder and error widgets
// and no recovery of its own (VrexNetworkImage and StickyPhoto add that).
class VrexCachedImage : public ImageView {
    Q_OBJECT
public:
    explicit VrexCachedImage(VrexCachedImageOptions options, QWidget* parent = nullptr);

    const QString& url() const { return url_; }

private:
    QString url_;
};

}  // namespace vrex
