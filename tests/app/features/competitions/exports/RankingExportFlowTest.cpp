#include "features/competitions/presentation/exports/RankingExportFlow.h"

#include "core/io/DeviceFolders.h"
#include "tests/app/features/competitions/CompetitionsRepoFixture.h"
#include "tests/app/features/competitions/exports/ExportsFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace vrex;
using namespace vrex::testing;
using firestore::ValueMap;

namespace {

class RankingExportFlow : public CompetitionsRepoTest {
protected:
    QTemporaryDir root_;
    DeviceFolders folders_{root_.filePath("Documents"), root_.filePath("Downloads"), root_.filePath("tmp")};
    ScopedDeviceFolders scoped_{folders_};

    void SetUp() override
    {
        CompetitionsRepoTest::SetUp();
        QDir().mkpath(folders_.documents);
        seedCompetition("comp1");
        seed("users/u1", ValueMap{{"email", "  zofia@example.com "}, {"displayName", "Zofia"}});
        seed("users/u2", ValueMap{{"email", 42}});
        seed("users/u3", ValueMap{{"email", "   "}});
        seed("users/u4", ValueMap{{"email", "last@example.com"}});
        seed("competitions/comp1/entrants/u1", ValueMap{{"uid", "u1"}, {"fullName", "  Žofia Nováková "}});
        actAs(QStringLiteral("organizer"));
    }

    RankingExportContext context(const char* language)
    {
        return {.db = db(), .entrantNames = std::make_shared<EntrantNames>(db()), .catalogue = catalogue(language),
                .now = clock.now()};
    }
    QString exportsFolder() const { return QDir(folders_.documents).filePath("exports"); }
};

TEST_F(RankingExportFlow, EmailsAreTrimmedStringsOfExistingUsers)
{
    const QHash<QString, QString> emails =
        awaitTask(loadExportEmails(db(), {" u1", "u2", "u3", "u1", "guest-9", "", "u4", "users/u4"}));
    EXPECT_EQ(emails, (QHash<QString, QString>{{"u1", "zofia@example.com"}, {"u4", "last@example.com"}}));
    EXPECT_TRUE(awaitTask(loadExportEmails(db(), {" ", ""})).isEmpty());
}

TEST_F(RankingExportFlow, WorkbookLandsInTheExportsFolderWithEnteredNames)
{
    RankingExportInput in = sampleInput();
    in.category = CompCategory::Men;
    const QString path = awaitTask(saveRankingExport(RankingExportKind::Excel, in, context("en")));
    const QString expectedName =
        "rebricek_comp1_muzi_" + clock.now().toLocalTime().toString("yyyyMMdd_HHmm") + ".xlsx";
    EXPECT_EQ(QFileInfo(path).fileName(), expectedName);
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(exportsFolder()).absoluteFilePath());
    const QJsonObject book = QJsonDocument::fromJson(
        runReader(QStringLiteral(VREX_TEST_PYTHON), {QStringLiteral(VREX_XLSX_READER), path})).object();
    const QJsonArray first = book["rows"].toArray()[1].toArray();
    EXPECT_EQ(first[2].toObject()["v"].toString(), QStringLiteral("Žofia Nováková"));
    EXPECT_EQ(first[4].toObject()["v"].toString(), "zofia@example.com");
    // Only the workbook is left: nothing of its temporary build.
    EXPECT_EQ(QDir(exportsFolder()).entryList(QDir::Files), QStringList{expectedName});
}

TEST_F(RankingExportFlow, PdfOfUkrainianInterfaceIsEnglishAndPngIsNot)
{
    const QString pdf = awaitTask(saveRankingExport(RankingExportKind::Pdf, sampleInput(), context("uk")));
    EXPECT_TRUE(pdf.endsWith(".pdf"));
    const QString text = QString::fromUtf8(runReader(QStringLiteral(VREX_PDFTOTEXT), {pdf, "-"}));
    EXPECT_TRUE(text.contains("Competition ranking")) << text.toStdString();
    EXPECT_TRUE(text.contains("zofia@example.com"));
    const QString png = awaitTask(saveRankingExport(RankingExportKind::Image, sampleInput(), context("uk")));
    QImage image(png);
    EXPECT_EQ(image.size(), QSize(1564, 2 * (110 + 32 * 4)));
}

TEST_F(RankingExportFlow, FailedSaveLeavesNoFile)
{
    // A file where the exports folder should be: the save fails.
    QFile blocker(exportsFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_ANY_THROW(awaitTask(saveRankingExport(RankingExportKind::Excel, sampleInput(), context("en"))));
    EXPECT_EQ(QDir(folders_.documents).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"exports"});
    EXPECT_TRUE(QFileInfo(exportsFolder()).isFile());
}

TEST(RankingExportTexts, SavedAndFailedTextsPerKind)
{
    const auto en = catalogue("en");
    EXPECT_EQ(rankingExportSavedText(*en, RankingExportKind::Pdf, "/p"), "PDF saved: /p");
    EXPECT_EQ(rankingExportSavedText(*en, RankingExportKind::Excel, "/p"), "Excel saved: /p");
    EXPECT_EQ(rankingExportSavedText(*en, RankingExportKind::Image, "/p"), "Image saved: /p");
    EXPECT_EQ(rankingExportSavedTitle(*en, RankingExportKind::Excel), "Excel saved");
    EXPECT_EQ(rankingExportFailedText(*en, RankingExportKind::Image, "disk full"), "The image could not be saved: disk full");
    EXPECT_EQ(rankingExportFailedText(*en, RankingExportKind::Pdf, "x"), "The PDF could not be saved: x");
}

}  // namespace
