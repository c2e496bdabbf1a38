/*
 * Drives a ranking export from seeded user and entrant documents to the file on disk and to what
 * the user is told about it. RankingExportFlow points the device folders at a temporary root, and
 * its context() bundles the database, entrant names, catalogue and clock that saveRankingExport
 * works with. RankingExportReport builds on it with a live screen, where run() starts
 * exportRanking and pumps events until the export ends or the saved dialog opens. Finished files
 * are checked by handing them to outside reader programs, and those tests are skipped where the
 * readers are not available.
 */
#include "features/competitions/presentation/exports/RankingExportFlow.h"

#include "core/io/DeviceFolders.h"
#include "core/localization/AppStrings.h"
#include "core/utils/UncaughtErrors.h"
#include "features/competitions/presentation/exports/RankingSavedDialog.h"
#include "core/widgets/SelectableText.h"
#include "tests/app/core/controls/ControlsFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/app/features/competitions/CompetitionsRepoFixture.h"
#include "tests/app/features/competitions/exports/ExportsFixture.h"
#include "tests/support/TemporaryFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>

#include <gtest/gtest.h>

using namespace vrex;
using namespace vrex::testing;
using firestore::ValueMap;

namespace {

class RankingExportFlow : public CompetitionsRepoTest {
protected:
    // These three members depend on their order: folders_ takes its paths from root_, and scoped_
    // takes folders_. Destruction runs the other way round, so the scoped folders end before the
    // temporary directory does.
    vrex::testing::TemporaryDir root_;
    DeviceFolders folders_{root_.filePath("Documents"), root_.filePath("Downloads"), root_.filePath("tmp")};
    ScopedDeviceFolders scoped_{folders_};

    void SetUp() override
    {
        CompetitionsRepoTest::SetUp();
        // Documents is created but its "exports" subfolder is not, so a successful save has to
        // make it, and the failure tests can put a plain file in its place.
        QDir().mkpath(folders_.documents);
        seedCompetition("comp1");
        // The four users cover the cases of an e-mail field: padded with blanks, a number instead
        // of a string, blanks alone, and plain.
        seed("users/u1", ValueMap{{"email", "  zofia@example.com "}, {"displayName", "Zofia"}});
        seed("users/u2", ValueMap{{"email", 42}});
        seed("users/u3", ValueMap{{"email", "   "}});
        seed("users/u4", ValueMap{{"email", "last@example.com"}});
        seed("competitions/comp1/entrants/u1", ValueMap{{"uid", "u1"}, {"fullName", "  Žofia Nováková "}});
        actAs(QStringLiteral("organizer"));
    }

