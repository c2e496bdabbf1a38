// The event, the queue and its stored form, screen keys, ids and settings: no services involved.
#include "core/analytics/Analytics.h"
#include "core/analytics/AnalyticsEvent.h"
#include "core/analytics/AnalyticsSettings.h"
#include "core/analytics/EventQueue.h"
#include "core/analytics/ServiceIds.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace vrex {
namespace {

using firestore::Value;
using firestore::ValueMap;

// Name and time both follow from the number, so comparing with event(i) shows exactly which event
// is at a place in the queue. It has neither key nor value.
AnalyticsEvent event(int i)
{
    return AnalyticsEvent{QStringLiteral("e%1").arg(i), 1'767'268'800'000 + i, std::nullopt, std::nullopt};
}

// An absent key or value is left out of the map, not written as null. A key that is present but
// empty is left out too.
TEST(AnalyticsEventTest, MapFormWritesKeyAndValueOnlyWhenPresent)
{
    EXPECT_EQ(event(0).toMap(), (ValueMap{{"n", "e0"}, {"t", std::int64_t{1'767'268'800'000}}}));
    const AnalyticsEvent full{"training_done", 5, QStringLiteral("preset1"), EventValue(93)};
    EXPECT_EQ(full.toMap(), (ValueMap{{"n", "training_done"}, {"t", 5}, {"k", "preset1"}, {"v", 93}}));
    const AnalyticsEvent emptyKey{"search", 5, QString(), EventValue(0.5)};
    EXPECT_EQ(emptyKey.toMap(), (ValueMap{{"n", "search"}, {"t", 5}, {"v", 0.5}}));

    // emptyKey is not part of the round trip: its map has no "k", so reading it back could not
    // tell an empty key from a missing one.
    for (const AnalyticsEvent& e : {event(1), full}) EXPECT_EQ(AnalyticsEvent::fromMap(e.toMap()), e);
}

// Name and time are required, and without a valid one of each the whole event is refused. Key and
// value are optional, so a wrong type there costs only that field: a number as "k" and a text as
// "v" still give an event.
TEST(AnalyticsEventTest, FromMapAcceptsOnlyATextNameAndAnIntegerTime)
{
    struct Case {
        const char* name;
        Value input;
        std::optional<AnalyticsEvent> expected;
    };
    const Case cases[] = {
        {"not a map", Value("x"), std::nullopt},
        {"no name", ValueMap{{"t", 1}}, std::nullopt},
        {"name not a text", ValueMap{{"n", 3}, {"t", 1}}, std::nullopt},
        {"time a double", ValueMap{{"n", "a"}, {"t", 1.5}}, std::nullopt},
        {"time missing", ValueMap{{"n", "a"}}, std::nullopt},
        {"key and value of wrong types dropped", ValueMap{{"n", "a"}, {"t", 1}, {"k", 4}, {"v", "x"}},
         AnalyticsEvent{"a", 1, std::nullopt, std::nullopt}},
        {"double value kept", ValueMap{{"n", "a"}, {"t", 1}, {"k", "b"}, {"v", 2.5}},
         AnalyticsEvent{"a", 1, QStringLiteral("b"), EventValue(2.5)}},
    };
    for (const Case& c : cases) EXPECT_EQ(AnalyticsEvent::fromMap(c.input), c.expected) << c.name;
}

// 401 events are one too many. The oldest, event(0), is dropped, and 1 to 400 stay in order.
TEST(EventQueueTest, KeepsTheNewest400WaitingEvents)
{
    EventQueue queue;
    for (int i = 0; i < 401; ++i) queue.add(event(i));
    ASSERT_EQ(queue.waitingCount(), 400);
    EXPECT_EQ(queue.waiting().front(), event(1));
    EXPECT_EQ(queue.waiting().back(), event(400));
}

// Follows 150 events through two batches. Only sent() with the matching id lets go of a batch, and
// until then no other can be formed.
TEST(EventQueueTest, BatchStaysInFlightUnderItsIdUntilSent)
{
    EventQueue queue;
    EXPECT_TRUE(queue.isEmpty());
    int made = 0;
    // Counts its calls, so the test can tell a batch that came back from one that was made anew.
    const auto makeId = [&made] { return QStringLiteral("u1_batch%1").arg(++made); };
    // With nothing waiting there is no batch, and no id is used up: the first real batch below is
    // still number 1.
    EXPECT_FALSE(queue.nextBatch(makeId));

    for (int i = 0; i < 150; ++i) queue.add(event(i));
    const std::optional<InflightBatch> first = queue.nextBatch(makeId);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id, "u1_batch1");
    ASSERT_EQ(first->events.size(), 100u);
    EXPECT_EQ(first->events.front(), event(0));
    // The batch takes the oldest 100, events 0 to 99, out of the waiting list, which leaves 50.
    EXPECT_EQ(queue.waitingCount(), 50);

