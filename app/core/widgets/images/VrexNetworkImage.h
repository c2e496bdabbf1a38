#pragma once

#include "core/widgets/images/BoxFit.h"
#include "core/widgets/images/ContentHost.h"
#include "core/widgets/images/ImageView.h"

#include <QString>

#include <optional>

namespace vrex {

class VrexCachedImage;

struct VrexNetworkImageOptions {
    // The photo; none or blank after trimming loads nothing and shows the error widget.
    std::optional<QString> url;
    BoxFit fit = BoxFit::cover;
    std::optional<int> width;
    std::optional<int> height;
    // Shown while loading (defaultImagePlaceholder when empty).
    WidgetBuilder placeholder;
    // Shown for a blank URL and once the retry failed too (defaultImagePlaceholder when empty).
    WidgetBuilder errorWidget;
    Qt::Alignment alignment = Qt::AlignCenter;
    // The width the picture is decoded and held at: the width it is drawn at (60, 132, 640, …).
    std::optional<int> decodeWidth;
};

// A photo at a URL that recovers once from a failed load: the first failure removes the URL's
// file from the disk cache and loads it afresh; a failure after that shows the error widget.
// There is one retry for the life of the widget, also across changes of its URL.
class VrexNetworkImage : public ContentHost {
    Q_OBJECT
public:
    explicit VrexNetworkImage(VrexNetworkImageOptions options, QWidget* parent = nullptr);

    // Shows another URL (the spent retry stays spent).
    void setUrl(std::optional<QString> url);

    int attempt() const { return attempt_; }
    bool retried() const { return retried_; }
    // The picture's view; none for a blank URL.
    VrexCachedImage* image() const;

private:
    void build();
    void evictAndRetry();
    QCoro::Task<> evictThenReload(QString url);

    VrexNetworkImageOptions options_;
    int attempt_ = 0;
    bool retried_ = false;
};

}  // namespace vrex
