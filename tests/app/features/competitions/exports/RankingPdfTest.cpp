/*
 * Builds ranking PDFs from the sample data and examines them from the outside with command line
 * tools. Each document goes through buildExportTable and buildRankingPdf, is written to the
 * fixture's temporary directory, and is then read back as text, page information, a font list or a
 * rendered picture. The checks cover wording, languages, paging, fonts and colours. The generation
 * time is a fixed constant passed to the builder, so the date line can be predicted.
 */
#include "features/competitions/presentation/exports/RankingPdf.h"

#include "tests/app/features/competitions/exports/ExportsFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/TemporaryFolders.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace vrex;
using namespace vrex::testing;

namespace {

// Built from a bare date and time this is local time, so it stays 18:07 in whatever zone the tests
// run.
const QDateTime kGeneratedAt(QDate(2026, 5, 14), QTime(18, 7));

class RankingPdf : public ::testing::Test {
protected:
    vrex::testing::TemporaryDir dir_;

    // Checking here skips the body of each test in the fixture when the tools are missing.
    // RankingPdfDate needs no tools and therefore stands outside the fixture.
    void SetUp() override { VREX_SKIP_WITHOUT_PDF_READERS(); }

    // The file name is the same for each call, so read one document before writing the next.
    QString write(const QByteArray& bytes) { return writeTemp(dir_, "ranking.pdf", bytes); }
    // With first at 0 the whole document is read. Otherwise both limits are passed on, so last
    // must be given too: text(pdf, 2, 2) reads the second page alone.
    QString text(const QString& pdf, int first = 0, int last = 0)
    {
        QStringList args;
        if (first) args << "-f" << QString::number(first) << "-l" << QString::number(last);
        args << pdf << "-";
        return QString::fromUtf8(runReader(QStringLiteral(VREX_PDFTOTEXT), args));
    }
    // Gives -1 when the page line is not found, which fails both the check for exactly 1 page and
    // the one for more than 5.
    int pages(const QString& pdf)
    {
        const QString info = QString::fromUtf8(runReader(QStringLiteral(VREX_PDFINFO), {pdf}));
        const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(info);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
};

TEST_F(RankingPdf, IsA4WithEmbeddedFontCoveringEveryText)
{
    RankingExportInput in = sampleInput();
    in.category = CompCategory::Men;
    const QString pdf = write(buildRankingPdf(buildExportTable(in, sampleExtras()), *catalogue("en"), kGeneratedAt));
    const QString info = QString::fromUtf8(runReader(QStringLiteral(VREX_PDFINFO), {pdf}));
    // Qt's writer gives the A4 box in whole points (595.28 × 841.89 rounded).
    EXPECT_TRUE(QRegularExpression("Page size:\\s+595(\\.2\\d*)? x 84(1\\.8\\d*|2) pts \\(A4\\)").match(info).hasMatch())
        << info.toStdString();
    // Every font is embedded DejaVu Sans (no unembedded standard fonts).
    const QStringList fonts = QString::fromUtf8(runReader(QStringLiteral(VREX_PDFFONTS), {pdf})).split('\n', Qt::SkipEmptyParts).mid(2);
    // The two heading lines of the tool's table were dropped by mid(2). An empty list must stop
    // the test, or the loop below would pass without checking a font.
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& line : fonts) {
        EXPECT_TRUE(line.contains("DejaVuSans")) << line.toStdString();
        // The first "yes" is the embedded column. The two after it, for subset and Unicode map,
        // may read either way.
        EXPECT_TRUE(QRegularExpression("\\syes\\s+(yes|no)\\s+(yes|no)\\s").match(line).hasMatch()) << line.toStdString();
    }
    const QString all = text(pdf);
    // The substitution line works out as 2 000 000 + 20 000 - 300 - 2 = 2 019 698, the same figure
    // as in the points line.
    for (const QString& expected :
         {QStringLiteral("Competition ranking – Men"), QStringLiteral("Generated: 5/14/2026 18:07"),
          QStringLiteral("Order: Tops ↓, Zones ↓"), QStringLiteral("(T × 1 000 000)"), QStringLiteral("Žofia Ďurčová"),
          QStringLiteral("Łukasz → Řehoř"), QStringLiteral("Detail by route"), QStringLiteral("1. Žofia Ďurčová"),
          QStringLiteral("B1 · Šikmá plotna"), QStringLiteral("Substitution: (2 × 1 000 000) + (2 × 10 000) - (3 × 100) - 2 = 2019698"),
          QStringLiteral("Points: 2019698"), QStringLiteral("Email: zofia@example.com")})
        EXPECT_TRUE(all.contains(expected)) << expected.toStdString() << "\n" << all.toStdString();
    // The guest's "-" read in layout mode (plain mode joins a line ending in "-" to the next).
    const QString layout = QString::fromUtf8(runReader(QStringLiteral(VREX_PDFTOTEXT), {"-layout", pdf, "-"}));
    EXPECT_TRUE(layout.contains("Email: -\n")) << layout.toStdString();
}

TEST_F(RankingPdf, EmptyListHasHeadingsAndAnEmptySummary)
{
    const QString pdf = write(buildRankingPdf(buildExportTable({}, {}), *catalogue("en"), kGeneratedAt));
    EXPECT_EQ(pages(pdf), 1);
    const QString all = text(pdf);
    EXPECT_TRUE(all.contains("Competition ranking"));
    // Without a category the title must also lose its dash, not just the category name.
    EXPECT_FALSE(all.contains(QStringLiteral("Competition ranking –")));
    EXPECT_TRUE(all.contains("Climber"));
    EXPECT_TRUE(all.contains("Detail by route"));
    EXPECT_FALSE(all.contains("Email: "));
}

TEST_F(RankingPdf, BoulderWithoutResultShowsDashesAndZero)
{
    RankingExportInput in = sampleInput();
    // The braces copy the entry into a temporary list before the assignment replaces the old
    // contents.
    in.entries = {in.entries[3]};  // u4: nothing on B1, a zone on B2
    const QString all = text(write(buildRankingPdf(buildExportTable(in, {}), *catalogue("en"), kGeneratedAt)));
    // Collapsing blanks and line breaks lets the cells of one table row be matched as a single
    // string.
    const QString simplified = all.simplified();
    EXPECT_TRUE(simplified.contains(QStringLiteral("B1 · Šikmá plotna - - 0"))) << all.toStdString();
    EXPECT_TRUE(simplified.contains(QStringLiteral("B2 · Previs - 2 2"))) << all.toStdString();
}

TEST_F(RankingPdf, TablesGoOnOverPages)
{
    RankingExportInput in = sampleInput();
    in.entries.clear();
    for (int i = 0; i < 90; ++i)
        in.entries.push_back(score(QStringLiteral("c%1").arg(i), QStringLiteral("Climber %1").arg(i), 1, 1, 1, 1));
    const QString pdf = write(buildRankingPdf(buildExportTable(in, {}), *catalogue("en"), kGeneratedAt));
    EXPECT_GT(pages(pdf), 5);
    // The summary goes on onto the second page under its heading row again.
    const QString second = text(pdf, 2, 2);
    // Names count from 0, so "Climber 60" is the 61st row of the summary.
    EXPECT_TRUE(second.contains("Climber 60")) << second.toStdString();
    EXPECT_TRUE(second.contains("Points")) << second.toStdString();
    // All 90 climbers have equal scores, yet the last is numbered 90: the detail heading counts
    // places in the list and does not share a number between ties.
    EXPECT_TRUE(text(pdf).contains("90. Climber 89"));
}

TEST_F(RankingPdf, WritesInTheCataloguesLanguageCyrillicIncluded)
{
    // The builder writes the catalogue it is given; the date follows its locale.
    for (const char* code : {"uk", "ru", "sk", "en"}) {
        const auto t = catalogue(code);
        const QString all = text(write(buildRankingPdf(buildExportTable(sampleInput(), {}), *t, kGeneratedAt)));
        EXPECT_TRUE(all.contains(t->expPdfTitle())) << code << "\n" << all.toStdString();
        EXPECT_TRUE(all.contains(t->expPdfDetailTitle())) << code;
        // The expected date goes through pdfGeneratedText with the catalogue's own locale name, so
        // this checks that the builder uses that locale, while RankingPdfDate checks the format
        // itself.
        EXPECT_TRUE(all.contains(t->expPdfGenerated(pdfGeneratedText(t->localeName(), kGeneratedAt)))) << code;
        if (QByteArray(code) != "en") EXPECT_FALSE(all.contains("Competition ranking")) << code;
    }
}

TEST_F(RankingPdf, RendersItsTablesInTheirColours)
{
    const QString pdf = write(buildRankingPdf(buildExportTable(sampleInput(), sampleExtras()), *catalogue("en"), kGeneratedAt));
    // With -singlefile the picture is named page.png, without a page number, which is the name
    // loaded next.
    runReader(QStringLiteral(VREX_PDFTOPPM), {"-png", "-r", "100", "-f", "1", "-l", "1", "-singlefile", pdf, dir_.filePath("page")});
    QImage page(dir_.filePath("page.png"));
    ASSERT_FALSE(page.isNull());
    page = page.convertToFormat(QImage::Format_ARGB32);
    // A4 is 595.28 × 841.89 points; at 100 dots per inch and 72 points to the inch that is about
    // 826.8 × 1169.3 pixels. The height is allowed one pixel of rounding.
    EXPECT_EQ(page.width(), 827);
    EXPECT_NEAR(page.height(), 1169, 1);
    EXPECT_TRUE(showsColour(page, QColor("#BBDEFB"), {}, 4));
    EXPECT_TRUE(showsColour(page, QColor("#EEEEEE"), {}, 2));
    keepPicture(page, "competitions_export_pdf_sample");
}

TEST(RankingPdfDate, FollowsTheLocale)
{
    EXPECT_EQ(pdfGeneratedText("en", kGeneratedAt), "5/14/2026 18:07");
    // For Slovak only the year and the time are fixed, leaving the order and separators of the
    // date to the locale data.
    EXPECT_TRUE(pdfGeneratedText("sk", kGeneratedAt).contains("2026"));
    EXPECT_TRUE(pdfGeneratedText("sk", kGeneratedAt).endsWith(" 18:07"));
}

}  // namespace
