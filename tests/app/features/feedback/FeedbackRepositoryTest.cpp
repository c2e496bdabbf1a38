// Sending feedback on the embedded backend: the document and its photos, the progress, the one
// batch with the rate stamp, the wait after a send, a failed send run again, and the rules.
#include "features/feedback/domain/FeedbackRules.h"
#include "tests/app/features/feedback/FeedbackDataFixture.h"

#include "core/constants/AppVersion.h"
#include "platform/storage/Metadata.h"
#include "platform/storage/Storage.h"
#include "platform/storage/StorageException.h"

#include <gtest/gtest.h>

#include <functional>

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

using firestore::ErrorCode;
using firestore::FieldValue;
using firestore::ValueList;

// Gives an empty list when the value is absent or not a list, and passes over elements that are
// not strings. A wrong type therefore shows up as a list that is too short in the comparisons.
QStringList textsOf(const firestore::Value& value)
{
    QStringList texts;
    if (const ValueList* list = value.toList()) {
        for (const firestore::Value& element : *list) {
            if (const QString* text = element.getIf<QString>()) texts.push_back(*text);
        }
    }
    return texts;
}

// Sends with no, one, five and seven photos and checks the document, the objects, the rate stamp
// and the progress values of each. The expected paths are built from the sender, the id and the
// position, so the order of the photos is checked too.
TEST_F(FeedbackDataTest, aSendUploadsThePhotosInOrderThenCommitsTheDocumentWithTheStamp)
{
    struct Case {
        const char* name;
        int photos;
        QString email;
    };
    const std::vector<Case> cases{{"no photo", 0, QStringLiteral("jana@example.invalid")},
                                  {"one photo", 1, QStringLiteral("jana@example.invalid")},
                                  {"five photos, no e-mail", 5, QString()},
                                  {"seven offered, five sent", 7, QString()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases send as the same user, and each commit starts a wait.
        RateLimits::forgetAll();
        // The photo counts differ from case to case, so each one gets its own document.
        const QString id = QStringLiteral("fb%1").arg(c.photos);
        std::vector<double> progress;
        FeedbackSubmission sent = submission(id, photoFiles(c.photos));
        sent.email = c.email;
        awaitTask(repository->send(sent.email, id, [&progress](double value) { progress.push_back(value); },
                                   sent.photos, sent.text, sent.uid, sent.userName));
        settle();

        // Seven offered photos are cut to the limit of five; the expected lists below are built
        // for that number.
        const int n = std::min(c.photos, feedbackLimits::photosMax);
        const std::optional<ValueMap> stored = this->stored(QStringLiteral("feedback/") + id);
        ASSERT_TRUE(stored.has_value());
        QStringList paths;
        for (int i = 0; i < n; ++i) paths.push_back(QStringLiteral("feedback/%1/%2/photo_%3.jpg").arg(me, id).arg(i));
        EXPECT_EQ(textsOf(stored->value("photoPaths")), paths);
        const QStringList urls = textsOf(stored->value("photoUrls"));
        ASSERT_EQ(urls.size(), n);
        for (int i = 0; i < n; ++i) EXPECT_TRUE(urls[i].contains(QStringLiteral("photo_%1.jpg").arg(i))) << urls[i].toStdString();
        QStringList objects = objectsUnder(QStringLiteral("feedback/%1/%2").arg(me, id));
        // The listing promises no order. With single digits, sorting by text is also sorting by
        // number, so it lines up with paths.
        objects.sort();
        EXPECT_EQ(objects, paths);
        EXPECT_EQ(*stored->value("uid").getIf<QString>(), me);
        EXPECT_EQ(*stored->value("userName").getIf<QString>(), QStringLiteral("Jana"));
        EXPECT_EQ(*stored->value("text").getIf<QString>(), sent.text);
        EXPECT_EQ(*stored->value("appVersion").getIf<QString>(), QString::fromLatin1(kAppVersion));
        EXPECT_EQ(*stored->value("platform").getIf<QString>(), QStringLiteral("macos"));
        // Without an address the field is left out, not stored as an empty text.
        EXPECT_EQ(stored->contains("email"), !c.email.isEmpty());
        EXPECT_EQ(stored->value("createdAt").type(), firestore::Value::Type::Timestamp);
        const std::optional<ValueMap> stamps = this->stored(QStringLiteral("rateLimits/") + me);
        ASSERT_TRUE(stamps.has_value());
        EXPECT_EQ(stamps->value("feedback").type(), firestore::Value::Type::Timestamp);

        // The photos run from 0 to 0.92, photo i starting at i/n of it; then 0.95 and 1.
        ASSERT_GE(progress.size(), 2u);
        EXPECT_DOUBLE_EQ(progress[progress.size() - 2], 0.95);
        EXPECT_DOUBLE_EQ(progress.back(), 1.0);
        // Progress may stand still but never go back; the small allowance is for rounding.
        for (std::size_t k = 1; k < progress.size(); ++k) EXPECT_GE(progress[k], progress[k - 1] - 1e-9) << k;
        if (n == 0) {
            // With no photos, only 0.95 and 1 are reported.
            EXPECT_EQ(progress.size(), 2u);
        } else {
            for (int i = 0; i < n; ++i) {
                // With five photos the share of 0.92 is split into starts at 0, 0.184, 0.368,
                // 0.552 and 0.736.
                const double start = i * feedbackLimits::photosShare / n;
                EXPECT_NE(std::find_if(progress.begin(), progress.end(), [start](double v) { return std::abs(v - start) < 1e-9; }),
                          progress.end())
                    << "photo " << i << " starts at " << start;
            }
            // The third value from the end is the last one reported by the photos. It exists
            // because each photo reports at least its start.
            EXPECT_LE(progress[progress.size() - 3], feedbackLimits::photosShare + 1e-9);
        }
    }
}

TEST_F(FeedbackDataTest, thePhotosAreStoredAsJpegsThatAreKeptForAYear)
{
    // The empty callback shows that a send also works when nobody listens to its progress.
    awaitTask(repository->send(submission(QStringLiteral("fbmeta"), photoFiles(1)), {}));
    const storage::FullMetadata metadata =
        awaitTask(backend->storage().ref(QStringLiteral("feedback/%1/fbmeta/photo_0.jpg").arg(me)).getMetadata());
    EXPECT_EQ(metadata.contentType, QStringLiteral("image/jpeg"));
    // 31,536,000 s are 365 days.
    EXPECT_EQ(metadata.cacheControl, QStringLiteral("public, max-age=31536000, immutable"));
}

// Runs one task object twice, with a failure in between. The task keeps its submission, id
// included, so the second run writes to the same paths and overwrites what the first one left.
TEST_F(FeedbackDataTest, aFailedSendRunAgainReusesItsIdAndPaths)
{
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        std::function<void()> mendIt;
        // Two when the uploads had finished before the commit failed, none when the uploads
        // themselves were refused.
        int objectsAfterFailure;
    };
    // The first fault hits a single write and is then used up, so it needs no mending. The second
    // needs the same user to sign in again; another uid would change the paths.
    const std::vector<Case> cases{
        {"the commit failed after both uploads",
         [this] { backend->firestoreEngine().failNextWrite(ErrorCode::Unavailable); }, [] {}, 2},
        {"the uploads were refused while signed out",
         [this] { awaitTask(backend->auth().signOut()); },
         [this] { ASSERT_EQ(signInAs(QStringLiteral("jana")), me); }, 0},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RateLimits::forgetAll();
        const QString id = QStringLiteral("retry%1").arg(round++);
        const auto task = feedbackSendTask(submission(id, photoFiles(2)));
        // The fault is set after the task was built and before it runs, so it is the run that
        // meets it.
        c.breakIt();
        bool failed = false;
        try {
            awaitTask(task([](double) {}));
        } catch (...) {
            failed = true;
        }
        settle();
        EXPECT_TRUE(failed);
        EXPECT_FALSE(exists(QStringLiteral("feedback/") + id));
        // A failed send must not hold up the retry, so no waiting time may have started.
        EXPECT_EQ(RateLimits::remaining(RateLimitedAction::feedback), 0ms) << "the wait starts at a commit only";
        EXPECT_EQ(objectsUnder(QStringLiteral("feedback/") + me + QLatin1Char('/') + id).size(), c.objectsAfterFailure);

        c.mendIt();
        // The same task again, not a new one: this is what shows that the id is reused.
        awaitTask(task([](double) {}));
        settle();
        const std::optional<ValueMap> stored = this->stored(QStringLiteral("feedback/") + id);
        ASSERT_TRUE(stored.has_value());
        const QStringList paths{QStringLiteral("feedback/%1/%2/photo_0.jpg").arg(me, id),
                                QStringLiteral("feedback/%1/%2/photo_1.jpg").arg(me, id)};
        EXPECT_EQ(textsOf(stored->value("photoPaths")), paths);
        // Lists the sender's whole folder, which also holds the photos of the earlier round, and
        // keeps the paths with this id.
        QStringList objects = objectsUnder(QStringLiteral("feedback/") + me);
        objects = objects.filter(id);
        objects.sort();
        EXPECT_EQ(objects, paths) << "the second run replaced the photos, it added none";
    }
}

