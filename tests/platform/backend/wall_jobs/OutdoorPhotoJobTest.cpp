// The covers of outdoor places kept by the backend from climbers' community photos.
#include "platform/backend/jobs/OutdoorPhotoJob.h"
#include "tests/platform/backend/jobs/JobsFixture.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using firestore::Timestamp;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

// Seeds photo documents on the embedded backend and checks which address the job puts on the area
// or problem record. A test writes with photo(), lets the job react with settleJobs(), then reads
// the cover: communityImageUrl for an area, an entry of the area's sectorCommunity map for a
// sector, communityPhotoUrl for a problem. A target such as "r~o-abc~p9" joins kind, area and
// item, and together with uid and slot it forms the document id. Photos are stamped from the
// fixture's clock, so later() has to run between two photos whose order matters.
const QString kArea = QStringLiteral("outdoorAreas/o-abc");
const QString kProblem = QStringLiteral("outdoorAreas/o-abc/problems/p9");

class OutdoorPhotoJobTest : public JobsTest {
protected:
    void SetUp() override
    {
        JobsTest::SetUp();
        // The handler is attached only when the probe shows that the backend does not run it
        // already, so it is not hooked up twice. This happens before a test writes its first
        // photo.
        if (!registered()) {
            server().onDocumentWritten(QString::fromLatin1(backend::jobs::kOutdoorPhotoPattern),
                                       backend::jobs::keepOutdoorCommunityCovers);
        }
        // The sector has to be listed here, since a photo of an unlisted sector gets no cover.
        seed(kArea, {{"name", "Súľov"}, {"sectors", ValueList{ValueMap{{"id", "s1"}, {"name", "Hrad"}}}}});
        seed(kProblem, {{"name", "Diera"}, {"sectorId", "s1"}});
    }

    // Whether the backend already runs the job itself (once it is registered with the others).
    bool registered()
    {
        // The area is seeded before its photo because the job makes no missing area; otherwise the
        // probe would find no cover even with the job running. It has an id of its own, which
        // keeps kArea out of the probe.
        seed(QStringLiteral("outdoorAreas/o-probe"), {{"name", "probe"}});
        photo(QStringLiteral("a~o-probe"), QStringLiteral("u0"), 0);
        settleJobs();
        const bool ran = stored(QStringLiteral("outdoorAreas/o-probe"))->contains(QStringLiteral("communityImageUrl"));
        server().commit({firestore::Write::remove(QStringLiteral("outdoorPhotos/a~o-probe__u0__0")),
                         firestore::Write::remove(QStringLiteral("outdoorAreas/o-probe"))},
                        firestore::embedded::Auth::server());
        // Lets the events of the removal run out here, before the test's own records are seeded.
        settleJobs();
        return ran;
    }

    // The address the file store gives an object (any token will do for the job).
    QString urlOf(const QString& path) const
    {
        // Percent-encoding turns the slashes of the path into %2F too, so the whole object path is
        // a single segment of the address.
        return backend->baseUrl().toString() + QStringLiteral("/v0/b/vrex/o/") +
               QString::fromLatin1(QUrl::toPercentEncoding(path)) + QStringLiteral("?alt=media&token=t");
    }

    // A photo document of the slot as the app writes it; returns its url.
    QString photo(const QString& target, const QString& uid, int slot, QString url = {}, std::optional<QString> path = {})
    {
        // The target needs at least one "~", as parts[1] is read unchecked. "r~o-abc~p9" with uid
        // u1 and slot 1 gives kind route, name p9 and the path
        // walls/o-abc/community/u1/route-p9-1.jpg; "a~o-abc" has no third part, so its name is
        // "area" and slot 0 ends in area-area-0.jpg.
        const QStringList parts = target.split(QLatin1Char('~'));
        const QString kind = parts[0] == QLatin1String("r") ? QStringLiteral("route")
                             : parts[0] == QLatin1String("s") ? QStringLiteral("sector")
                                                              : QStringLiteral("area");
        const QString name = parts.size() > 2 ? parts[2] : QStringLiteral("area");
        const QString objectPath = path.value_or(QStringLiteral("walls/%1/community/%2/%3-%4-%5.jpg")
                                                      .arg(parts[1], uid, kind, name, QString::number(slot)));
        // A path given alone also moves the address, while an address given alone leaves the
        // default path, so the two can be made to disagree.
        if (url.isEmpty()) url = urlOf(objectPath);
        seed(QStringLiteral("outdoorPhotos/%1__%2__%3").arg(target, uid, QString::number(slot)),
             {{"target", target}, {"kind", kind}, {"areaId", parts[1]}, {"uid", uid}, {"userName", "Jana"},
              {"url", url}, {"path", objectPath}, {"createdAt", now()}});
        return url;
    }
    void removePhoto(const QString& target, const QString& uid, int slot)
    {
        // The id must be built just as in photo(), from the same target, uid and slot. Only the
        // document goes, and the caller settles the jobs afterwards.
        server().commit({firestore::Write::remove(QStringLiteral("outdoorPhotos/%1__%2__%3").arg(target, uid, QString::number(slot)))},
                        firestore::embedded::Auth::server());
    }
    void settleJobs()
    {
        // A job's own write can raise further events, so one drain may not be enough. Ten rounds
        // are a fixed number, not a check that nothing is left.
        for (int i = 0; i < 10; ++i) drainEvents();
    }
    void later() { clock.advance(std::chrono::minutes(1)); }

