/*
 * Checks how an import job document is turned into a ZaruvEvImportJob, and how its items and
 * progress become groups, lines of text and a fraction. The reading test runs a table of malformed
 * or partial documents through fromMap, where a bad value must fall back to a default and leave
 * the rest of the job readable. The text tests build items and jobs directly, so they do not
 * depend on that reading.
 */
#include "features/zaruvev_import/domain/ZaruvEvImportJob.h"
#include "features/zaruvev_import/presentation/ZaruvEvImportTexts.h"

#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"

#include <gtest/gtest.h>

#include <functional>

namespace vrex::testing {
namespace {

using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

// One row of the table: a document and the checks for the job read from it. The name appears in
// the failure message.
struct JobReadingCase {
    const char* name;
    ValueMap data;
    std::function<void(const ZaruvEvImportJob&)> check;
};

TEST(ZaruvEvImportJob, ReadsEveryFieldTolerantly)
{
    const std::vector<JobReadingCase> cases{
        {"no mode is a preview", ValueMap{{"status", "queued"}},
         [](const ZaruvEvImportJob& job) {
             // A missing mode reads as preview, and a queued job already counts as working.
             EXPECT_EQ(job.mode, "preview");
             EXPECT_TRUE(job.working());
         }},
        {"progress as a list", ValueMap{{"status", "running"}, {"progress", Value::list({Value("diary"), Value(3)})}},
         [](const ZaruvEvImportJob& job) {
             // A list has no keys to look up, so phase and both counts keep their defaults, even
             // though the list holds a text and a number.
             EXPECT_EQ(job.phase, "");
             EXPECT_EQ(job.done, 0);
             EXPECT_EQ(job.total, 0);
         }},
        {"progress counts as texts and junk",
         ValueMap{{"progress", ValueMap{{"phase", "routes"}, {"done", "4"}, {"total", "many"}}}},
         [](const ZaruvEvImportJob& job) {
             EXPECT_EQ(job.phase, "routes");
             // Counts may arrive as text: "4" is parsed to 4, while "many" is no number and
             // becomes 0.
             EXPECT_EQ(job.done, 4);
             EXPECT_EQ(job.total, 0);
         }},
        {"summary counts", ValueMap{{"preview", ValueMap{{"summary", ValueMap{{"match", "7"}, {"create", "abc"}, {"notes", 2.9}}}}}},
         [](const ZaruvEvImportJob& job) {
             EXPECT_EQ(job.summaryCount("match"), 7);
             EXPECT_EQ(job.summaryCount("create"), 0);
             // Fractions are cut off, not rounded, so 2.9 gives 2. A key that is absent, like skip
             // below, counts as 0.
             EXPECT_EQ(job.summaryCount("notes"), 2);
             EXPECT_EQ(job.summaryCount("skip"), 0);
         }},
        {"items: non-maps dropped, no action skipped",
         ValueMap{{"status", "preview"},
                  {"preview", ValueMap{{"items", Value::list({Value(ValueMap{{"routeName", "Ježko"}}), Value("junk"),
                                                              Value(ValueMap{{"action", "create"}}),
                                                              Value(ValueMap{{"action", "match"}})})}}}},
         [](const ZaruvEvImportJob& job) {
             // Of four entries only the text "junk" is dropped. The map without an action is kept
             // as a skipped item, so the create item moves to index 1 and importable() is 3 - 1 =
             // 2.
             ASSERT_EQ(job.items.size(), 3u);
             EXPECT_TRUE(job.items[0].skipped());
             EXPECT_EQ(job.items[0].routeName, "Ježko");
             EXPECT_FALSE(job.items[1].skipped());
             EXPECT_EQ(job.importable(), 2);
             EXPECT_FALSE(job.working());
         }},
        {"booleans from numbers and texts",
         ValueMap{{"preview", ValueMap{{"items", Value::list({Value(ValueMap{{"action", "create"},
                                                                             {"newArea", 1},
                                                                             {"newSector", 0},
                                                                             {"alreadySent", "TRUE"},
                                                                             {"note", "yes"}})})}}}},
         [](const ZaruvEvImportJob& job) {
             ASSERT_EQ(job.items.size(), 1u);
             // Numbers count as true when they are 1 and false when 0. Text is matched without
             // regard to case, so "TRUE" is true, but "yes" is not accepted.
             EXPECT_TRUE(job.items[0].newArea);
             EXPECT_FALSE(job.items[0].newSector);
             EXPECT_TRUE(job.items[0].alreadySent);
             EXPECT_FALSE(job.items[0].note);
         }},
        {"error info: texts of other values, null empty, no map nothing",
         ValueMap{{"status", "error"}, {"error", "nameMismatch"}, {"errorInfo", ValueMap{{"zaruvEvName", 42}, {"vrexName", Value()}}}},
         [](const ZaruvEvImportJob& job) {
             // The number 42 is turned into text. A null value keeps its key with an empty text,
             // so contains() can still tell it from a key that was never sent.
             EXPECT_EQ(job.errorInfo.value("zaruvEvName"), "42");
             EXPECT_TRUE(job.errorInfo.contains("vrexName"));
             EXPECT_EQ(job.errorInfo.value("vrexName"), "");
         }},
        {"error info not a map; preview not a map; result counts",
         ValueMap{{"errorInfo", "oops"}, {"preview", "none"}, {"result", ValueMap{{"sends", "12"}, {"photos", true}}}},
         [](const ZaruvEvImportJob& job) {
             EXPECT_TRUE(job.errorInfo.isEmpty());
             EXPECT_TRUE(job.items.empty());
             EXPECT_EQ(job.resultCount("sends"), 12);
             // A boolean is not taken as a count: true gives 0, not 1.
             EXPECT_EQ(job.resultCount("photos"), 0);
         }},
        {"empty document", ValueMap{},
         [](const ZaruvEvImportJob& job) {
             EXPECT_EQ(job.url, "");
             EXPECT_EQ(job.status, "");
             // An empty status is not a working one, so a blank document does not look like a
             // running import.
             EXPECT_FALSE(job.working());
             EXPECT_EQ(job.importable(), 0);
         }},
    };
    for (const JobReadingCase& row : cases) {
        // The trace names the row in each failure. An ASSERT inside a check returns from that
        // lambda only, so the rows after it still run.
        SCOPED_TRACE(row.name);
        row.check(ZaruvEvImportJob::fromMap(row.data));
    }
}

ZaruvEvItem previewItem(const QString& route, const QString& area, const QString& action)
{
    ZaruvEvItem item;
    item.routeName = route;
    item.areaName = area;
    item.action = action;
    return item;
}

TEST(ZaruvEvImportTexts, GroupsAreasInTheOrderOfTheirFirstItem)
{
    // The second Súľov item to be imported comes after Višňové, and one Súľov item is skipped, so
    // the list tests merging, order and filtering together.
    const std::vector<ZaruvEvItem> items{previewItem("A1", "Súľov", "create"), previewItem("S", "Súľov", "skip"),
                                         previewItem("B1", "Višňové", "match"), previewItem("A2", "Súľov", "match"),
                                         previewItem("C1", "", "create")};
    const std::vector<ZaruvEvAreaGroup> groups = zaruvEvAreaGroups(items);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].areaName, "Súľov");
    ASSERT_EQ(groups[0].items.size(), 2u);
    // A2 joins A1 although B1 stands between them, and the skipped S is left out of the group.
    EXPECT_EQ(groups[0].items[1].routeName, "A2");
    EXPECT_EQ(groups[1].areaName, "Višňové");
    // Items without an area are not lost: they form a group with an empty name.
    EXPECT_EQ(groups[2].areaName, "");
    EXPECT_EQ(zaruvEvSkippedItems(items).size(), 1u);
}

