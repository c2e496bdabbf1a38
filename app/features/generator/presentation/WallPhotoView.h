#pragma once

// How the generator screens and the template editor draw a wall photo.
#include "platform/providers/Providers.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace vrex {

namespace wallPhotoLook {
// The broken-image glyph of a photo that cannot be loaded: white at 54 %, centred.
inline constexpr double brokenIconOpacity = 0.54;
inline constexpr int brokenIconSize = 32;
}  // namespace wallPhotoLook

// Makes the view of a photo address; the caller sizes the box to the photo and takes ownership.
using WallPhotoBuilder = std::function<QWidget*(const QString& url)>;

// The photo through the disk cache stretched to its box exactly, a black box while it loads and
// the broken-image glyph when it cannot be loaded.
QWidget* makeWallPhotoView(const QString& url);

// The session's photo view builder (makeWallPhotoView).
extern const providers::Provider<WallPhotoBuilder> wallPhotoProvider;

}  // namespace vrex
