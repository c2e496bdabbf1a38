// Who may read, create, change and delete the route generator's wall templates, on the app's
// database with its real rules: the author and the administrators edit, everybody signed in reads,
// and the fields the backend and the first save own never move.
#include "tests/platform/backend/walls/WallRulesFixture.h"

#include <chrono>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

const QString kTemplate = QStringLiteral("wallTemplates/t1");

class TemplateRulesTest : public WallRulesTest {
protected:
    void SetUp() override { seed(QStringLiteral("roles/boss"), {{"role", "admin"}}); }

    // The fields of a template as the repository's first save writes them.
    static ValueMap firstSave(const QString& author)
    {
        return {{"v", 1},
                {"wallId", "w1"},
                {"authorId", author},
                {"name", "Left arete"},
                {"photoUrl", ""},
                {"holds", ValueList{}},
                {"createdAt", FieldValue::serverTimestamp()},
                {"updatedAt", FieldValue::serverTimestamp()}};
    }
    static std::vector<Write> saveOf(const ValueMap& fields)
    {
        std::vector<firestore::FieldPath> keys;
        for (const auto& [key, value] : fields) keys.emplace_back(key);
        return {Write::set(kTemplate, fields, SetOptions::mergeFields(keys))};
    }
    // A time the device's clock gave, a little behind the server's.
    Timestamp deviceTime() const { return Timestamp::fromDateTime(clock_.now().addSecs(-30)); }
    // A template of alice's, stored with its count as the backend keeps it.
    void storeAlicesTemplate()
    {
        ValueMap stored = firstSave("alice");
        stored.insert("createdAt", now());
        stored.insert("updatedAt", now());
        stored.insert("routeCount", 4);
        seed(kTemplate, stored);
    }
};

TEST_F(TemplateRulesTest, aTemplateIsCreatedOnlyInTheWritersNameWithTheServersTimesAndNoCount)
{
    struct Case {
        const char* name;
        const char* writer;
        ValueMap changes;
        bool allowed;
    };
    const Case cases[] = {
        {"the author's own", "alice", {}, true},
        {"in another climber's name", "bob", {}, false},
        {"with a count of its own", "alice", {{"routeCount", 12}}, false},
        {"with a creation time of the device's", "alice", {{"createdAt", deviceTime()}}, false},
        {"without a wall", "alice", {{"wallId", ""}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ValueMap fields = firstSave("alice");
        for (const auto& [key, value] : c.changes) fields.insert(key, value);
        const bool allowed = commitAs(QString::fromLatin1(c.writer), saveOf(fields));
        EXPECT_EQ(allowed, c.allowed);
        if (allowed) server().commit({Write::remove(kTemplate)}, firestore::embedded::Auth::server());
    }
    // A first save may leave its creation time to the next one.
    ValueMap withoutCreation = firstSave("alice");
    withoutCreation.remove("createdAt");
    EXPECT_TRUE(commitAs("alice", saveOf(withoutCreation)));
}

TEST_F(TemplateRulesTest, theAuthorAndAnAdministratorChangeAndDeleteItAndNobodyElse)
{
    storeAlicesTemplate();
    const ValueMap rename{{"name", "Right arete"}, {"updatedAt", FieldValue::serverTimestamp()}};
    EXPECT_FALSE(commitAs("bob", saveOf(rename)));
    EXPECT_FALSE(commitAs("bob", {Write::remove(kTemplate)}));
    EXPECT_EQ(stored(kTemplate)->value("name"), Value("Left arete"));

    EXPECT_TRUE(commitAs("alice", saveOf(rename)));
    EXPECT_TRUE(commitAs("boss", saveOf({{"name", "Kept by the gym"}, {"updatedAt", FieldValue::serverTimestamp()}})));
    EXPECT_EQ(stored(kTemplate)->value("name"), Value("Kept by the gym"));
    // The count the backend keeps survives merged saves.
    EXPECT_EQ(stored(kTemplate)->value("routeCount"), Value(4));

    EXPECT_TRUE(commitAs("boss", {Write::remove(kTemplate)}));
    storeAlicesTemplate();
    EXPECT_TRUE(commitAs("alice", {Write::remove(kTemplate)}));
    EXPECT_FALSE(stored(kTemplate).has_value());
}

TEST_F(TemplateRulesTest, theAuthorTheWallTheCountAndTheFirstSavesTimeNeverMove)
{
    storeAlicesTemplate();
    const Value created = stored(kTemplate)->value("createdAt");
    advance(1h);
    struct Case {
        const char* name;
        ValueMap fields;
    };
    const Case cases[] = {
        {"the author handed to another climber", {{"authorId", "bob"}}},
        {"the template moved to another wall", {{"wallId", "w2"}}},
        {"the count raised", {{"routeCount", 5}}},
        {"the count removed", {{"routeCount", FieldValue::deleteField()}}},
        {"the creation time stamped again", {{"createdAt", FieldValue::serverTimestamp()}}},
        {"the creation time removed", {{"createdAt", FieldValue::deleteField()}}},
        {"the save time set by the device", {{"updatedAt", deviceTime()}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* writer : {"alice", "boss"}) {
            SCOPED_TRACE(writer);
            EXPECT_FALSE(commitAs(QString::fromLatin1(writer), saveOf(c.fields)));
        }
    }
    EXPECT_EQ(stored(kTemplate)->value("createdAt"), created);
    EXPECT_EQ(stored(kTemplate)->value("routeCount"), Value(4));

    // A template stored without its creation time gets it once, at the request's time.
    ValueMap unstamped = firstSave("alice");
    unstamped.remove("createdAt");
    unstamped.insert("updatedAt", now());
    seed(kTemplate, unstamped);
    EXPECT_TRUE(commitAs("alice", saveOf({{"createdAt", FieldValue::serverTimestamp()}, {"updatedAt", FieldValue::serverTimestamp()}})));
    EXPECT_EQ(stored(kTemplate)->value("createdAt"), Value(now()));
}

TEST_F(TemplateRulesTest, signedInClimbersReadTemplatesAndNobodyElse)
{
    storeAlicesTemplate();
    EXPECT_TRUE(getAs("bob", kTemplate));
    EXPECT_TRUE(getAs("alice", kTemplate));
    EXPECT_FALSE(getAs("", kTemplate));
}

}  // namespace
}  // namespace vrex::testing
