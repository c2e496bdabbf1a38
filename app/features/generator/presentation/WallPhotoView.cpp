/*
 * Builds the widget for a wall photo by filling in the options of the cached image: the address,
 * the stretching fit, and one factory each for the loading and the error box. The provider hands
 * the same function out as a builder, so code that reads the provider doesn't call it by name.
 */
#include "features/generator/presentation/WallPhotoView.h"

#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/widgets/images/ImageStates.h"
#include "core/widgets/images/VrexCachedImage.h"

#include <QPainter>

namespace vrex {

namespace {

// The black box a wall photo shows until its picture is there.
class WallPhotoShade final : public QWidget {
public:
    // Qt skips erasing the background for this widget, so paintEvent has to cover the whole rect.
    WallPhotoShade() { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), onPhoto::veil);
    }
};

}  // namespace

QWidget* makeWallPhotoView(const QString& url)
{
    VrexCachedImageOptions options;
    options.url = url;
    options.fit = BoxFit::fill;
    options.placeholder = [] { return new WallPhotoShade; };
    options.error = [](std::exception_ptr) {
        return new ImageStateBox(onPhoto::veil, Glyph::brokenImage, withOpacity(onPhoto::ink, wallPhotoLook::brokenIconOpacity),
                                 wallPhotoLook::brokenIconSize);
    };
    return new VrexCachedImage(std::move(options));
}

const providers::Provider<WallPhotoBuilder> wallPhotoProvider("wallPhotoProvider", [](providers::Ref&) {
    return WallPhotoBuilder(&makeWallPhotoView);
});

}  // namespace vrex