// Walks the manual clock through the minute after a commit and reads the wait a user would be
// told.
TEST_F(FeedbackDataTest, anotherSendWaitsAMinuteFromTheCommit)
{
    EXPECT_TRUE(std::holds_alternative<FeedbackReady>(checkFeedback(QStringLiteral("hi"), RateLimits::remaining(RateLimitedAction::feedback))));
    awaitTask(repository->send(submission(QStringLiteral("first")), {}));
    // Gives 0 when the check asks for no wait, which cannot be mistaken for one, since a wait is
    // at least 1 s.
    const auto waitFor = [] {
        const FeedbackCheck check = checkFeedback(QStringLiteral("again"), RateLimits::remaining(RateLimitedAction::feedback));
        const auto* wait = std::get_if<FeedbackMustWait>(&check);
        return wait ? wait->seconds : 0;
    };
    clock.advance(500ms);
    // 59,500 ms are left: 59 whole seconds plus one make 60.
    EXPECT_EQ(waitFor(), 60);
    clock.advance(58900ms);
    // 59,400 ms have passed and 600 ms are left: no whole second plus one makes 1.
    EXPECT_EQ(waitFor(), 1);
    clock.advance(600ms);
    EXPECT_EQ(waitFor(), 0) << "60 s after the commit the next one may go";
}

