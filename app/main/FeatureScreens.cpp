#include "main/FeatureScreens.h"

namespace vrex {

std::shared_ptr<const ScreenBuilders> featureScreens()
{
    auto screens = std::make_shared<ScreenBuilders>();
    // Each feature library registers its screens here, e.g. registerWallsScreens(*screens).
    return screens;
}

std::vector<providers::Override> featureSessionOverrides()
{
    return {screenBuildersProvider.overrideWithValue(featureScreens())};
}

}  // namespace vrex
