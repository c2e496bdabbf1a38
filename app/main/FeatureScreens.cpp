/*
 * Gathers what the separate feature libraries offer into the two values a session container starts
 * from. featureScreens() lets each feature write its builders into one shared registry;
 * featureSessionOverrides() puts that registry into its first override and appends the lists that
 * five of the features supply. Neither function keeps its result, so a second call builds a new
 * registry and a new list.
 */
#include "main/FeatureScreens.h"

#include "core/holds/scan_ui/HoldModuleScreens.h"
#include "features/accounts/data/AccountsProviders.h"
#include "features/accounts/presentation/AccountScreens.h"
#include "features/competitions/data/CompetitionsSessionOverrides.h"
#include "features/competitions/presentation/CompetitionsScreens.h"
#include "features/feedback/presentation/FeedbackScreens.h"
#include "features/generator/presentation/GeneratorScreens.h"
#include "features/glossary/presentation/GlossaryScreens.h"
#include "features/home/presentation/HomeScreens.h"
#include "features/invites/data/InvitesSessionOverrides.h"
#include "features/invites/presentation/InvitesScreens.h"
#include "features/map/presentation/MapScreens.h"
#include "features/profile/presentation/ProfileScreens.h"
#include "features/routes/data/RoutesSessionOverrides.h"
#include "features/routes/presentation/RoutesScreens.h"
#include "features/social/presentation/SocialScreens.h"
#include "features/training/presentation/TrainingScreens.h"
#include "features/walls/data/WallsProviders.h"
#include "features/walls/presentation/WallsScreens.h"
#include "features/zaruvev_import/presentation/ZaruvEvImportScreens.h"

namespace vrex {

std::shared_ptr<const ScreenBuilders> featureScreens()
{
    // Mutable while the features register, then returned as a pointer to const, so holders of the
    // result cannot add screens through it.
    auto screens = std::make_shared<ScreenBuilders>();
    registerAccountScreens(*screens);
    registerHomeScreens(*screens);
    registerSocialScreens(*screens);
    registerWallsScreens(*screens);
    registerRoutesScreens(*screens);
    registerMapScreens(*screens);
    registerProfileScreens(*screens);
    registerFeedbackScreens(*screens);
    registerInvitesScreens(*screens);
    registerCompetitionsScreens(*screens);
    registerGeneratorScreens(*screens);
    registerGlossaryScreens(*screens);
    registerTrainingScreens(*screens);
    registerZaruvEvImportScreens(*screens);
    registerHoldModuleScreens(*screens);
    return screens;
}

std::vector<providers::Override> featureSessionOverrides()
{
    // The registry goes in as a finished value: all registration is done before a container can
    // read the first screen.
    std::vector<providers::Override> overrides{screenBuildersProvider.overrideWithValue(featureScreens())};
    // The loop keeps the returned list alive until it ends, so its elements can be moved out
    // instead of copied; the four loops below work the same way. Registering a feature's screens
    // does not bring in its overrides, so a feature that has some needs a loop here too.
    for (providers::Override& account : accountSessionOverrides()) overrides.push_back(std::move(account));
    for (providers::Override& walls : wallsSessionOverrides()) overrides.push_back(std::move(walls));
    for (providers::Override& routes : routesSessionOverrides()) overrides.push_back(std::move(routes));
    for (providers::Override& invites : invitesSessionOverrides()) overrides.push_back(std::move(invites));
    for (providers::Override& competitions : competitionsSessionOverrides()) overrides.push_back(std::move(competitions));
    return overrides;
}

}  // namespace vrex
