// Who writes a competition's pictures: its organisers and administrators; everybody signed in sees
// them.
#include "tests/platform/backend/storage_rules/StorageRulesFixture.h"

namespace vrex::testing {
namespace {

using firestore::Value;
using firestore::ValueList;

// Sets up one competition and four people with different claims on it: olga created it, cora is a
// co-author, root has only the admin role, and kim has none of these.
class CompetitionFileRulesTest : public StorageRulesTest {
protected:
    void SetUp() override
    {
        StorageRulesTest::SetUp();
        // The uids must be in people_ before the seeds below, which build paths and fields from
        // them.
        for (const char* name : {"olga", "cora", "kim", "root"}) {
            people_.insert(QString::fromLatin1(name), person(QString::fromLatin1(name)));
        }
        seed("roles/" + uid("root"), {{"role", "admin"}});
        seed("competitions/c1", {{"creatorId", uid("olga")}, {"coAuthorIds", ValueList{Value(uid("cora"))}}});
    }

    // An unknown name gives an empty uid, which the test uses for someone signed out, so a
    // misspelt name would be refused for the wrong reason.
    QString uid(const char* name) const { return people_.value(QString::fromLatin1(name)); }

    QHash<QString, QString> people_;
};

TEST_F(CompetitionFileRulesTest, organisersAndAdministratorsWriteTheFilesAndSignedInUsersReadThem)
{
    const std::string denied = "unauthorized";
    struct Case {
        const char* path;
        const char* writer;
        bool allowed;
    };
    // The accepted rows also leave the files that the reads and removals below need. The last
    // three rows are refused even to the creator: a wrong name, an extra folder, and a competition
    // with no document.
    const std::vector<Case> uploads{
        {"competitions/c1/cover_1700.jpg", "olga", true},
        {"competitions/c1/map_1700.jpg", "cora", true},
        {"competitions/c1/cover.jpg", "root", true},
        {"competitions/c1/map.jpg", "olga", true},
        {"competitions/c1/boulders/b1/1700_0.jpg", "cora", true},
        {"competitions/c1/boulders/b1/1700_1.jpg", "kim", false},
        {"competitions/c1/cover_1800.jpg", "kim", false},
        {"competitions/c1/notes.txt", "olga", false},
        {"competitions/c1/boulders/b1/extra/1700_0.jpg", "olga", false},
        {"competitions/c-none/cover_1700.jpg", "olga", false},
    };
    for (const Case& c : uploads) {
        const auto outcome = upload(uid(c.writer), QString::fromLatin1(c.path));
        EXPECT_EQ(outcome, c.allowed ? std::string() : denied) << c.path << " by " << c.writer;
    }
    EXPECT_EQ(read(uid("kim"), "competitions/c1/boulders/b1/1700_0.jpg"), std::string());
    EXPECT_EQ(read(QString(), "competitions/c1/boulders/b1/1700_0.jpg"), denied) << "signed out";

    // Kim's refusal comes first, while the file still exists. Cora then removes a picture olga
    // uploaded, so being an organiser is enough.
    EXPECT_EQ(remove(uid("kim"), "competitions/c1/cover_1700.jpg"), denied);
    EXPECT_EQ(remove(uid("cora"), "competitions/c1/cover_1700.jpg"), std::string());
    EXPECT_FALSE(stored("competitions/c1/cover_1700.jpg"));
    EXPECT_EQ(remove(uid("root"), "competitions/c1/boulders/b1/1700_0.jpg"), std::string());
}

}  // namespace
}  // namespace vrex::testing