// Writes straight to the database and the file store, past the repository, so that the rules alone
// decide what is accepted.
TEST_F(FeedbackDataTest, theRulesKeepFeedbackToItsSenderAndItsBounds)
{
    const QString bob = QStringLiteral("bob");
    // Gives the error code of the write, or nothing when it went through. All fields but the id,
    // the uid and the text stay the same, so a refusal comes down to one of these.
    const auto write = [this](const QString& id, const QString& uid, const QString& text) {
        const ValueMap data{{"uid", uid},
                            {"userName", "Jana"},
                            {"text", text},
                            {"photoUrls", ValueList{}},
                            {"photoPaths", ValueList{}},
                            {"appVersion", "1.12.33"},
                            {"platform", "macos"},
                            {"createdAt", FieldValue::serverTimestamp()}};
        return errorCodeOf(db().doc(QStringLiteral("feedback/") + id).set(data));
    };
    struct Case {
        const char* name;
        QString id;
        QString uid;
        QString text;
        std::optional<ErrorCode> expected;
    };
    // The order matters: the last case writes over the document that the first one stored. The
    // texts of 3000 and 3001 characters lie on either side of the limit.
    const std::vector<Case> cases{
        {"own, 3000 characters", "ok3000", me, QString(3000, QLatin1Char('a')), std::nullopt},
        {"own, 3001 characters", "long", me, QString(3001, QLatin1Char('a')), ErrorCode::PermissionDenied},
        {"own, empty", "empty", me, QString(), ErrorCode::PermissionDenied},
        {"in another user's name", "forged", bob, QStringLiteral("hello"), ErrorCode::PermissionDenied},
        {"over a stored one", "ok3000", me, QStringLiteral("changed"), ErrorCode::PermissionDenied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(write(c.id, c.uid, c.text), c.expected);
    }
    // The sender asks for a document of their own, and even that is refused.
    EXPECT_EQ(errorCodeOf(db().doc(QStringLiteral("feedback/ok3000")).get()), ErrorCode::PermissionDenied)
        << "nobody reads feedback back";

    // The file store takes photos only into the sender's own folder.
    storage::SettableMetadata jpeg;
    jpeg.contentType = QStringLiteral("image/jpeg");
    // Counts only a storage exception as a refusal; any other exception leaves the lambda and
    // fails the test.
    const auto refused = [this, &jpeg](const QString& path) {
        try {
            awaitTask(backend->storage().ref(path).putData(QByteArray(2048, 'j'), jpeg).result());
            return false;
        } catch (const storage::StorageException&) {
            return true;
        }
    };
    // Both uploads have the same bytes and the same type and differ only in the uid in the path.
    // The first going through shows that the second is refused for its folder.
    EXPECT_FALSE(refused(QStringLiteral("feedback/%1/x/photo_0.jpg").arg(me)));
    EXPECT_TRUE(refused(QStringLiteral("feedback/%1/x/photo_0.jpg").arg(bob)));
}

// Checks the plain functions without a backend: the text is trimmed and tested before the wait is
// looked at, and the wait is the whole seconds left plus one, so 999 ms gives 1 and 1000 ms gives
// 2.
TEST(FeedbackRules, theTextMustHoldSomethingAndTheWaitIsWholeSecondsPlusOne)
{
    struct Case {
        const char* name;
        QString text;
        std::chrono::milliseconds remaining;
        // The alternatives must stand in the same order as in FeedbackCheck, because the two are
        // compared by index.
        std::variant<FeedbackNeedsText, FeedbackMustWait, FeedbackReady> expected;
    };
    const std::vector<Case> cases{
        {"empty", QString(), 0ms, FeedbackNeedsText{}},
        {"blanks and line breaks", QStringLiteral("  \n\t "), 0ms, FeedbackNeedsText{}},
        {"blank while waiting: the text comes first", QStringLiteral(" "), 5000ms, FeedbackNeedsText{}},
        {"trimmed", QStringLiteral("  more grades \n"), 0ms, FeedbackReady{QStringLiteral("more grades")}},
        {"a moment left", QStringLiteral("x"), 1ms, FeedbackMustWait{1}},
        {"just under a second", QStringLiteral("x"), 999ms, FeedbackMustWait{1}},
        {"one second", QStringLiteral("x"), 1000ms, FeedbackMustWait{2}},
        {"59.5 s", QStringLiteral("x"), 59500ms, FeedbackMustWait{60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FeedbackCheck check = checkFeedback(c.text, c.remaining);
        // Stops the test on a different outcome; std::get below would throw if the expected
        // alternative were another one.
        ASSERT_EQ(check.index(), c.expected.index());
        if (const auto* wait = std::get_if<FeedbackMustWait>(&check)) {
            EXPECT_EQ(wait->seconds, std::get<FeedbackMustWait>(c.expected).seconds);
        }
        if (const auto* ready = std::get_if<FeedbackReady>(&check)) {
            EXPECT_EQ(ready->text, std::get<FeedbackReady>(c.expected).text);
        }
    }
    // Three photos are chosen already, so of the eight offered the first two fill the places up to
    // five.
    EXPECT_EQ(feedbackPhotosToAdd(3, {"a", "b", "c", "d", "e", "f", "g", "h"}), QStringList({"a", "b"}));
    // With five chosen there is no place left, and nothing is added.
    EXPECT_TRUE(feedbackPhotosToAdd(5, {"a"}).isEmpty());
}

}  // namespace
}  // namespace vrex::testing