    // A missing document and a missing field both come back as a null value; tests that must tell
    // them apart ask stored() directly.
    Value field(const QString& path, const QString& name) { return stored(path).value_or(ValueMap{}).value(name); }
    Value sectorCover(const QString& sectorId)
    {
        const Value all = field(kArea, QStringLiteral("sectorCommunity"));
        const ValueMap* covers = all.toMap();
        // covers is null while the area has no sector map, which reads the same as a sector
        // without a cover.
        return covers ? covers->value(sectorId) : Value();
    }
};

TEST_F(OutdoorPhotoJobTest, eachPlaceShowsItsNewestPhotoAndFallsBackWhenItGoes)
{
    struct Case {
        const char* name;
        QString target;
        std::function<Value()> cover;
    };
    // The covers are lambdas because each is read again after every step, from the record as it
    // stands then.
    const Case cases[] = {
        {"area", QStringLiteral("a~o-abc"), [this] { return field(kArea, QStringLiteral("communityImageUrl")); }},
        {"sector", QStringLiteral("s~o-abc~s1"), [this] { return sectorCover(QStringLiteral("s1")); }},
        {"problem", QStringLiteral("r~o-abc~p9"), [this] { return field(kProblem, QStringLiteral("communityPhotoUrl")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString first = photo(c.target, QStringLiteral("u1"), 0);
        settleJobs();
        EXPECT_EQ(c.cover(), Value(first));

        later();
        // Another climber and slot make a second document, so the first photo stays stored for the
        // cover to fall back to.
        const QString newest = photo(c.target, QStringLiteral("u2"), 3);
        settleJobs();
        EXPECT_EQ(c.cover(), Value(newest));

        // Removing the photo on show makes the job find the newest one left; merely clearing the
        // cover would fail the next check.
        removePhoto(c.target, QStringLiteral("u2"), 3);
        settleJobs();
        EXPECT_EQ(c.cover(), Value(first));

        removePhoto(c.target, QStringLiteral("u1"), 0);
        settleJobs();
        EXPECT_TRUE(c.cover().isNull());
        later();
    }
    // The last removals took the fields away, not just their values.
    EXPECT_FALSE(stored(kArea)->contains(QStringLiteral("communityImageUrl")));
    // Unlike the area and problem fields, the sector map stays behind, empty, with only its s1
    // entry gone.
    EXPECT_EQ(field(kArea, QStringLiteral("sectorCommunity")), Value(ValueMap{}));
    EXPECT_FALSE(stored(kProblem)->contains(QStringLiteral("communityPhotoUrl")));
    EXPECT_FALSE(stored(kProblem)->contains(QStringLiteral("communityPhotoAt")));
    // Nothing else of the records was touched.
    EXPECT_EQ(field(kArea, QStringLiteral("name")), Value("Súľov"));
    EXPECT_EQ(field(kProblem, QStringLiteral("sectorId")), Value("s1"));
}

TEST_F(OutdoorPhotoJobTest, aProblemCoverCarriesThePhotosTimeAndIsWrittenOnlyOnChange)
{
    const QString url = photo(QStringLiteral("r~o-abc~p9"), QStringLiteral("u1"), 1);
    // Taken before the clock moves, so it equals the createdAt that photo() has just stamped.
    const Timestamp at = now();
    settleJobs();
    EXPECT_EQ(field(kProblem, QStringLiteral("communityPhotoUrl")), Value(url));
    EXPECT_EQ(field(kProblem, QStringLiteral("communityPhotoAt")), Value(at));
    // Counted after settling, so the write of the first cover is already in the baseline.
    const int writes = commitsOf(kProblem);

    // An older photo of another climber changes nothing on the problem.
    later();
    // Seeded by hand because photo() stamps the current time. Address and path fit the slot, so
    // only the age, 30 days back, keeps this photo from becoming the cover.
    seed(QStringLiteral("outdoorPhotos/r~o-abc~p9__u2__0"),
         {{"target", "r~o-abc~p9"}, {"kind", "route"}, {"areaId", "o-abc"}, {"uid", "u2"},
          {"url", urlOf(QStringLiteral("walls/o-abc/community/u2/route-p9-0.jpg"))},
          {"path", "walls/o-abc/community/u2/route-p9-0.jpg"},
          {"createdAt", Timestamp::fromDateTime(clock.now().addDays(-30))}});
    settleJobs();
    // The address alone would look the same after a needless rewrite; the commit count shows that
    // no write took place.
    EXPECT_EQ(commitsOf(kProblem), writes);
    EXPECT_EQ(field(kProblem, QStringLiteral("communityPhotoUrl")), Value(url));
}

TEST_F(OutdoorPhotoJobTest, neverCreatesAMissingAreaOrProblem)
{
    // Three ways to a missing record: the area itself, a sector of that area, and a problem under
    // an area that does exist.
    photo(QStringLiteral("a~o-gone"), QStringLiteral("u1"), 0);
    photo(QStringLiteral("s~o-gone~s1"), QStringLiteral("u1"), 0);
    photo(QStringLiteral("r~o-abc~p404"), QStringLiteral("u1"), 0);
    settleJobs();
    EXPECT_FALSE(stored(QStringLiteral("outdoorAreas/o-gone")).has_value());
    EXPECT_FALSE(stored(QStringLiteral("outdoorAreas/o-abc/problems/p404")).has_value());
    // A sector the area does not list gets no cover either.
    photo(QStringLiteral("s~o-abc~s7"), QStringLiteral("u1"), 0);
    settleJobs();
    EXPECT_TRUE(sectorCover(QStringLiteral("s7")).isNull());
}

TEST_F(OutdoorPhotoJobTest, onlyPhotosOfTheirOwnStoredObjectBecomeCovers)
{
    struct Case {
        const char* name;
        QString url;
        std::optional<QString> path;
    };
    // The path photo() would give slot 0 of u1. The last check pairs it with its own address under
    // an id ending in 9, so a mismatch between the two cannot be what keeps the cover away.
    const QString ownPath = QStringLiteral("walls/o-abc/community/u1/area-area-0.jpg");
    // Three rows keep the slot's default path and give an address that does not belong to it. In
    // the avatar row address and path agree, but lie outside the slot's community folder.
    const Case cases[] = {
        {"an address elsewhere", QStringLiteral("https://tracker.example/pixel.gif"), std::nullopt},
        {"another climber's object", urlOf(QStringLiteral("walls/o-abc/community/u2/area-area-0.jpg")), std::nullopt},
        {"a path outside the slot", urlOf(QStringLiteral("users/u1/avatar.jpg")), QStringLiteral("users/u1/avatar.jpg")},
        {"not an address", QStringLiteral("javascript:alert(1)"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes the same document, a~o-abc__u1__0, so each replaces the one before and
        // no earlier photo remains to affect the result.
        photo(QStringLiteral("a~o-abc"), QStringLiteral("u1"), 0, c.url, c.path);
        settleJobs();
        EXPECT_FALSE(stored(kArea)->contains(QStringLiteral("communityImageUrl")));
    }
    // A document id that names no slot is left alone whatever it says.
    seed(QStringLiteral("outdoorPhotos/a~o-abc__u1__9"),
         {{"url", urlOf(ownPath)}, {"path", ownPath}, {"createdAt", now()}});
    settleJobs();
    EXPECT_FALSE(stored(kArea)->contains(QStringLiteral("communityImageUrl")));
}

}  // namespace
}  // namespace vrex::testing
