// The documents a server holds for point reads: what a read begun before a commit found is never
// kept, the table stays within its bytes, and a held answer is given only as the rules allow it.
#include "platform/backend/rules/Conditions.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/HeldDocuments.h"
#include "tests/platform/firestore/FirestoreFixture.h"
#include "tests/support/TemporaryFolders.h"

#include <gtest/gtest.h>

namespace {

using namespace vrex::firestore;
using vrex::firestore::embedded::Auth;
using vrex::firestore::embedded::EmbeddedBackend;
using vrex::firestore::embedded::HeldDocuments;
using vrex::firestore::embedded::StoredDocument;
using vrex::firestore::testing::codeOf;
namespace conditions = vrex::backend::rules::conditions;

StoredDocument heldTestDocument(const QString& path, std::int64_t version, int fields = 1)
{
    ValueMap data;
    for (int i = 0; i < fields; ++i) data.insert(QStringLiteral("f%1").arg(i), QStringLiteral("value %1").arg(i));
    StoredDocument document;
    document.path = path;
    document.data = std::make_shared<const ValueMap>(std::move(data));
    document.version = version;
    return document;
}

TEST(HeldDocuments, aReadBegunBeforeACommitOfItsPathKeepsNothing)
{
    HeldDocuments held;
    const HeldDocuments::ReadTicket before = held.beforeRead();
    held.forget({QStringLiteral("walls/a")});
    // The read found the document as it was before the commit: it must not stand for it now.
    EXPECT_FALSE(held.keep(before, QStringLiteral("walls/a"), heldTestDocument(QStringLiteral("walls/a"), 1), "old"));
    EXPECT_EQ(held.find(QStringLiteral("walls/a")), nullptr);
    // Another path's read of the same moment is kept, and so is a read begun after the commit.
    EXPECT_TRUE(held.keep(before, QStringLiteral("walls/b"), heldTestDocument(QStringLiteral("walls/b"), 1), "b"));
    const HeldDocuments::ReadTicket after = held.beforeRead();
    EXPECT_TRUE(held.keep(after, QStringLiteral("walls/a"), heldTestDocument(QStringLiteral("walls/a"), 2), "new"));
    ASSERT_NE(held.find(QStringLiteral("walls/a")), nullptr);
    EXPECT_EQ(held.find(QStringLiteral("walls/a"))->encoded, "new");
    // A later commit forgets it again, at once.
    held.forget({QStringLiteral("walls/a")});
    EXPECT_EQ(held.find(QStringLiteral("walls/a")), nullptr);
    EXPECT_NE(held.find(QStringLiteral("walls/b")), nullptr);

    // Past the paths it remembers, every read begun before is refused instead.
    const HeldDocuments::ReadTicket early = held.beforeRead();
    std::vector<QString> many;
    for (int i = 0; i < 50'000; ++i) many.push_back(QStringLiteral("ascents/a%1").arg(i));
    held.forget(many);
    EXPECT_FALSE(held.keep(early, QStringLiteral("ascents/a1"), std::nullopt, "absent"));
    EXPECT_FALSE(held.keep(early, QStringLiteral("walls/c"), std::nullopt, "absent"));
    EXPECT_TRUE(held.keep(held.beforeRead(), QStringLiteral("walls/c"), std::nullopt, "absent"));
}

TEST(HeldDocuments, closedItHoldsNothingAndReadsBegunBeforeItOpenedKeepNothing)
{
    HeldDocuments held;
    ASSERT_TRUE(held.keep(held.beforeRead(), QStringLiteral("walls/a"), heldTestDocument(QStringLiteral("walls/a"), 1), "a"));
    const HeldDocuments::ReadTicket beforeClosing = held.beforeRead();
    held.close();
    EXPECT_FALSE(held.isOpen());
    EXPECT_EQ(held.size(), 0u);
    EXPECT_EQ(held.usedBytes(), 0);
    EXPECT_FALSE(held.keep(held.beforeRead(), QStringLiteral("walls/a"), heldTestDocument(QStringLiteral("walls/a"), 1), "a"));
    const HeldDocuments::ReadTicket whileClosed = held.beforeRead();
    held.open();
    EXPECT_FALSE(held.keep(beforeClosing, QStringLiteral("walls/a"), heldTestDocument(QStringLiteral("walls/a"), 1), "a"));
    EXPECT_FALSE(held.keep(whileClosed, QStringLiteral("walls/a"), heldTestDocument(QStringLiteral("walls/a"), 1), "a"));
    EXPECT_TRUE(held.keep(held.beforeRead(), QStringLiteral("walls/a"), heldTestDocument(QStringLiteral("walls/a"), 1), "a"));
    // Opening what is open refuses nothing under way.
    const HeldDocuments::ReadTicket open = held.beforeRead();
    held.open();
    EXPECT_TRUE(held.keep(open, QStringLiteral("walls/b"), std::nullopt, "b"));
}

TEST(HeldDocuments, itsBytesStayWithinTheBoundTheLeastRecentlyUsedLeavingFirst)
{
    constexpr std::int64_t kBudget = 64 * 1024;
    HeldDocuments held(kBudget);
    const QByteArray encoded(600, 'x');
    const auto path = [](int i) { return QStringLiteral("routes/r%1").arg(i); };
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(held.keep(held.beforeRead(), path(i), heldTestDocument(path(i), 1, 8), encoded));
    const std::size_t fitting = held.size();
    ASSERT_EQ(fitting, 20u);
    for (int i = 20; i < 400; ++i) {
        // The first one is read again and again: it stays.
        ASSERT_NE(held.find(path(0)), nullptr) << i;
        ASSERT_TRUE(held.keep(held.beforeRead(), path(i), heldTestDocument(path(i), 1, 8), encoded));
        ASSERT_LE(held.usedBytes(), kBudget);
    }
    EXPECT_LT(held.size(), 400u);
    EXPECT_GT(held.size(), 20u);
    EXPECT_NE(held.find(path(0)), nullptr);
    EXPECT_EQ(held.find(path(1)), nullptr);
    EXPECT_NE(held.find(path(399)), nullptr);
    // One larger than the whole bound is not held at all, and evicts nothing.
    const std::size_t before = held.size();
    EXPECT_FALSE(held.keep(held.beforeRead(), path(1000), std::nullopt, QByteArray(kBudget, 'y')));
    EXPECT_EQ(held.size(), before);
}

// A backend on a real SQLite file whose rules decide reads by the signed-in user alone, by another
// document (a grant), or for everyone.
class HeldGetTest : public ::testing::Test {
protected:
    HeldGetTest()
    {
        vrex::backend::rules::RuleTable rules;
        rules.match(QStringLiteral("private/{uid}")).read(conditions::isUser(QStringLiteral("uid"))).write(conditions::isUser(QStringLiteral("uid")));
        rules.match(QStringLiteral("secrets/{id}"))
            .get([](const vrex::backend::rules::Request& request) {
                return request.signedIn() && request.documents &&
                       request.documents->before(QStringLiteral("grants/") + *request.uid) != nullptr;
            })
            .write(conditions::signedIn());
        rules.match(QStringLiteral("grants/{uid}")).read(conditions::anyone()).write(conditions::signedIn());
        backend_ = EmbeddedBackend::open(dir_.filePath(QStringLiteral("documents.sqlite")), std::move(rules));
    }

    Auth as(const QString& uid) const { return backend_->resolve(Auth::user(uid)); }

    // What a session does after reading the store for a point read.
    void readAndHold(const QString& path)
    {
        const HeldDocuments::ReadTicket ticket = backend_->heldDocuments().beforeRead();
        ASSERT_TRUE(backend_->heldDocuments().keep(ticket, path, backend_->document(path), path.toUtf8()));
    }

    vrex::testing::TemporaryDir dir_;
    std::shared_ptr<EmbeddedBackend> backend_;
};

TEST_F(HeldGetTest, anotherUserIsRefusedAHeldDocumentAndAHeldAbsenceAsTheRulesRefuseThem)
{
    backend_->commit({Write::set(QStringLiteral("private/alice"), {{"note", "mine"}})}, as(QStringLiteral("alice")));
    readAndHold(QStringLiteral("private/alice"));
    readAndHold(QStringLiteral("private/carol"));

    const auto mine = backend_->heldGet(QStringLiteral("private/alice"), as(QStringLiteral("alice")), 0);
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(mine->document.has_value());
    EXPECT_EQ(mine->document->data->value(QStringLiteral("note")), Value("mine"));
    EXPECT_EQ(codeOf([&] { backend_->heldGet(QStringLiteral("private/alice"), as(QStringLiteral("bob")), 0); }),
              ErrorCode::PermissionDenied);
    EXPECT_EQ(codeOf([&] { backend_->heldGet(QStringLiteral("private/alice"), backend_->resolve(Auth::user(std::nullopt)), 0); }),
              ErrorCode::PermissionDenied);
    // Absence answers as the store would: to its owner it is a missing document, to others a refusal.
    const auto absent = backend_->heldGet(QStringLiteral("private/carol"), as(QStringLiteral("carol")), 0);
    ASSERT_NE(absent, nullptr);
    EXPECT_FALSE(absent->document.has_value());
    EXPECT_EQ(codeOf([&] { backend_->heldGet(QStringLiteral("private/carol"), as(QStringLiteral("alice")), 0); }),
              ErrorCode::PermissionDenied);
    EXPECT_EQ(backend_->heldAnswers(), 5u);

    // A commit this backend has not announced yet is not answered from what it holds.
    EXPECT_EQ(backend_->heldGet(QStringLiteral("private/alice"), as(QStringLiteral("alice")), backend_->announcedThrough() + 1),
              nullptr);
    // The commit forgets what it wrote, a created document as a changed one.
    backend_->commit({Write::set(QStringLiteral("private/alice"), {{"note", "changed"}}),
                      Write::set(QStringLiteral("private/carol"), {{"note", "new"}})},
                     Auth::server());
    EXPECT_EQ(backend_->heldGet(QStringLiteral("private/alice"), as(QStringLiteral("alice")), 0), nullptr);
    EXPECT_EQ(backend_->heldGet(QStringLiteral("private/carol"), as(QStringLiteral("carol")), 0), nullptr);
    EXPECT_EQ(backend_->heldDocuments().size(), 0u);
}

TEST_F(HeldGetTest, aReadWhoseRuleReadsAnotherDocumentIsLeftToTheStore)
{
    backend_->commit({Write::set(QStringLiteral("grants/alice"), {{"granted", true}}),
                      Write::set(QStringLiteral("secrets/s1"), {{"code", "1234"}})},
                     as(QStringLiteral("alice")));
    readAndHold(QStringLiteral("secrets/s1"));
    const std::uint64_t answered = backend_->heldAnswers();
    // Neither allowed nor refused from the table: the grant is the store's to tell.
    EXPECT_EQ(backend_->heldGet(QStringLiteral("secrets/s1"), as(QStringLiteral("alice")), 0), nullptr);
    EXPECT_EQ(backend_->heldGet(QStringLiteral("secrets/s1"), as(QStringLiteral("bob")), 0), nullptr);
    EXPECT_EQ(backend_->heldAnswers(), answered);
    // Signed out, the rule refuses before it reads anything: that answer is the table's.
    EXPECT_EQ(codeOf([&] { backend_->heldGet(QStringLiteral("secrets/s1"), backend_->resolve(Auth::user(std::nullopt)), 0); }),
              ErrorCode::PermissionDenied);
}

}  // namespace