    // The time comes from the fixture's clock, which the workbook test also uses to work out the
    // file name it expects.
    RankingExportContext context(const char* language)
    {
        return {.db = db(), .entrantNames = std::make_shared<EntrantNames>(db()), .catalogue = catalogue(language),
                .now = clock.now()};
    }
    QString exportsFolder() const { return QDir(folders_.documents).filePath("exports"); }
};

TEST_F(RankingExportFlow, EmailsAreTrimmedStringsOfExistingUsers)
{
    // " u1" and "u1" end up as one entry under the trimmed id. The number of u2, the blank text of
    // u3, the unknown guest-9, the empty id and the path-like "users/u4" yield no entry at all,
    // not an empty string.
    const QHash<QString, QString> emails =
        awaitTask(loadExportEmails(db(), {" u1", "u2", "u3", "u1", "guest-9", "", "u4", "users/u4"}));
    EXPECT_EQ(emails, (QHash<QString, QString>{{"u1", "zofia@example.com"}, {"u4", "last@example.com"}}));
    // With blank ids alone nothing is left to look up, and the task must still finish with an
    // empty result.
    EXPECT_TRUE(awaitTask(loadExportEmails(db(), {" ", ""})).isEmpty());
}

TEST_F(RankingExportFlow, WorkbookLandsInTheExportsFolderWithEnteredNames)
{
    VREX_SKIP_WITHOUT_WORKBOOK_READER();
    RankingExportInput in = sampleInput();
    in.category = CompCategory::Men;
    const QString path = awaitTask(saveRankingExport(RankingExportKind::Excel, in, context("en")));
    // The name is made of the competition id, the category and the local time to the minute: 10:30
    // on 25 December 2026 would end in "20261225_1030.xlsx".
    const QString expectedName =
        "rebricek_comp1_muzi_" + clock.now().toLocalTime().toString("yyyyMMdd_HHmm") + ".xlsx";
    EXPECT_EQ(QFileInfo(path).fileName(), expectedName);
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(exportsFolder()).absoluteFilePath());
    const QJsonObject book = QJsonDocument::fromJson(
        runReader(QStringLiteral(VREX_TEST_PYTHON), {QStringLiteral(VREX_XLSX_READER), path})).object();
    // Row 0 holds the headings, so index 1 is the first climber. Column 2 is the name from the
    // entrant document and column 4 the e-mail from the user document, both without the blanks
    // they were seeded with.
    const QJsonArray first = book["rows"].toArray()[1].toArray();
    EXPECT_EQ(first[2].toObject()["v"].toString(), QStringLiteral("Žofia Nováková"));
    EXPECT_EQ(first[4].toObject()["v"].toString(), "zofia@example.com");
    // Only the workbook is left: nothing of its temporary build.
    EXPECT_EQ(QDir(exportsFolder()).entryList(QDir::Files), QStringList{expectedName});
}

TEST_F(RankingExportFlow, PdfFollowsTheInterfaceLanguageAsTheWorkbookDoes)
{
    VREX_SKIP_WITHOUT_PDF_READERS();
    for (const char* code : {"uk", "ru", "sk"}) {
        const auto t = catalogue(code);
        const QString pdf = awaitTask(saveRankingExport(RankingExportKind::Pdf, sampleInput(), context(code)));
        EXPECT_TRUE(pdf.endsWith(".pdf"));
        // The "-" makes the tool write the text to standard output, where runReader picks it up.
        const QString text = QString::fromUtf8(runReader(QStringLiteral(VREX_PDFTOTEXT), {pdf, "-"}));
        EXPECT_TRUE(text.contains(t->expPdfTitle())) << code << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains(t->expPdfDetailTitle())) << code;
        EXPECT_FALSE(text.contains("Competition ranking")) << code << ": not the English catalogue";
        EXPECT_TRUE(text.contains("zofia@example.com"));
    }
    const QString png = awaitTask(saveRankingExport(RankingExportKind::Image, sampleInput(), context("uk")));
    QImage image(png);
    // The sample has four climbers: 110 + 32 × 4 = 238 logical units, doubled to 476 pixels.
    EXPECT_EQ(image.size(), QSize(1564, 2 * (110 + 32 * 4)));
}

