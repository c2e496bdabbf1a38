/*
 * Checks the data behind the ranking exports without writing a file: what a cell holds for a
 * stored attempt, how the sample ranking becomes a numbered table, and the medals, file names,
 * titles and e-mail ids that go with it. The tests are independent of one another and take their
 * input from the exports fixture. Several expected values rest on the exact numbers in that
 * sample, so changing it means working them out again.
 */
#include "features/competitions/presentation/exports/RankingExportData.h"

#include "tests/app/features/competitions/exports/ExportsFixture.h"

#include <gtest/gtest.h>

using namespace vrex;
using namespace vrex::testing;

namespace {

TEST(RankingExportCells, FollowTheStoredResult)
{
    struct Case {
        const char* what;
        std::optional<BoulderAttempt> stored;
        std::optional<std::int64_t> zone;
        std::optional<std::int64_t> top;
        std::int64_t failed;
    };
    // Without stored counts a top takes the failed attempts plus one: 3 failures give 4, and a
    // flash gives 1. The zone gets the same number. A zone without a top takes the failed attempts
    // as they are, so 2 failures give 2. Stored counts replace either value, but the failed
    // attempts are still reported unchanged.
    const Case cases[] = {
        {"no result: nothing reached", std::nullopt, std::nullopt, std::nullopt, 0},
        {"flash without stored attempts", attempt("u", "b", 0, 1, 1), 1, 1, 0},
        {"top after failures, none stored", attempt("u", "b", 3, 1, 1), 4, 4, 3},
        {"stored attempts win", attempt("u", "b", 3, 1, 1, 6, 2), 2, 6, 3},
        {"zone without a top", attempt("u", "b", 2, 1, 0), 2, std::nullopt, 2},
        {"zone without a top, stored", attempt("u", "b", 5, 1, 0, {}, 3), 3, std::nullopt, 5},
        {"attempts without a zone", attempt("u", "b", 4, 0, 0), std::nullopt, std::nullopt, 4},
    };
    for (const Case& c : cases) {
        // A null pointer stands for a climber with no result on the boulder.
        const ExportBoulderCell cell = exportBoulderCell(c.stored ? &*c.stored : nullptr);
        EXPECT_EQ(cell.zone, c.zone) << c.what;
        EXPECT_EQ(cell.top, c.top) << c.what;
        EXPECT_EQ(cell.failed, c.failed) << c.what;
    }
}

TEST(RankingExportTable, NumbersInListOrderWithBouldersByOrder)
{
    const ExportTable table = buildExportTable(sampleInput(), sampleExtras());
    // The sample stores b2 before b1, so the labels and names are right only if the boulders were
    // sorted by order.
    EXPECT_EQ(table.boulderLabels, (QStringList{"B1", "B2"}));
    EXPECT_EQ(table.boulderNames, (QStringList{QStringLiteral("Šikmá plotna"), "Previs"}));
    ASSERT_EQ(table.rows.size(), 4u);
    // Equal totals still get their own positions.
    EXPECT_EQ(table.rows[1].position, 2);
    EXPECT_EQ(table.rows[2].position, 3);
    // Two tops and two zones, less 100 for each of 3 attempts to top and 1 for each of 2 attempts
    // to zone: 2020000 - 300 - 2 = 2019698.
    EXPECT_EQ(table.rows[0].points.points, 2 * 1000000 + 2 * 10000 - 300 - 2);
    EXPECT_EQ(table.rows[0].email, "zofia@example.com");
    EXPECT_TRUE(table.rows[2].email.isEmpty());
    EXPECT_EQ(table.rows[0].enteredName, QStringLiteral("Žofia Ďurčová-Nováková"));
    // u4 has nothing on B1 and a zone on B2.
    EXPECT_FALSE(table.rows[3].cells[0].zone.has_value());
    // The zone comes from the stored count of 2, and the missing top stays empty instead of
    // becoming 0.
    EXPECT_EQ(table.rows[3].cells[1].zone, 2);
    EXPECT_FALSE(table.rows[3].cells[1].top.has_value());
}

TEST(RankingExportMedals, ByPositionAndListLength)
{
    struct Case {
        int position, count;
        bool hash;
        const char* text;
    };
    // The first three places keep their medals even when they are last, as in 1 of 1 and 3 of 3.
    // Beyond them the last place gets the potato, so 4 of 4 has it but 4 of 5 shows its number.
    // The hash sign affects only such plain numbers.
    const Case cases[] = {
        {1, 1, false, "🥇"}, {2, 4, false, "🥈"}, {3, 3, true, "🥉"}, {4, 4, false, "🥔"}, {4, 4, true, "🥔"},
        {4, 5, false, "4"},  {4, 5, true, "#4"},  {5, 5, true, "🥔"}, {3, 4, false, "🥉"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exportMedalText(c.position, c.count, c.hash), QString::fromUtf8(c.text)) << c.position << "/" << c.count;
}

TEST(RankingExportFileName, CarriesCategorySuffixAndMinute)
{
    // Single-digit month, day, hour and minute show the padding with zeros. The 59 seconds must be
    // dropped, not rounded up to 0906.
    const QDateTime at(QDate(2026, 3, 7), QTime(9, 5, 59));
    EXPECT_EQ(rankingExportFileName("abc", CompCategory::Men, at, RankingExportKind::Pdf), "rebricek_abc_muzi_20260307_0905.pdf");
    EXPECT_EQ(rankingExportFileName("abc", CompCategory::Women, at, RankingExportKind::Excel),
              "rebricek_abc_zeny_20260307_0905.xlsx");
    // Without a category its part is left out together with its underscore, so no double
    // underscore remains.
    EXPECT_EQ(rankingExportFileName("abc", std::nullopt, at, RankingExportKind::Image), "rebricek_abc_20260307_0905.png");
}

TEST(RankingExportTitles, EndWithTheCategoryOnlyWhenThereIsOne)
{
    const auto en = catalogue("en");
    EXPECT_EQ(exportTitle(en->expPdfTitle(), *en, CompCategory::Men), QStringLiteral("Competition ranking – Men"));
    EXPECT_EQ(exportTitle(en->expPdfTitle(), *en, CompCategory::Women), QStringLiteral("Competition ranking – Women"));
    // The dash belongs to the category, so a ranking of everyone keeps the bare title.
    EXPECT_EQ(exportTitle(en->expPdfTitle(), *en, std::nullopt), QStringLiteral("Competition ranking"));
}

TEST(RankingExportEmails, UidsAreTrimmedAndOnce)
{
    // The first and fourth ids are equal once trimmed and must come out once, at the place of the
    // first. The empty id and the one of blanks only are dropped.
    const std::vector<CompScore> entries = {score(" u1 ", "a", 0, 0, 0, 0), score("", "b", 0, 0, 0, 0),
                                            score("u2", "c", 0, 0, 0, 0), score("u1", "d", 0, 0, 0, 0),
                                            score("   ", "e", 0, 0, 0, 0)};
    EXPECT_EQ(exportEmailUids(entries), (QStringList{"u1", "u2"}));
    EXPECT_TRUE(exportEmailUids({}).isEmpty());
}

}  // namespace