    // Until it is confirmed, the same batch comes back, with no new id.
    EXPECT_EQ(queue.nextBatch(makeId), first);
    // A confirmation for some other id must not release the batch, or its events would be lost
    // unsent.
    queue.sent(QStringLiteral("u1_other"));
    EXPECT_EQ(queue.nextBatch(makeId), first);
    EXPECT_EQ(made, 1);

    queue.sent(first->id);
    const std::optional<InflightBatch> second = queue.nextBatch(makeId);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->id, "u1_batch2");
    EXPECT_EQ(second->events.size(), 50u);
    // Nothing waits any more, but the second batch is still unconfirmed. isEmpty() counts it, so
    // an empty queue means that everything was delivered.
    EXPECT_FALSE(queue.isEmpty());
    queue.sent(second->id);
    EXPECT_TRUE(queue.isEmpty());
}

// The stored text has the owner in "u", the waiting events in "e" and the batch in flight in "f",
// with its own "id" and "e". All of it has to survive, since a restart sends the batch again from
// this text.
TEST(EventQueueTest, StoredFormRoundTripsWithTheBatchInFlight)
{
    EventQueue queue;
    queue.setOwner(QStringLiteral("u1"));
    queue.add(AnalyticsEvent{"screen", 10, QStringLiteral("walls/:id"), std::nullopt});
    queue.add(AnalyticsEvent{"session_end", 11, std::nullopt, EventValue(14400)});
    // One event has a whole number and one a fraction, so the round trip covers both kinds of
    // value.
    queue.add(AnalyticsEvent{"x", 12, std::nullopt, EventValue(0.25)});
    // Moves the three events above into flight. The one added next stays waiting, so the text has
    // both parts filled.
    queue.nextBatch([] { return QStringLiteral("u1_kx9ab"); });
    queue.add(event(7));

    const QString text = queue.encode();
    const QJsonObject json = QJsonDocument::fromJson(text.toUtf8()).object();
    EXPECT_EQ(json.value("u").toString(), "u1");
    EXPECT_EQ(json.value("e").toArray().size(), 1);
    EXPECT_EQ(json.value("f").toObject().value("id").toString(), "u1_kx9ab");
    EXPECT_EQ(json.value("f").toObject().value("e").toArray().size(), 3);

    EventQueue restored;
    restored.restore(text);
    EXPECT_EQ(restored.owner(), "u1");
    EXPECT_EQ(restored.inflight(), queue.inflight());
    EXPECT_EQ(restored.waiting(), queue.waiting());
    // Encoding the restored queue gives the same text again, so repeated restarts do not change
    // what is stored.
    EXPECT_EQ(restored.encode(), text);

    // No "f" once nothing is in flight.
    restored.sent(QStringLiteral("u1_kx9ab"));
    EXPECT_FALSE(QJsonDocument::fromJson(restored.encode().toUtf8()).object().contains("f"));
}

// Restoring keeps what it can read and skips the rest. Of four entries, one without a time and one
// that is a bare number are skipped, which leaves 2. A batch needs a text id and at least one good
// event, or it is dropped as a whole.
TEST(EventQueueTest, RestoreToleratesMalformedText)
{
    struct Case {
        const char* name;
        QString text;
        QString owner;
        int waiting;
        std::optional<QString> inflightId;
    };
    const Case cases[] = {
        {"empty", "", "", 0, std::nullopt},
        {"not JSON", "{\"u\":", "", 0, std::nullopt},
        {"an array", "[1,2]", "", 0, std::nullopt},
        {"owner not a text", R"({"u":5,"e":[{"n":"a","t":1}]})", "", 1, std::nullopt},
        {"bad events skipped", R"({"u":"u1","e":[{"n":"a","t":1},{"n":"b"},7,{"n":"c","t":2}]})", "u1", 2, std::nullopt},
        {"events not a list", R"({"u":"u1","e":{"n":"a","t":1}})", "u1", 0, std::nullopt},
        {"batch without a text id", R"({"u":"u1","e":[],"f":{"id":4,"e":[{"n":"a","t":1}]}})", "u1", 0, std::nullopt},
        {"batch without good events", R"({"u":"u1","e":[],"f":{"id":"u1_x","e":[{"n":1}]}})", "u1", 0, std::nullopt},
        {"batch kept", R"({"u":"u1","e":[],"f":{"id":"u1_x","e":[{"n":"a","t":1}]}})", "u1", 0, QStringLiteral("u1_x")},
    };
    for (const Case& c : cases) {
        EventQueue queue;
        // The queue starts with an owner and an event, so every case also shows that restore()
        // replaces the old contents, even when the text is unreadable.
        queue.setOwner(QStringLiteral("before"));
        queue.add(event(1));
        queue.restore(c.text);
        EXPECT_EQ(queue.owner(), c.owner) << c.name;
        EXPECT_EQ(queue.waitingCount(), c.waiting) << c.name;
        EXPECT_EQ(queue.inflight() ? std::optional<QString>(queue.inflight()->id) : std::nullopt, c.inflightId) << c.name;
    }
}

