/*
 * Builds small score, boulder and attempt values, combines them into one sample ranking and runs
 * outside programs that read exported files back. A test usually starts with a skip macro, makes
 * its bytes from sampleInput() and sampleExtras(), saves them with writeTemp() and passes the path
 * to runReader(). A missing reader skips the test, while a reader that is present but fails makes
 * the test fail.
 */
#pragma once

// Sample rankings for the exports and the real readers the tests open their files with: openpyxl
// on the system Python for workbooks, poppler's tools for documents.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "features/competitions/presentation/exports/RankingExportData.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vrex::testing {

inline std::shared_ptr<const l10n::AppLocalizations> catalogue(const char* code)
{
    return l10n::lookupAppLocalizations(l10n::Locale(QString::fromLatin1(code)));
}

// The four numbers follow one another as tops, zones, attempts to top and attempts to zone. They
// share one type, so a swapped pair would compile without a word.
inline CompScore score(const QString& uid, const QString& name, std::int64_t tops, std::int64_t zones, std::int64_t at,
                       std::int64_t az)
{
    return CompScore{.uid = uid, .name = name, .tops = tops, .zones = zones, .attemptsToTop = at, .attemptsToZone = az};
}

inline CompetitionBoulder boulder(const QString& id, const QString& name, std::int64_t order)
{
    CompetitionBoulder b;
    b.id = id;
    b.name = name;
    b.order = order;
    return b;
}

// Leaving out the last two arguments means that no attempt counts were stored. The export then has
// to work them out from the failed attempts.
inline BoulderAttempt attempt(const QString& uid, const QString& boulderId, std::int64_t failed, std::int64_t zone,
                              std::int64_t tops, std::optional<std::int64_t> at = {}, std::optional<std::int64_t> az = {})
{
    BoulderAttempt a;
    a.climberUid = uid;
    a.boulderId = boulderId;
    a.failedAttempts = failed;
    a.zoneAttempts = zone;
    a.tops = tops;
    a.attemptsToTop = at;
    a.attemptsToZone = az;
    return a;
}

// Four climbers over two boulders (stored in reverse order), names with letters beyond Latin-1.
inline RankingExportInput sampleInput()
{
    RankingExportInput in;
    in.competitionId = QStringLiteral("comp1");
    // The second boulder comes first on purpose, so a table that forgot to sort by order would
    // show it as B1.
    in.boulders = {boulder("b2", QStringLiteral("Previs"), 1), boulder("b1", QStringLiteral("Šikmá plotna"), 0)};
    // The second and third climbers have equal totals, which lets a test see how ties are
    // numbered.
    in.entries = {score("u1", QStringLiteral("Žofia Ďurčová"), 2, 2, 3, 2), score("u2", QStringLiteral("Łukasz → Řehoř"), 1, 2, 1, 3),
                  score("u3", QStringLiteral("Guest climber"), 1, 2, 1, 3), score("u4", QStringLiteral("Last one"), 0, 1, 0, 2)};
    // The last climber has no attempt on b1, which gives the table a cell without any result. Some
    // attempts carry stored counts and others do not, so both ways of filling a cell occur.
    in.attempts = {attempt("u1", "b1", 0, 1, 1), attempt("u1", "b2", 1, 1, 1, 2, 1), attempt("u2", "b1", 0, 1, 1),
                   attempt("u2", "b2", 2, 1, 0), attempt("u3", "b1", 0, 1, 1), attempt("u3", "b2", 1, 1, 0, {}, 2),
                   attempt("u4", "b2", 2, 1, 0, {}, 2)};
    return in;
}

inline RankingExportExtras sampleExtras()
{
    RankingExportExtras extras;
    // The third climber has no e-mail, and only the first has an entered name, so empty columns
    // are covered as well.
    extras.emails = {{"u1", "zofia@example.com"}, {"u2", "lukasz@example.com"}, {"u4", "last@example.com"}};
    extras.enteredNames = {{"u1", QStringLiteral("Žofia Ďurčová-Nováková")}};
    return extras;
}

// The readers come with scripts/setup (poppler's tools, openpyxl on the system Python). A machine
// without them cannot read the files back: the test says which reader is missing and skips.
inline QString missingPdfReader()
{
    for (const char* program : {VREX_PDFTOTEXT, VREX_PDFINFO, VREX_PDFFONTS, VREX_PDFTOPPM}) {
        // The path is checked as given, without a search through PATH. The first reader that
        // cannot be run is returned, and an empty string means that all four are there.
        if (!QFileInfo(QString::fromUtf8(program)).isExecutable()) return QString::fromUtf8(program);
    }
    return {};
}

inline bool workbookReaderPresent()
{
    // Starting Python is slow, so the import is tried once per test process and the answer kept. A
    // Python that does not start counts as a missing reader too.
    static const bool present = [] {
        QProcess process;
        process.start(QStringLiteral(VREX_TEST_PYTHON), {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
        return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }();
    return present;
}

// To be used directly in the test's body: GTEST_SKIP returns from the function it stands in, so
// inside a helper it would not end the test.
#define VREX_SKIP_WITHOUT_PDF_READERS()                                                                           \
    if (const QString missing = ::vrex::testing::missingPdfReader(); !missing.isEmpty())                         \
    GTEST_SKIP() << "poppler's readers are not installed (scripts/setup installs poppler-utils): "              \
                 << missing.toStdString()
#define VREX_SKIP_WITHOUT_WORKBOOK_READER()                                                                       \
    if (!::vrex::testing::workbookReaderPresent())                                                                \
    GTEST_SKIP() << "openpyxl is not installed for the system Python (scripts/setup installs python3-openpyxl)"

// Runs a reader and gives its standard output; fails the test when it does not end well.
inline QByteArray runReader(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished() is also false when the program could not start or is still running after a
    // minute.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        // ADD_FAILURE does not stop the test, so the caller goes on with empty bytes and must cope
        // with them.
        return {};
    }
    return process.readAllStandardOutput();
}

inline QString writeTemp(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // EXPECT and not ASSERT, because a fatal check cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // The file is closed as the function ends, so its bytes are written out before a reader opens
    // the path. The directory must outlive that use, since it removes its content when destroyed.
    return path;
}

}  // namespace vrex::testing
