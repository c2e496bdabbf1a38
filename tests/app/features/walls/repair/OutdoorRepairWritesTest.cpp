// The writes the outdoor repair collects from the documents it read: rocks, grades, tints and the
// full shape of a repaired area and problem, without a database.
#include "features/walls/data/repair/OutdoorRepair.h"

#include <gtest/gtest.h>

#include <optional>

namespace vrex {
namespace {

using firestore::FieldValue;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

// Feeds hand-made documents to collectOutdoorRepairWrites and compares the writes it returns, each
// a path with the fields to change. The function gets the areas with their problems, the owner's
// name and the owner's id. A document without a creatorId field counts as imported and is
// completed; an area with one can at most receive a rock, and a problem with one gets no write.
// The writes of an area's problems come before the area's own, and the tests that index the result
// rely on this order. The areas are passed together because the tint of one depends on the names
// of the others.
OutdoorRepairDocument repairProblem(const QString& areaId, const QString& id, ValueMap data)
{
    return OutdoorRepairDocument{QStringLiteral("outdoorAreas/") + areaId + QStringLiteral("/problems/") + id, id,
                                 std::move(data)};
}

// Without problems the area stands alone, which suits tests of fields that belong to the area. The
// id goes in twice, as the end of the path and by itself, and it is also the key of the rock
// tables.
OutdoorRepairArea repairArea(const QString& id, ValueMap data, std::vector<OutdoorRepairDocument> problems = {})
{
    return OutdoorRepairArea{OutdoorRepairDocument{QStringLiteral("outdoorAreas/") + id, id, std::move(data)},
                             std::move(problems)};
}

// Returns null when nothing is written to the path, which is a valid outcome for an area with a
// creator. The pointer leads into the given vector, so it must not be used after that vector is
// changed or destroyed.
const OutdoorRepairWrite* writeTo(const std::vector<OutdoorRepairWrite>& writes, const QString& path)
{
    for (const OutdoorRepairWrite& write : writes) {
        if (write.path == path) return &write;
    }
    return nullptr;
}

// Runs areas with and without a creator through the same rocks. A missing, null or blank rock is
// filled from the table by id. A stored rock is swapped only for a listed pair of area and rock,
// compared without regard to case and outer spaces. Beyond that, an imported area gets its own
// rock tidied, and an area with a creator is left alone.
TEST(OutdoorRepairWrites, rockIsFilledOrSwappedByTheTablesOnly)
{
    struct Case {
        const char* id;
        std::optional<Value> rock;  // none: no `rock` field
        bool imported;
        std::optional<QString> written;  // none: no rock written
    };
    // On sk-t-l-s-za-lavkou " vápenec " becomes Travertín, but on the unlisted sk-somewhere-else
    // the imported " vápenec" is only trimmed and capitalised to Vápenec. On sk-makita a stored
    // "žula" stays, although the fill table has Pieskovec for that id: filling does not overwrite
    // a rock that is present.
    const Case cases[] = {
        {"sk-bana-milochov", Value("pieskovec"), true, QStringLiteral("Ílovec")},
        {"sk-bana-milochov", Value("pieskovec"), false, QStringLiteral("Ílovec")},
        {"sk-bana-milochov", Value("Andezit"), true, QStringLiteral("Andezit")},
        {"sk-bana-milochov", Value("Andezit"), false, std::nullopt},
        {"sk-bana-milochov", Value(nullptr), false, QStringLiteral("Ílovec")},
        {"sk-makita", std::nullopt, false, QStringLiteral("Pieskovec")},
        {"sk-makita", Value("   "), false, QStringLiteral("Pieskovec")},
        {"sk-makita", Value("žula"), false, std::nullopt},
        {"sk-t-l-s-za-lavkou", Value(" vápenec "), false, QStringLiteral("Travertín")},
        {"sk-t-l-s-za-lavkou", Value("Vápenec "), true, QStringLiteral("Travertín")},
        {"sk-somewhere-else", std::nullopt, false, std::nullopt},
        {"sk-somewhere-else", std::nullopt, true, std::nullopt},
        {"sk-somewhere-else", Value(" vápenec"), true, QStringLiteral("Vápenec")},
    };
    for (const Case& c : cases) {
        const QString id = QString::fromLatin1(c.id);
        const QString label = id + (c.rock ? QStringLiteral(" rock ") + firestore::describe(*c.rock) : QStringLiteral(" no rock")) +
                              (c.imported ? QStringLiteral(" imported") : QStringLiteral(" with creator"));
        SCOPED_TRACE(label.toStdString());
        ValueMap data{{"name", "Crag"}};
        // An absent rock and a null rock are separate cases, so the field is left out here rather
        // than inserted as null.
        if (c.rock) data.insert(QStringLiteral("rock"), *c.rock);
        // The value does not matter; the presence of the field is what makes the area one with a
        // creator.
        if (!c.imported) data.insert(QStringLiteral("creatorId"), Value("someone"));
        const auto writes = collectOutdoorRepairWrites({repairArea(id, data)}, QStringLiteral("Owner"), QStringLiteral("u1"));
        if (!c.imported) {
            // An area in the app's format gets the rock and nothing else, or no write at all.
            if (!c.written) {
                EXPECT_TRUE(writes.empty());
                continue;
            }
            ASSERT_EQ(writes.size(), 1u);
            // Comparing the whole map shows that no default, tint or timestamp slips into an area
            // that already has its creator.
            EXPECT_EQ(writes[0].data, (ValueMap{{"rock", Value(*c.written)}}));
            continue;
        }
        // An imported area gets a write even when no rock is known, since other fields have to be
        // completed. The missing rock must therefore be looked for inside the write.
        ASSERT_EQ(writes.size(), 1u);
        const Value* rock = writes[0].data.find(QStringLiteral("rock"));
        if (c.written) {
            ASSERT_TRUE(rock);
            EXPECT_EQ(*rock, Value(*c.written));
        } else {
            EXPECT_FALSE(rock);
        }
    }
}

// The sizes catch an entry that was added or lost, and the samples catch a wrong rock. Whoever
// extends a table has to change its size here as well.
TEST(OutdoorRepairWrites, rockTablesHoldEveryListedArea)
{
    EXPECT_EQ(outdoorRockSwapTable().size(), 2);
    EXPECT_EQ(outdoorRockFillTable().size(), 49);
    // Nine different rocks are sampled, with Vápenec taken twice.
    const std::pair<const char*, QString> samples[] = {
        {"sk-agpaoa-kamenne", QStringLiteral("Vápenec")},   {"sk-vabec-baterka", QStringLiteral("Vápenec")},
        {"sk-turniska", QStringLiteral("Zlepenec")},        {"sk-pukanec", QStringLiteral("Andezit")},
        {"sk-kolarka-limbach", QStringLiteral("Rula")},     {"sk-vysny-skalnik-pieskovcove-bane", QStringLiteral("Pieskovec")},
        {"sk-zelezna-studnicka", QStringLiteral("Žula")},   {"sk-skycov", QStringLiteral("Kremenec")},
        {"sk-t-l-s-za-lavkou", QStringLiteral("Travertín")}, {"sk-bana-milochov", QStringLiteral("Ílovec")},
    };
    for (const auto& [id, rock] : samples) EXPECT_EQ(outdoorRockFillTable().value(QString::fromLatin1(id)), rock) << id;
}

// The normalised grade replaces the stored one. The stored notation survives as guideGrade only
// when more than case and outer spaces was changed.
TEST(OutdoorRepairWrites, gradeIsNormalisedAndTheGuideNotationKeptWhenItDiffers)
{
    struct Case {
        std::optional<Value> stored;
        const char* grade;
        std::optional<QString> guideGrade;
    };
    // " 6a+ " becomes 6A+ and loses nothing but spaces and case, so no guide grade is written.
    // "6b/6b+" becomes 6B, which drops the upper half of the range, so the original text is kept
    // beside it.
    const Case cases[] = {
        {Value(" 6a+ "), "6A+", std::nullopt},
        {Value("6b/6b+"), "6B", QStringLiteral("6b/6b+")},
        {Value("7A"), "7A", std::nullopt},
        // Nothing stored: the app's "project" grade, and no empty guide grade beside it.
        {std::nullopt, "P", std::nullopt},
        {Value(""), "P", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.stored ? firestore::describe(*c.stored) : QStringLiteral("no grade")).toStdString());
        ValueMap problem;
        if (c.stored) problem.insert(QStringLiteral("grade"), *c.stored);
        // The area has no creator either, so it produces a write of its own, and the problem's
        // write comes first at index 0.
        const auto writes = collectOutdoorRepairWrites(
            {repairArea(QStringLiteral("sk-a"), {{"name", "A"}}, {repairProblem(QStringLiteral("sk-a"), QStringLiteral("p"), problem)})},
            QStringLiteral("Owner"), QStringLiteral("u1"));
        ASSERT_EQ(writes.size(), 2u);
        EXPECT_EQ(writes[0].data.value(QStringLiteral("grade")), Value(QString::fromLatin1(c.grade)));
        // find returns null for a field that is not in the write, which differs from a field
        // written with an empty or null value.
        const Value* guide = writes[0].data.find(QStringLiteral("guideGrade"));
        if (c.guideGrade) {
            ASSERT_TRUE(guide);
            EXPECT_EQ(*guide, Value(*c.guideGrade));
        } else {
            EXPECT_FALSE(guide);
        }
    }
}

// The tint spreads the areas evenly from 0 to 1 in the order of their names, ignoring case:
// position divided by the number of areas minus one.
TEST(OutdoorRepairWrites, tintFollowsTheNameOrderOfAllAreas)
{
    struct Area {
        const char* id;
        std::optional<Value> name;
        std::optional<Value> tint;
        // Defaults to true, so only the case with a creator has to spell out the fields before it.
        bool imported = true;
    };
    struct Case {
        const char* label;
        std::vector<Area> areas;
        std::vector<std::optional<double>> tints;  // per area; none: no tint written
    };
    // For alpha, Beta and Gamma the positions 0, 1 and 2 are divided by 2, which gives 0.0, 0.5
    // and 1.0, listed here in the order of the areas. A single area would divide by zero and gets
    // 0.0 instead. In the last case the order is mu, null, zeta, so the area without a name lands
    // on 0.5. An area that keeps its stored tint still takes a place: Y comes after X and gets
    // 1.0.
    const std::vector<Case> cases{
        {"three names", {{"sk-b", Value("Beta")}, {"sk-a", Value("alpha")}, {"sk-g", Value("Gamma")}}, {0.5, 0.0, 1.0}},
        {"one area", {{"sk-solo", Value("Solo")}}, {0.0}},
        {"a stored tint is kept", {{"sk-x", Value("X"), Value(0.7)}, {"sk-y", Value("Y")}}, {std::nullopt, 1.0}},
        {"an integer tint is a number too", {{"sk-x", Value("X"), Value(1)}, {"sk-y", Value("Y")}}, {std::nullopt, 1.0}},
        {"a text tint is recomputed", {{"sk-x", Value("X"), Value("0.3")}, {"sk-y", Value("Y")}}, {0.0, 1.0}},
        // Areas with a creator get no tint but still count in the order.
        {"creator areas count", {{"sk-b", Value("b")}, {"sk-a", Value("a"), std::nullopt, false}}, {1.0, std::nullopt}},
        // No name sorts as "null"; case does not matter.
        {"missing name", {{"sk-z", Value("zeta")}, {"sk-n", std::nullopt}, {"sk-m", Value("MU")}}, {1.0, 0.5, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<OutdoorRepairArea> areas;
        for (const Area& area : c.areas) {
            ValueMap data;
            if (area.name) data.insert(QStringLiteral("name"), *area.name);
            if (area.tint) data.insert(QStringLiteral("tint"), *area.tint);
            if (!area.imported) data.insert(QStringLiteral("creatorId"), Value("someone"));
            areas.push_back(repairArea(QString::fromLatin1(area.id), data));
        }
        const auto writes = collectOutdoorRepairWrites(areas, QStringLiteral("Owner"), QStringLiteral("u1"));
        for (std::size_t i = 0; i < c.areas.size(); ++i) {
            // Looked up by path, because areas without a write leave gaps and the index in the
            // writes need not match the index in the case.
            const OutdoorRepairWrite* write = writeTo(writes, QStringLiteral("outdoorAreas/") + QString::fromLatin1(c.areas[i].id));
            const Value* tint = write ? write->data.find(QStringLiteral("tint")) : nullptr;
            if (c.tints[i]) {
                ASSERT_TRUE(tint) << c.areas[i].id;
                // Exact comparison works here, as 0, 0.5 and 1 have exact binary forms.
                EXPECT_EQ(*tint, Value(*c.tints[i])) << c.areas[i].id;
            } else {
                EXPECT_FALSE(tint) << c.areas[i].id;
            }
        }
    }
}

// Compares complete writes, so a field added to the repair or dropped from it fails here until the
// expected maps are changed as well.
TEST(OutdoorRepairWrites, importedAreaAndItsProblemsGetTheAppsFullShape)
{
    // The points are of the wrong type and have to be replaced by an empty list. The name and
    // imageUrls are not part of the expected write, so they stay as stored.
    const ValueMap importedProblem{{"name", "Traverse"},
                                   {"grade", "6b/6b+"},
                                   {"points", "not a list"},
                                   {"imageUrls", Value::list({Value("https://img.example/1.jpg")})},
                                   {"sourceUrl", "https://zaruvev.example/p/1"}};
    // The creatorId is null on purpose: the presence of the field decides, not its value.
    const ValueMap ownProblem{{"name", "Mine"}, {"grade", "7a"}, {"creatorId", Value(nullptr)}};
    // A null location counts as missing and gives way to the region. Of the three sectors only the
    // first is a map with an id; the one without an id and the plain text are dropped, and the
    // creation time stored as text becomes an integer.
    const ValueMap area{
        {"name", "Baňa"},
        {"location", Value(nullptr)},
        {"region", "Žilinský kraj"},
        {"rock", "pieskovec"},
        {"problemCount", 2},
        {"sourceUrl", "https://zaruvev.example/a/1"},
        {"sectors", Value::list({Value(ValueMap{{"id", "s1"}, {"name", "Left"}, {"createdAt", "1700000000000"}}),
                                 Value(ValueMap{{"name", "no id"}}), Value("junk")})},
    };
    const auto writes = collectOutdoorRepairWrites(
        {repairArea(QStringLiteral("sk-bana-milochov"), area,
                    {repairProblem(QStringLiteral("sk-bana-milochov"), QStringLiteral("p1"), importedProblem),
                     repairProblem(QStringLiteral("sk-bana-milochov"), QStringLiteral("p2"), ownProblem)})},
        QStringLiteral("Jana Owner"), QStringLiteral("owner-uid"));

    // The problem with a creatorId (even a null one) is left alone; the area comes after its problems.
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].path, QStringLiteral("outdoorAreas/sk-bana-milochov/problems/p1"));
    // Only the changed fields appear. Server timestamps and deletions are placeholders here, to be
    // resolved when the write is committed, which is why they can be compared without a clock.
    const ValueMap expectedProblem{
        {"wallId", "sk-bana-milochov"},
        {"creatorId", "vrex-import"},
        {"creatorName", ""},
        {"createdAt", FieldValue::serverTimestamp()},
        {"points", ValueList()},
        {"tags", ValueList()},
        {"noMatching", false},
        {"allFeet", false},
        {"hidden", false},
        {"visibleSince", FieldValue::serverTimestamp()},
        {"grade", "6B"},
        {"guideGrade", "6b/6b+"},
        {"sourceUrl", FieldValue::deleteField()},
    };
    EXPECT_EQ(writes[0].data, expectedProblem) << firestore::describe(Value(writes[0].data)).toStdString();

    EXPECT_EQ(writes[1].path, QStringLiteral("outdoorAreas/sk-bana-milochov"));
    // Compared with the problem, the area has the owner as creator, a country, and deletions for
    // region and problemCount, whose content lives on in location and routeCount. The tint is 0.0
    // because this is the only area.
    const ValueMap expectedArea{
        {"creatorId", "owner-uid"},
        {"creatorName", "Jana Owner"},
        {"createdAt", FieldValue::serverTimestamp()},
        {"location", "Žilinský kraj"},
        {"country", "Slovensko"},
        {"photoUrls", ValueList()},
        {"openingHours", ValueMap()},
        {"routeCount", 2},
        {"hidden", false},
        {"visibleSince", FieldValue::serverTimestamp()},
        {"sectors", Value::list({Value(ValueMap{{"id", "s1"}, {"name", "Left"}, {"createdAt", std::int64_t{1700000000000}}})})},
        {"rock", "Ílovec"},
        {"tint", 0.0},
        {"region", FieldValue::deleteField()},
        {"problemCount", FieldValue::deleteField()},
        {"sourceUrl", FieldValue::deleteField()},
    };
    EXPECT_EQ(writes[1].data, expectedArea) << firestore::describe(Value(writes[1].data)).toStdString();
}

// Values that are present win over derived ones: the location is not replaced by the region, and
// the photos are not reset to an empty list.
TEST(OutdoorRepairWrites, presentLocationAndPhotosAreKept)
{
    const ValueMap area{{"name", "A"},
                        {"location", "Malé Karpaty"},
                        {"region", "Bratislavský kraj"},
                        {"photoUrls", Value::list({Value("https://img.example/a.jpg")})},
                        {"tint", 0.25}};
    const auto writes =
        collectOutdoorRepairWrites({repairArea(QStringLiteral("sk-a"), area)}, QStringLiteral("O"), QStringLiteral("u"));
    ASSERT_EQ(writes.size(), 1u);
    // A kept location is written again with its old value, while a kept tint is left out of the
    // write altogether, as the check further down shows.
    EXPECT_EQ(writes[0].data.value(QStringLiteral("location")), Value("Malé Karpaty"));
    EXPECT_EQ(writes[0].data.value(QStringLiteral("photoUrls")), Value::list({Value("https://img.example/a.jpg")}));
    // With neither a problemCount nor problems the count is written as 0 and not omitted.
    EXPECT_EQ(writes[0].data.value(QStringLiteral("routeCount")), Value(0));
    EXPECT_FALSE(writes[0].data.contains(QStringLiteral("tint")));
    // No rock is stored and the tables have none for this id, so the write does not mention the
    // field.
    EXPECT_FALSE(writes[0].data.contains(QStringLiteral("rock")));
}

}  // namespace
}  // namespace vrex
