#pragma once

#include <QIcon>
#include <QProxyStyle>

#include <functional>

namespace vrex::host {

// The program's widget style: the desktop's own, except that the tool-bar extension icons (every
// menu bar makes one when it is made) are read when first drawn. Reading them picks their format
// by loading every image format plugin Qt has, with the libraries those need, which the first frame
// never draws.
class HostStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

    // Makes the application's style a HostStyle over the style it has, once.
    static void install();
};

// An icon made by `make` (never an empty one) when it is first drawn or measured.
QIcon iconMadeWhenDrawn(std::function<QIcon()> make);

}  // namespace vrex::host