TEST_F(RankingExportFlow, FailedSaveLeavesNoFile)
{
    // A file where the exports folder should be: the save fails.
    QFile blocker(exportsFolder());
    // Opening for writing creates the empty file; closing it leaves it there as the obstacle.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_ANY_THROW(awaitTask(saveRankingExport(RankingExportKind::Excel, sampleInput(), context("en"))));
    // Directories are listed as well as files, so a leftover temporary folder would also fail this
    // check.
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

namespace {

// The tab's download on a router on screen: the saved note and dialog, the failure note, and
// silence once the tab has gone.
class RankingExportReport : public RankingExportFlow {
protected:
    void SetUp() override
    {
        RankingExportFlow::SetUp();
        // The application strings are shared beyond this fixture, so they are set to English to
        // match context("en") and TearDown switches them to Slovak.
        AppStrings::update(l10n::Locale(u"en"), l10n::Locale(u"en"));
    }
    void TearDown() override
    {
        AppStrings::update(l10n::Locale(u"sk"), l10n::Locale(u"sk"));
        RankingExportFlow::TearDown();
    }
    // With no note on screen the result is an empty string, which the silence test relies on.
    QString currentNote(controls_testing::ControlsScreen& screen)
    {
        const router::Note* note = screen.router().notes().current();
        return note ? note->message : QString();
    }
    // Returns whether the export ran to its end within 200 rounds. It also stops once a second
    // root entry, the dialog, is on screen. The flag is held by shared_ptr because the coroutine
    // may still be suspended when this method returns.
    bool run(QWidget* view, RankingExportKind kind)
    {
        auto done = std::make_shared<bool>(false);
        // The lambda captures nothing and takes everything as by-value parameters. Those live in
        // the coroutine frame, whereas captures would be gone with the temporary lambda at the
        // first suspension.
        runUnawaited([](QWidget* v, RankingExportKind k, RankingExportInput in, RankingExportContext c,
                        std::shared_ptr<bool> finished) -> QCoro::Task<> {
            co_await exportRanking(v, k, std::move(in), std::move(c));
            *finished = true;
        }(view, kind, sampleInput(), context("en"), done));
        for (int i = 0; i < 200 && screen_->rootEntries() == 1 && !*done; ++i) drainEventsAndWorkers();
        return *done;
    }
    std::unique_ptr<controls_testing::ControlsScreen> screen_ = std::make_unique<controls_testing::ControlsScreen>();
};

TEST_F(RankingExportReport, SavedNoteThenTheSavedDialog)
{
    QWidget* tab = new QWidget;
    screen_->layout().addWidget(tab);
    // The result is left unchecked, as the export may still be waiting on the open dialog when
    // run() returns.
    run(tab, RankingExportKind::Image);
    auto* dialog = screen_->view().findChild<RankingSavedDialog*>();
    ASSERT_NE(dialog, nullptr);
    const QString path = dialog->pathText()->text();
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(path.startsWith(exportsFolder()));
    EXPECT_EQ(currentNote(*screen_), "Image saved: " + path);
    EXPECT_EQ(dialog->title()->text(), "Image saved");
}

TEST_F(RankingExportReport, FailureIsToldInANote)
{
    QFile blocker(exportsFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QWidget* tab = new QWidget;
    screen_->layout().addWidget(tab);
    // No dialog opens on failure, so the export has to reach its own end. This also shows that the
    // error does not escape exportRanking.
    EXPECT_TRUE(run(tab, RankingExportKind::Pdf));
    EXPECT_EQ(screen_->view().findChild<RankingSavedDialog*>(), nullptr);
    EXPECT_TRUE(currentNote(*screen_).startsWith("The PDF could not be saved: ")) << currentNote(*screen_).toStdString();
}

TEST_F(RankingExportReport, TabLeftMeanwhileWritesTheFileSilently)
{
    QWidget* tab = new QWidget;
    screen_->layout().addWidget(tab);
    auto done = std::make_shared<bool>(false);
    runUnawaited([](QWidget* v, RankingExportInput in, RankingExportContext c, std::shared_ptr<bool> finished) -> QCoro::Task<> {
        co_await exportRanking(v, RankingExportKind::Excel, std::move(in), std::move(c));
        *finished = true;
    }(tab, sampleInput(), context("en"), done));
    // The tab goes before the test pumps a single event, so whatever the export still has to do
    // happens without its view.
    delete tab;
    for (int i = 0; i < 200 && QDir(exportsFolder()).entryList(QDir::Files).isEmpty(); ++i) drainEventsAndWorkers();
    // One more round after the file appears gives a late note or dialog the chance to show up;
    // without it the checks for silence could pass too early.
    drainEventsAndWorkers();
    EXPECT_EQ(QDir(exportsFolder()).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(screen_->view().findChild<RankingSavedDialog*>(), nullptr);
    EXPECT_TRUE(currentNote(*screen_).isEmpty());
}

}  // namespace
