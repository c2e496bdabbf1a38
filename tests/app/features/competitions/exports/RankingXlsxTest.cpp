/*
 * Builds ranking workbooks and compares them cell by cell with what an independent reader finds in
 * them. readWorkbook() saves the bytes to a temporary file, runs a Python script on it and parses
 * the JSON it prints; cell() and value() then pick single cells by row and column, both counted
 * from 0. Row 0 is the heading row, so climbers begin at row 1. Column positions shift with the
 * optional category column and with the number of boulders, which is why the expected indexes
 * differ between tests.
 */
#include "features/competitions/presentation/exports/RankingXlsx.h"

#include "tests/app/features/competitions/exports/ExportsFixture.h"
#include "tests/support/TemporaryFolders.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace vrex;
using namespace vrex::testing;

namespace {

// The workbook as openpyxl reads it.
QJsonObject readWorkbook(const QByteArray& bytes)
{
    vrex::testing::TemporaryDir dir;
    const QString path = writeTemp(dir, "book.xlsx", bytes);
    const QByteArray json = runReader(QStringLiteral(VREX_TEST_PYTHON), {QStringLiteral(VREX_XLSX_READER), path});
    // Output that is not valid JSON gives an empty object here, so a failed reader shows up as
    // missing sheets and rows in the tests.
    return QJsonDocument::fromJson(json).object();
}

// Both indexes must exist in the sheet, as QJsonArray's [] does not accept one out of range. Check
// the number of rows first where it is in doubt.
QJsonObject cell(const QJsonObject& book, int row, int col)
{
    return book["rows"].toArray()[row].toArray()[col].toObject();
}

// The QJsonValue return type copies the value out of the temporary object that cell() returns.
QJsonValue value(const QJsonObject& book, int row, int col) { return cell(book, row, col)["v"]; }

TEST(RankingXlsx, EmptyListHasTheHeadingRowOnly)
{
    VREX_SKIP_WITHOUT_WORKBOOK_READER();
    const QJsonObject book = readWorkbook(buildRankingXlsx(buildExportTable({}, {}), false, *catalogue("en")));
    EXPECT_EQ(book["sheets"].toInt(), 1);
    EXPECT_EQ(book["title"].toString(), "Results");
    const QJsonArray rows = book["rows"].toArray();
    ASSERT_EQ(rows.size(), 1);
    // Seven climber columns without the category, no boulder columns and seven closing columns
    // make 7 + 0 + 7 = 14, with the medal last at index 13.
    EXPECT_EQ(rows[0].toArray().size(), 14);
    EXPECT_EQ(value(book, 0, 0).toString(), "Rank");
    EXPECT_EQ(value(book, 0, 13).toString(), "Medal");
}

TEST(RankingXlsx, ColumnsValuesAndStyles)
{
    VREX_SKIP_WITHOUT_WORKBOOK_READER();
    RankingExportInput in = sampleInput();
    // Only u1 and u2 get a category, so the third climber shows what happens without one: an empty
    // cell.
    in.categories = QHash<QString, CompCategory>{{"u1", CompCategory::Women}, {"u2", CompCategory::Men}};
    const QJsonObject book = readWorkbook(buildRankingXlsx(buildExportTable(in, sampleExtras()), true, *catalogue("en")));
    // F = 8, B = 2, T = 12.
    const QStringList headings = {"Rank",  "Start number", "Full name (entered at the entry)", "Name in the app",
                                  "Email", "Faculty",      "Year",                             "Category",
                                  QStringLiteral("B1 Šikmá plotna\nZone"), QStringLiteral("B1 Šikmá plotna\nTOP"),
                                  "B2 Previs\nZone", "B2 Previs\nTOP", "Number of tops", "Number of zones",
                                  "Attempts to TOP", "Attempts to zone", "Total points", "Difference", "Medal"};
    // Eight climber columns, two for each of the two boulders and seven closing ones make 19, the
    // medal being at index 18.
    for (int c = 0; c < headings.size(); ++c) EXPECT_EQ(value(book, 0, c).toString(), headings[c]) << c;
    EXPECT_EQ(cell(book, 0, 0)["fill"].toString(), "FF2E75B6");
    EXPECT_EQ(cell(book, 0, 0)["font"].toString(), "FFFFFFFF");
    EXPECT_TRUE(cell(book, 0, 0)["bold"].toBool());
    EXPECT_EQ(cell(book, 0, 8)["fill"].toString(), "FFE2EFDA");
    EXPECT_EQ(cell(book, 0, 9)["fill"].toString(), "FFC6EFCE");

    // Climber rows: position, entered name, account name, e-mail, category.
    EXPECT_EQ(value(book, 1, 0).toInt(), 1);
    EXPECT_TRUE(cell(book, 1, 0)["bold"].toBool());
    EXPECT_EQ(value(book, 1, 2).toString(), QStringLiteral("Žofia Ďurčová-Nováková"));
    EXPECT_EQ(value(book, 1, 3).toString(), QStringLiteral("Žofia Ďurčová"));
    EXPECT_EQ(value(book, 1, 4).toString(), "zofia@example.com");
    EXPECT_EQ(value(book, 1, 7).toString(), "Women");
    EXPECT_EQ(value(book, 2, 7).toString(), "Men");
    EXPECT_TRUE(value(book, 3, 7).isNull());
    EXPECT_TRUE(value(book, 3, 4).isNull());  // a guest without e-mail
    // A flash with nothing stored counts 1 for zone and top.
    EXPECT_EQ(value(book, 1, 8).toInt(), 1);
    EXPECT_EQ(value(book, 1, 9).toInt(), 1);
    // Stored attempts to top and zone.
    EXPECT_EQ(value(book, 1, 10).toInt(), 1);
    EXPECT_EQ(value(book, 1, 11).toInt(), 2);
    // Zone without a top: a number and an empty top cell, still filled.
    EXPECT_EQ(value(book, 2, 10).toInt(), 2);
    EXPECT_TRUE(value(book, 2, 11).isNull());
    EXPECT_EQ(cell(book, 2, 11)["fill"].toString(), "FFC6EFCE");
    // No result on a boulder: both cells empty.
    EXPECT_TRUE(value(book, 4, 8).isNull());
    EXPECT_TRUE(value(book, 4, 9).isNull());
    // Totals, points and their fills.
    EXPECT_EQ(value(book, 1, 12).toInt(), 2);
    EXPECT_EQ(cell(book, 1, 12)["fill"].toString(), "FFFFF2CC");
    EXPECT_EQ(value(book, 1, 16).toInt(), 2019698);
    EXPECT_EQ(cell(book, 1, 16)["fill"].toString(), "FFFCE4D6");
    // Difference: empty first, then the previous points minus these, 0 for a tie.
    EXPECT_TRUE(value(book, 1, 17).isNull());
    // The gap to the climber above: 2019698 - 1019897 = 999801.
    EXPECT_EQ(value(book, 2, 17).toInt(), 2019698 - 1019897);
    EXPECT_EQ(value(book, 3, 17).toInt(), 0);
    // Medals of a list of four.
    const QStringList medals = {QStringLiteral("🥇"), QStringLiteral("🥈"), QStringLiteral("🥉"), QStringLiteral("🥔")};
    // Rows 2 and 3 have equal points but still get silver and bronze, so medals go by place in the
    // list. The last of the four gets the potato instead of a "4".
    for (int r = 0; r < 4; ++r) EXPECT_EQ(value(book, r + 1, 18).toString(), medals[r]);
    // Widths as set (the writer stores a little more for the cell padding).
    const QJsonObject widths = book["widths"].toObject();
    // C is column index 2, the entered name, and Q is index 16, the total points.
    EXPECT_NEAR(widths["C"].toDouble(), 28, 1);
    EXPECT_NEAR(widths["Q"].toDouble(), 14, 1);
    // H is index 7, the category column, for which no width of its own is stored.
    EXPECT_FALSE(widths.contains("H"));
}

TEST(RankingXlsx, FifthClimberMakesTheFourthANumber)
{
    VREX_SKIP_WITHOUT_WORKBOOK_READER();
    RankingExportInput in = sampleInput();
    in.entries.push_back(score("u5", "Fifth", 0, 0, 0, 0));
    const QJsonObject book = readWorkbook(buildRankingXlsx(buildExportTable(in, {}), false, *catalogue("en")));
    // F = 7: medal at 7 + 4 + 6 = 17.
    EXPECT_EQ(value(book, 4, 17).toString(), "4");
    EXPECT_EQ(value(book, 5, 17).toString(), QStringLiteral("🥔"));
    // Without the category column the boulders start at index 7 instead of 8.
    EXPECT_EQ(value(book, 0, 7).toString(), "B1 " + QStringLiteral("Šikmá plotna") + "\nZone");
}

TEST(RankingXlsx, WrittenInTheInterfaceLanguage)
{
    VREX_SKIP_WITHOUT_WORKBOOK_READER();
    for (const char* code : {"uk", "sk"}) {
        const auto t = catalogue(code);
        const QJsonObject book = readWorkbook(buildRankingXlsx(buildExportTable(sampleInput(), {}), false, *t));
        // The expected texts come from the same catalogue the workbook was built with, so the
        // check follows any change of wording.
        EXPECT_EQ(book["title"].toString(), t->expSheetName()) << code;
        EXPECT_EQ(value(book, 0, 0).toString(), t->expColRank()) << code;
    }
}

}  // namespace
