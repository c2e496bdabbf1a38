#pragma once

// The share picture painted: background, the photo's blurred backdrop and glows, the photo with its
// holds (or the blue placeholder with the logo), the header with its check mark and logo badge, the
// grade pill, the texts and the footer, in that order, on a canvas of 1080 × the format's height.
#include "features/routes/domain/share/RoutePostData.h"
#include "features/routes/domain/share/RoutePostLayout.h"
#include "features/routes/domain/share/RoutePostTexts.h"

class QPainter;

namespace vrex {

// Paints with texts from the application's current catalogue (UI thread).
void paintRoutePost(QPainter& painter, const RoutePostData& data, RoutePostRatio ratio);
// Paints with the texts given: any thread.
void paintRoutePost(QPainter& painter, const RoutePostData& data, RoutePostRatio ratio, const RoutePostTexts& texts);

// The geometry the painting uses, measured with the platform's fonts.
RoutePostLayout routePostFontLayout(const RoutePostData& data, RoutePostRatio ratio, const RoutePostTexts& texts);

}  // namespace vrex
