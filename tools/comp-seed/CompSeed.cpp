/*
 * Builds the list of Firestore writes for one running competition: the competition document, its
 * private password document and then one document per boulder. Nothing is stored here; the caller
 * commits the list. The checked id forms the base path of every document, and a single start time
 * gives all the timestamps, so they agree with each other. The boulder count is used as given, so
 * keeping it in range is up to the caller.
 */
#include "tools/comp-seed/CompSeed.h"

#include "features/competitions/domain/PasswordHash.h"
#include "platform/firestore/ResourcePath.h"


namespace vrex::tools {

using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

namespace {

ValueList compSeedStrings(const QStringList& texts)
{
    ValueList values;
    for (const QString& text : texts) values.emplace_back(text);
    return values;
}

// Picked by boulder index modulo 6, so the divisor in the loop must change together with this
// list. The seventh boulder has index 6 and gets "5" again.
const char* const kCompSeedGrades[] = {"5", "6A", "6B", "6C", "7A", "7B"};

}  // namespace

std::vector<firestore::Write> runningCompetitionWrites(const CompSeedOptions& options)
{
    const QString id = firestore::resource_path::requireSegment(options.id);
    const QString base = QStringLiteral("competitions/") + id;
    // An unset startedAt is an invalid QDateTime and falls back to the current time. The createdAt
    // fields are set one day earlier, so creation lies before the start.
    const QDateTime started = options.startedAt.isValid() ? options.startedAt : QDateTime::currentDateTimeUtc();
    const QString password = options.password.trimmed();
    std::vector<firestore::Write> writes;
    writes.push_back(firestore::Write::set(
        base, ValueMap{{QStringLiteral("name"), Value(options.name)},
                       {QStringLiteral("location"), Value(options.location)},
                       {QStringLiteral("creatorId"), Value(options.organiserId)},
                       {QStringLiteral("creatorName"), Value(options.organiserName)},
                       {QStringLiteral("createdAt"), Value(firestore::Timestamp::fromDateTime(started.addDays(-1)))},
                       {QStringLiteral("startedAt"), Value(firestore::Timestamp::fromDateTime(started))},
                       {QStringLiteral("durationMinutes"), Value(static_cast<std::int64_t>(options.durationMinutes))},
                       {QStringLiteral("status"), Value(QStringLiteral("running"))},
                       {QStringLiteral("scoringVersion"), Value(static_cast<std::int64_t>(2))},
                       {QStringLiteral("draft"), Value(false)},
                       {QStringLiteral("isHiddenFromWalls"), Value(false)},
                       {QStringLiteral("showLiveLeaderboard"), Value(true)},
                       {QStringLiteral("showPaperCard"), Value(true)},
                       {QStringLiteral("showGrades"), Value(true)},
                       {QStringLiteral("showResultsAtEnd"), Value(false)},
                       {QStringLiteral("plannedBoulders"), Value(static_cast<std::int64_t>(options.boulders))},
                       {QStringLiteral("spectatorIds"), Value(compSeedStrings(options.spectatorIds))},
                       {QStringLiteral("spectatorNames"), Value(compSeedStrings(options.spectatorIds))}}));
    // Both the exact and the lower-case spelling are hashed: "Chalk42" gives one hash of "Chalk42"
    // and one of "chalk42". All three fields use the trimmed password.
    writes.push_back(firestore::Write::set(
        base + QStringLiteral("/private/secret"),
        ValueMap{{QStringLiteral("climberPasswordHash"), Value(hashPassword(password))},
                 {QStringLiteral("climberPasswordHashLower"), Value(hashPassword(password.toLower()))},
                 {QStringLiteral("climberPassword"), Value(password)}}));
    for (int i = 0; i < options.boulders; ++i) {
        // Padded to two digits, so index 0 becomes "b01" and index 9 becomes "b10"; up to 99
        // boulders the ids then sort as text in climbing order.
        const QString boulderId = QStringLiteral("b%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        writes.push_back(firestore::Write::set(
            base + QStringLiteral("/boulders/") + boulderId,
            ValueMap{{QStringLiteral("competitionId"), Value(id)},
                     {QStringLiteral("name"), Value(QStringLiteral("Boulder %1").arg(i + 1))},
                     {QStringLiteral("order"), Value(static_cast<std::int64_t>(i))},
                     {QStringLiteral("photoUrls"), Value(ValueList{})},
                     {QStringLiteral("grade"), Value(QString::fromLatin1(kCompSeedGrades[i % 6]))},
                     {QStringLiteral("createdAt"), Value(firestore::Timestamp::fromDateTime(started.addDays(-1)))},
                     {QStringLiteral("creatorId"), Value(options.organiserId)},
                     {QStringLiteral("creatorName"), Value(options.organiserName)}}));
    }
    return writes;
}

}  // namespace vrex::tools
