// The backend keeps a template's routeCount on the whole embedded backend: one up for each route
// made from it, one down for each deleted, once each, however often a write is retried.
#include "platform/backend/jobs/TemplateRouteCountJob.h"
#include "tests/platform/backend/jobs/JobsFixture.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using firestore::Value;
using firestore::ValueMap;
using firestore::Write;

class TemplateRouteCountJobTest : public JobsTest {
protected:
    void SetUp() override
    {
        JobsTest::SetUp();
        seed(QStringLiteral("walls/w1"), {{"name", "Boulder bar"}, {"creatorId", "wally"}});
        seedTemplate(QStringLiteral("t1"), QStringLiteral("w1"));
        seedTemplate(QStringLiteral("t2"), QStringLiteral("w1"));
    }
    void seedTemplate(const QString& id, const QString& wallId)
    {
        seed(QStringLiteral("wallTemplates/") + id, {{"v", 1}, {"wallId", wallId}, {"authorId", "alice"}, {"name", "Left arete"}});
    }
    // A generated route as the app stores it, with the server's authority.
    void seedRoute(const QString& path, const std::optional<QString>& templateId, const QString& name = QStringLiteral("Blue"))
    {
        ValueMap route{{"name", name}, {"grade", "6A"}, {"creatorId", "alice"}, {"generator", true}};
        if (templateId) route.insert("templateId", *templateId);
        seed(path, route);
        settle();
    }
    void dropRoute(const QString& path)
    {
        server().commit({Write::remove(path)}, firestore::embedded::Auth::server());
        settle();
    }
    Value countOf(const QString& templateId)
    {
        return stored(QStringLiteral("wallTemplates/") + templateId).value_or(ValueMap{}).value("routeCount");
    }
    void settle()
    {
        for (int i = 0; i < 5; ++i) drainEvents();
    }
};

TEST_F(TemplateRouteCountJobTest, eachRouteMadeFromATemplateCountsOnceUntilItIsDeleted)
{
    seedRoute("walls/w1/routes/r1", "t1");
    EXPECT_EQ(countOf("t1"), Value(1));
    seedRoute("walls/w1/routes/r2", "t1");
    EXPECT_EQ(countOf("t1"), Value(2));

    // The same create retried, and an edit of the route: nothing more is counted or written.
    const int templateWrites = commitsOf("wallTemplates/t1");
    seedRoute("walls/w1/routes/r1", "t1");
    seedRoute("walls/w1/routes/r1", "t1", "Blue again");
    EXPECT_EQ(countOf("t1"), Value(2));
    EXPECT_EQ(commitsOf("wallTemplates/t1"), templateWrites);

    dropRoute("walls/w1/routes/r1");
    EXPECT_EQ(countOf("t1"), Value(1));
    // Deleting it again finds nothing to take off.
    dropRoute("walls/w1/routes/r1");
    EXPECT_EQ(countOf("t1"), Value(1));
    dropRoute("walls/w1/routes/r2");
    EXPECT_EQ(countOf("t1"), Value(0));
    EXPECT_EQ(countOf("t2"), Value());
}

TEST_F(TemplateRouteCountJobTest, onlyRoutesOnTheTemplatesOwnWallCountAndNoTemplateIsMadeUp)
{
    seed(QStringLiteral("walls/w2"), {{"name", "Other gym"}, {"creatorId", "mallory"}});
    struct Case {
        const char* name;
        const char* route;
        std::optional<QString> templateId;
    };
    const Case cases[] = {
        {"a route on another wall naming the template", "walls/w2/routes/r1", QStringLiteral("t1")},
        {"a route naming a template that does not exist", "walls/w1/routes/r2", QStringLiteral("missing")},
        {"a route naming a path instead of a template", "walls/w1/routes/r3", QStringLiteral("t1/x")},
        {"a route made by hand", "walls/w1/routes/r4", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seedRoute(QString::fromLatin1(c.route), c.templateId);
        EXPECT_EQ(countOf("t1"), Value());
    }
    EXPECT_FALSE(stored("wallTemplates/missing").has_value());
    EXPECT_FALSE(stored("wallTemplates/t1/x").has_value());
}

TEST_F(TemplateRouteCountJobTest, aRouteMovedToAnotherTemplateLeavesOneAndJoinsTheOther)
{
    seedRoute("walls/w1/routes/r1", "t1");
    seedRoute("walls/w1/routes/r2", "t1");
    seedRoute("walls/w1/routes/r1", "t2");
    EXPECT_EQ(countOf("t1"), Value(1));
    EXPECT_EQ(countOf("t2"), Value(1));
    // The author's later save of the template keeps the count, and the count keeps the save.
    server().commit({Write::set("wallTemplates/t1", {{"name", "Renamed"}}, firestore::SetOptions::merge())},
                    firestore::embedded::Auth::server());
    seedRoute("walls/w1/routes/r3", "t1");
    EXPECT_EQ(countOf("t1"), Value(2));
    EXPECT_EQ(stored("wallTemplates/t1")->value("name"), Value("Renamed"));
}

}  // namespace
}  // namespace vrex::testing
