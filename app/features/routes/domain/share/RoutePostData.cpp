/*
 * Maps a share ratio to its pixel size, label and file suffix; a value outside the enum gets the
 * portrait format.
 */
#include "features/routes/domain/share/RoutePostData.h"

namespace vrex {

RoutePostFormat routePostFormat(RoutePostRatio ratio)
{
    switch (ratio) {
    case RoutePostRatio::square: return {1080, 1080, "1:1", "1x1"};
    case RoutePostRatio::portrait: return {1080, 1350, "4:5", "4x5"};
    case RoutePostRatio::story: return {1080, 1920, "9:16", "9x16"};
    }
    return {1080, 1350, "4:5", "4x5"};
}

}  // namespace vrex