TEST(ZaruvEvImportTexts, LinesOfItemsAndProgress)
{
    ZaruvEvItem item = previewItem("Ježko", "Súľov", "skip");
    item.grade = "6B+";
    item.style = "Flash";
    item.date = "2024-05-01";
    EXPECT_EQ(zaruvEvRouteLine(item), "Ježko  6B+");
    EXPECT_EQ(zaruvEvDetailLine(item), "Flash \u00B7 2024-05-01");
    item.sectorName = "Hlavná";
    // An empty part disappears together with its separator. The sector comes before the style, and
    // the date, when present, follows the style.
    item.date.clear();
    EXPECT_EQ(zaruvEvDetailLine(item), "Hlavná \u00B7 Flash");
    // While reason is empty the passed text is not used. This line joins route and grade with one
    // space, where the route line above uses two.
    EXPECT_EQ(zaruvEvSkippedLine(item, "could not be read"), "Ježko 6B+ \u00B7 Súľov");
    // With a reason set, the line ends with the passed text, not with the raw "missing".
    item.reason = "missing";
    EXPECT_EQ(zaruvEvSkippedLine(item, "could not be read"), "Ježko 6B+ \u00B7 Súľov \u00B7 could not be read");

    struct FractionCase {
        std::int64_t done;
        std::int64_t total;
        std::optional<double> fraction;
    };
    // A total of zero or less gives no fraction at all. Otherwise the result is held between 0 and
    // 1: 5 of 4 would be 1.25 and becomes 1.0, and -2 of 4 would be -0.5 and becomes 0.0.
    for (const FractionCase& row : {FractionCase{3, 0, std::nullopt}, FractionCase{5, 4, 1.0}, FractionCase{1, 4, 0.25},
                                    FractionCase{-2, 4, 0.0}, FractionCase{0, -1, std::nullopt}}) {
        ZaruvEvImportJob job;
        job.done = row.done;
        job.total = row.total;
        EXPECT_EQ(zaruvEvProgressFraction(job), row.fraction) << row.done << " of " << row.total;
    }
}

}  // namespace
}  // namespace vrex::testing
