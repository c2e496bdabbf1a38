#include "platform/firestore/wire/WireCodec.h"
#include "platform/firestore/wire/WireDataCache.h"
#include "platform/firestore/wire/WireWriter.h"

#include <gtest/gtest.h>

namespace vrex::firestore::wire {
namespace {

QByteArray wireMapBytes(const ValueMap& map)
{
    WireWriter writer;
    writer.map(map);
    return writer.take();
}

std::shared_ptr<const ValueMap> wireRoute(int n)
{
    return std::make_shared<const ValueMap>(ValueMap{{"name", QStringLiteral("Route %1").arg(n)}, {"grade", n},
                                                     {"tags", ValueList{"crimp", "slab"}}});
}

TEST(WireDataCacheTest, keepsEachDataMapsBytesWhileTheMapLivesAndWritesANewMapAfresh)
{
    WireDataCache cache;
    auto route = wireRoute(1);
    EXPECT_EQ(cache.encodedData(route), wireMapBytes(*route));
    EXPECT_EQ(cache.encodedData(route), wireMapBytes(*route));
    EXPECT_EQ(cache.size(), 1u);

    // Freed, and most likely another map made at its address: its own bytes, never the old ones.
    const ValueMap* freedAt = route.get();
    const std::weak_ptr<const ValueMap> gone = route;
    route.reset();
    ASSERT_TRUE(gone.expired());
    const auto next = wireRoute(2);
    EXPECT_EQ(cache.encodedData(next), wireMapBytes(*next)) << (next.get() == freedAt ? "at the freed address" : "");
}

TEST(WireDataCacheTest, staysWithinItsBudgetLettingTheLeastRecentlyUsedGo)
{
    std::vector<std::shared_ptr<const ValueMap>> routes;
    for (int i = 0; i < 200; ++i) routes.push_back(wireRoute(i));
    const qsizetype one = wireMapBytes(*routes.front()).size();
    WireDataCache cache(40 * (one + 200));
    for (const auto& route : routes) EXPECT_EQ(cache.encodedData(route), wireMapBytes(*route));
    EXPECT_LE(cache.usedBytes(), 40 * (one + 200));
    EXPECT_GE(cache.size(), 20u);
    EXPECT_LT(cache.size(), 200u);
    // The last one written is kept; written again it is the same bytes.
    const std::size_t kept = cache.size();
    EXPECT_EQ(cache.encodedData(routes.back()), wireMapBytes(*routes.back()));
    EXPECT_EQ(cache.size(), kept);

    // A frame of documents written through the cache is the frame written without it.
    std::vector<WireDocument> documents;
    for (int i = 0; i < 5; ++i) documents.push_back({QStringLiteral("walls/w/routes/r%1").arg(i), 0, routes[static_cast<std::size_t>(i)], false, false, {}});
    EXPECT_EQ(encodeDocumentsReplyFrame(3, documents, &cache), encodeDocumentsReplyFrame(3, documents));
    EXPECT_EQ(encodeDocumentsReplyFrame(3, documents, &cache), encodeDocumentsReplyFrame(3, documents));
}

}  // namespace
}  // namespace vrex::firestore::wire
