#pragma once

#include "platform/providers/Providers.h"

#include <QWidget>

namespace vrex {

// Whether the home screen shows the banner that offers the desktop download. It belongs to the web
// edition of the product: nothing in this application sets it, so it stays false and the home
// screen shows its hold-detection card in the banner's place.
inline const auto webDownloadBannerVisibleProvider =
    providers::StateProvider<bool>("webDownloadBannerVisibleProvider", [](providers::Ref&) { return false; });

// The banner's place on the home screen, below the update banner. This application is itself the
// download the banner offers, so the place stays empty (no height).
class WebDownloadBanner : public QWidget {
    Q_OBJECT
public:
    explicit WebDownloadBanner(QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(0, 0); }
};

}  // namespace vrex
