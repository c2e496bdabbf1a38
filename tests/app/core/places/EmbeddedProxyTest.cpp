#include "core/places/GooglePlacesService.h"
#include "tests/platform/backend/BackendFixture.h"

namespace vrex::testing {
namespace {

// The embedded backend has no Google access: its places proxy says so, and the client turns that
// into a failure the place link sheet can name, never into "nothing found".
class EmbeddedPlacesProxyTest : public BackendTest {};

TEST_F(EmbeddedPlacesProxyTest, theOfflineProxyIsAClearFailureNotAnEmptyAnswer)
{
    qunsetenv("VREX_PLACES_API_KEY");
    functions::Functions::install(&backend->functions());
    GooglePlacesService service([]() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("some-token"); });
    try {
        awaitTask(service.searchPlaces(QStringLiteral("Boulder Bar"), QStringLiteral("Bratislava"), std::nullopt, std::nullopt));
        ADD_FAILURE() << "the search did not fail";
    } catch (const GooglePlacesException& error) {
        EXPECT_EQ(error.statusCode(), 503);
        EXPECT_EQ(error.reason(), QStringLiteral("not-available-offline"));
    }
    EXPECT_THROW(awaitTask(service.resolveInput(QStringLiteral("Boulder Bar Bratislava"), QStringLiteral("en"))),
                 GooglePlacesException);
    EXPECT_TRUE(awaitTask(service.fetchPlacePhotos(QStringLiteral("ChIJembeddedproxy01"), 2)).empty());
    functions::Functions::install(nullptr);
}

}  // namespace
}  // namespace vrex::testing
