// The completeness check itself, run as the build runs it, on a small fixture catalogue whose
// Slovak table has one fault of each kind.
#include "tests/support/Printers.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

// The default exit code of -1 marks a run that did not finish. It equals neither 0 nor 1, the
// codes the tests expect, so such a run fails them.
struct CheckRun {
    int exitCode = -1;
    QString output;
};

CheckRun runCheck(const QStringList& arguments)
{
    QProcess process;
    // Puts error output and normal output into one text, so the tests need not know which stream a
    // line was written to.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(VREX_TEST_PYTHON),
                  QStringList{QStringLiteral(VREX_TEST_L10N_CHECK), QStringLiteral("--tables"),
                              QStringLiteral(VREX_TEST_L10N_FIXTURE)}
                      + arguments);
    // Returns false when the script runs longer than 60 seconds and also when the process could
    // not start. Both cases give the default CheckRun.
    if (!process.waitForFinished(60000)) return {};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

TEST(CatalogueCheck, namesEveryFaultOfARequiredLanguage)
{
    const CheckRun run = runCheck({QStringLiteral("--require"), QStringLiteral("sk")});
    EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
    // Each text is looked up anywhere in the output, so their order is not checked. The first
    // eight name one fault each, which is the total that the line "sk: 8 problems" must report.
    for (const char* line : {
             "sk.tsv: greeting: missing",
             "sk.tsv:12: oldGreeting: unknown key",
             "sk.tsv:4: welcome: invents {1}: the message has 1 argument",
             "sk.tsv:13: limit: invents {0} that English does not show",
             "sk.tsv:5: failed: drops {1} that English shows",
             "sk.tsv: itemsCount.few: lacks the few form",
             "sk.tsv:9: friendsCount.one: drops the count without writing the digit 1",
             "sk.tsv:14: farewell: has the text of greeting in every language: give no row",
             "sk: 8 problems",
             "FAILED",
         }) {
        EXPECT_TRUE(run.output.contains(QString::fromUtf8(line))) << line << "\n" << run.output.toStdString();
    }
}

TEST(CatalogueCheck, printsCoveragePerSectionAndLanguage)
{
    const CheckRun run = runCheck({QStringLiteral("--require"), QStringLiteral("sk")});
    const QStringList lines = run.output.split(u'\n');
    // Finds the first line whose first word is the given name and returns its words, so column
    // widths do not matter. Without such a line the result is empty and the comparison fails.
    const auto row = [&lines](const QString& first) {
        for (const QString& line : lines) {
            const QStringList cells = line.split(u' ', Qt::SkipEmptyParts);
            if (!cells.isEmpty() && cells.first() == first) return cells;
        }
        return QStringList();
    };
    EXPECT_EQ(row(QStringLiteral("section")), (QStringList{"section", "count", "en", "sk"}));
    // basics: greeting missing (so farewell, which shares its text, too), welcome, failed and
    // limit faulty; counts: both plurals faulty.
    EXPECT_EQ(row(QStringLiteral("basics")), (QStringList{"basics", "5", "5", "0"}));
    EXPECT_EQ(row(QStringLiteral("counts")), (QStringList{"counts", "2", "2", "0"}));
    // The sums of the two sections above: 5 + 2 messages, complete in English, and none counted
    // for Slovak.
    EXPECT_EQ(row(QStringLiteral("total")), (QStringList{"total", "7", "7", "0"}));
}

TEST(CatalogueCheck, languagesNotRequiredOnlyShowTheirCoverage)
{
    // Uses the same faulty Slovak table, but requires English alone. The faults must then neither
    // fail the run nor be listed.
    const CheckRun run = runCheck({QStringLiteral("--require"), QStringLiteral("en")});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(u"Not required here (only their coverage is shown): sk"));
    EXPECT_FALSE(run.output.contains(u"greeting: missing"));
}

}  // namespace