// Query and fragment are cut off, empty parts are skipped and at most five parts are kept. A part
// becomes :id if it has six or more letters and digits with a digit among them, or is longer than
// 14 characters. So "abc123" is replaced, while "abc12" and the 14 characters of "fourteen-chars"
// stay.
TEST(ScreenKeyTest, KeepsTheShapeOfTheLocation)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "home"},
        {"/", "home"},
        {"/walls/Ab12cd34Ef/route/xyz", "walls/:id/route/xyz"},
        {"/profile?tab=2", "profile"},
        {"/a/b/c/d/e/f/g", "a/b/c/d/e"},
        {"//walls//", "walls"},
        {"/settings#top", "settings"},
        {"/comp/abc123", "comp/:id"},      // six letters and digits with a digit
        {"/comp/ab1234x/q?x=/y", "comp/:id/q"},
        {"/leaderboard", "leaderboard"},   // letters only
        {"/abc12", "abc12"},               // too short for an id
        {"/a-very-long-name-x", ":id"},    // longer than 14
        {"/fourteen-chars", "fourteen-chars"},
    };
    for (const auto& [location, key] : cases) EXPECT_EQ(Analytics::screenKeyOf(location), key) << location;
}

// The ids vary from call to call, so the test checks their shape, and the exact text only for the
// part that follows from the uid and the time.
TEST(ServiceIdsTest, SessionAndBatchIdsHaveTheirShape)
{
    const QRegularExpression session(QStringLiteral("^[a-z0-9]{5}$"));
    EXPECT_TRUE(session.match(newAnalyticsSessionId()).hasMatch());

    const std::int64_t ms = 1'767'268'800'000;
    const QString id = newAnalyticsBatchId(QStringLiteral("Uid7"), ms);
    const QString prefix = QStringLiteral("Uid7_") + QString::number(ms, 36);
    // An ASSERT, because the next check reads the two characters after the prefix and would mean
    // nothing if the prefix did not match.
    ASSERT_TRUE(id.startsWith(prefix)) << id.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-z0-9]{2}$")).match(id.mid(prefix.size())).hasMatch());
    // Pins the base 36 form itself, in lower case. The prefix above is built with the same call
    // and would not notice a change in it.
    EXPECT_EQ(QString::number(ms, 36), "mjve7pc0");
}

TEST(AnalyticsSettingsTest, DigestsLanguagesAndTheExcludedList)
{
    // sha256("ops@example.com")
    const QString digest = QStringLiteral("af3c82544f648b38dc7d403473bb4b957cd04353afd9096fa871c1e469656c8c");
    // Spaces around the address and its capitals do not count, so every spelling of an address
    // gives one digest.
    EXPECT_EQ(emailDigest(QStringLiteral(" Ops@Example.COM ")), digest);
    EXPECT_EQ(emailDigest(QStringLiteral("  ")), QString());
    // An account with a missing or empty address is not excluded, even when the set has an empty
    // entry that it might be taken to match.
    EXPECT_FALSE(isExcludedAccount(std::nullopt, {QString()}));
    EXPECT_FALSE(isExcludedAccount(QString(), {QString()}));
    EXPECT_TRUE(isExcludedAccount(QStringLiteral("OPS@example.com"), {emailDigest(QStringLiteral("ops@example.com"))}));

    // The variable is a comma-separated list. Spaces and capitals in an entry are tolerated, and
    // one that is not a digest, like "nonsense", is skipped without spoiling the others.
    qputenv("VREX_ANALYTICS_EXCLUDED_DIGESTS", (digest.toUpper() + QStringLiteral(", nonsense,") + QString(64, u'0')).toUtf8());
    EXPECT_EQ(excludedAccountDigests(), (QSet<QString>{digest, QString(64, u'0')}));
    // The environment belongs to the whole process, so the variable is removed again for later
    // tests. The check after it shows that the list is read anew on each call and is empty without
    // the variable.
    qunsetenv("VREX_ANALYTICS_EXCLUDED_DIGESTS");
    EXPECT_TRUE(excludedAccountDigests().isEmpty());

    // Old codes are replaced by their current ones and capitals are lowered. A code that is
    // already canonical, like "uk", comes back as it is.
    for (const auto& [code, canonical] : std::initializer_list<std::pair<const char*, const char*>>{
             {"iw", "he"}, {"in", "id"}, {"ji", "yi"}, {"jw", "jv"}, {"mo", "ro"}, {"SK", "sk"}, {"uk", "uk"}})
        EXPECT_EQ(canonicalLanguageCode(code), canonical) << code;
}

}  // namespace
}  // namespace vrex
