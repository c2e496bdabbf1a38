// The photos of wall templates in the real file store: every signed-in climber adds new JPEGs
// under a wall's generator folder and reads them; nobody replaces or removes one, since the
// template and its generated routes show the same file and its address is cached as immutable.
#include "tests/platform/backend/storage_rules/StorageRulesFixture.h"

namespace vrex::testing {
namespace {

// Each test acts as one signed-in climber after another and compares the answer with an empty
// string, for success, or with the store's kUnauthorized code. SetUp makes three accounts and one
// wall document; a test that needs a stored photo uploads it first. Two of the tests also look
// into the store after a refusal, so a right code with a changed store still fails.
const QString kPhoto = QStringLiteral("walls/w1/generator/1766192400000.jpg");

class TemplatePhotoRulesTest : public StorageRulesTest {
protected:
    void SetUp() override
    {
        StorageRulesTest::SetUp();
        alice = person("alice");
        bob = person("bob");
        boss = person("boss");
        seed("roles/" + boss, {{"role", "admin"}});
        seed("walls/w1", {{"name", "Boulder bar"}, {"creatorId", bob}});
    }
    // An empty type names none.
    Outcome uploadAs(const QString& uid, const QString& path, const QString& type, qsizetype bytes = 2048)
    {
        signInAs(uid);
        storage::SettableMetadata metadata;
        // The type is left unset here instead of being set to an empty string, so the case without
        // a type sends metadata that really names none.
        if (!type.isEmpty()) metadata.contentType = type;
        // outcomeOf is private to the base fixture, so its mapping from exception to code is
        // repeated here.
        try {
            awaitTask(backend->storage().ref(path).putData(QByteArray(bytes, 'j'), metadata).result());
            return {};
        } catch (const storage::StorageException& e) {
            return e.code().toStdString();
        }
    }

    QString alice, bob, boss;
};

TEST_F(TemplatePhotoRulesTest, climbersAddNewJpegsThatEveryoneSignedInReads)
{
    EXPECT_EQ(upload(alice, kPhoto), "");
    EXPECT_EQ(read(bob, kPhoto), "");
    EXPECT_EQ(read(alice, kPhoto), "");
    EXPECT_EQ(read(QString(), kPhoto), storage::codes::kUnauthorized);
    EXPECT_EQ(upload(QString(), "walls/w1/generator/1766192400001.jpg"), storage::codes::kUnauthorized);
    // The name refused a line earlier now goes through, so only the missing sign-in stood in the
    // way, and the refused try left no file behind.
    EXPECT_EQ(upload(bob, "walls/w1/generator/1766192400001.jpg"), "");
}

TEST_F(TemplatePhotoRulesTest, nobodyReplacesOrRemovesAStoredPhotoNotEvenItsUploader)
{
    // Without a stored photo the uploads below would be first uploads and go through, so the test
    // stops here on failure.
    ASSERT_EQ(upload(alice, kPhoto), "");
    const QString url = urlOf(kPhoto);
    // The uploader, the wall's creator and an administrator: the three with the best claim to an
    // exception.
    for (const QString& who : {alice, bob, boss}) {
        SCOPED_TRACE(who.toStdString());
        EXPECT_EQ(upload(who, kPhoto), storage::codes::kUnauthorized);
        EXPECT_EQ(remove(who, kPhoto), storage::codes::kUnauthorized);
    }
    EXPECT_TRUE(stored(kPhoto));
    // stored() only tells that some file is there; the address taken before the attempts can also
    // reveal a replaced one.
    EXPECT_EQ(urlOf(kPhoto), url);
}

TEST_F(TemplatePhotoRulesTest, onlyJpegsOfBoundedSizeUnderTheirOwnNamesGoUp)
{
    struct Case {
        const char* name;
        const char* path;
        const char* type;
        qsizetype bytes;
    };
    // Each row breaks one condition and keeps the others valid. No two rows share a path, so no
    // refusal can come from a photo already stored.
    const Case refused[] = {
        {"a picture of another type", "walls/w1/generator/1766192400002.jpg", "image/png", 2048},
        {"a file that is no picture", "walls/w1/generator/1766192400003.jpg", "text/html", 2048},
        {"a file that names no type", "walls/w1/generator/1766192400006.jpg", "", 2048},
        {"an empty file", "walls/w1/generator/1766192400004.jpg", "image/jpeg", 0},
        {"a name that is no time", "walls/w1/generator/latest.jpg", "image/jpeg", 2048},
        {"a deeper folder", "walls/w1/generator/x/1766192400005.jpg", "image/jpeg", 2048},
        {"the generator folder itself", "walls/w1/generator", "image/jpeg", 2048},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(uploadAs(alice, QString::fromLatin1(c.path), QString::fromLatin1(c.type), c.bytes),
                  storage::codes::kUnauthorized);
        EXPECT_FALSE(stored(QString::fromLatin1(c.path)));
    }
}

}  // namespace
}  // namespace vrex::testing
