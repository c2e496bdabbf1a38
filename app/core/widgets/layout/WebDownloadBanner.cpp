/*
 * Takes up no room in its layout: fixed at zero height, and mouse events pass through.
 */
#include "core/widgets/layout/WebDownloadBanner.h"

namespace vrex {

WebDownloadBanner::WebDownloadBanner(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

}  // namespace vrex
