// The pieces reports are made of: clipping, days, breadcrumbs, fingerprints, device and memory
// facts, toolkit details, error names, the stored and uploaded forms, the queue.
#include "core/diagnostics/CrashQueue.h"
#include "core/diagnostics/CrashReport.h"
#include "core/diagnostics/DeviceFacts.h"
#include "core/diagnostics/ErrorFacts.h"
#include "core/diagnostics/Fingerprint.h"
#include "core/diagnostics/FlattenDeviceData.h"
#include "core/utils/RandomId.h"
#include "core/diagnostics/ReportText.h"
#include "core/diagnostics/ToolkitError.h"
#include "core/utils/StateError.h"
#include "platform/firestore/FirestoreException.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QRegularExpression>
#include <QThread>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace vrex;
using vrex::testing::awaitTask;

// Feeds fixed inputs to the functions that build a report and compares what comes out, so a change
// of format fails here. Stacks and error names flow into fingerprints, device and memory facts
// become ordered lists of key and value, and a CrashReport turns into stored JSON and from there
// into a Firestore document. Facts read from the running process, such as its own stack or memory,
// are checked by their properties instead of exact values. Collecting device facts and writing the
// queue are asynchronous, so those tests await them before they look.
TEST(ReportText, clipKeepsShortTextsAndCutsLongOnesToExactlyTheLimit)
{
    // The ellipsis counts towards the limit: "abcdef" at 5 keeps four letters plus "…", and 2001
    // letters at 2000 keep 1999. A text of exactly the limit stays whole.
    struct Case {
        QString text;
        int limit;
        QString expected;
    } cases[] = {
        {"", 5, ""},
        {"abcde", 5, "abcde"},
        {"abcdef", 5, "abcd…"},
        {QString(2001, 'm'), 2000, QString(1999, 'm') + "…"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clipText(c.text, c.limit), c.expected) << c.text.size();
        EXPECT_LE(clipText(c.text, c.limit).size(), c.limit);
    }
}

TEST(ReportText, daysTimesBreadcrumbsAndOffsets)
{
    EXPECT_EQ(utcDayText(QDateTime(QDate(2026, 3, 9), QTime(23, 59, 59), Qt::UTC)), "20260309");
    // 00:30 in UTC+2 is the evening before in UTC.
    EXPECT_EQ(utcDayText(QDateTime(QDate(2026, 3, 10), QTime(0, 30), QTimeZone(7200))), "20260309");
    // The milliseconds are padded to three digits, so 5 ms reads .005.
    EXPECT_EQ(isoUtcText(QDateTime(QDate(2026, 1, 1), QTime(12, 0, 0, 5), Qt::UTC)), "2026-01-01T12:00:00.005Z");

    // Elapsed time is shown in seconds with one decimal: 12345 ms gives +12.3s.
    EXPECT_EQ(breadcrumbText(12345ms, "route", "/walls"), "+12.3s route: /walls");
    EXPECT_EQ(breadcrumbText(0ms, "app", "start"), "+0.0s app: start");
    // The limit of 200 covers the whole line, its time and category included, not just the detail.
    EXPECT_EQ(breadcrumbText(1s, "tap", QString(300, 'x')).size(), 200);

    // The input is in seconds: 20700 is 5 hours and 2700 seconds, so 5:45. The sign stands before
    // the whole offset, so -12600 is -3:30, meaning three and a half hours behind, and not -4
    // hours plus 30 minutes.
    EXPECT_EQ(utcOffsetText(3600), "1:00:00.000000");
    EXPECT_EQ(utcOffsetText(0), "0:00:00.000000");
    EXPECT_EQ(utcOffsetText(-12600), "-3:30:00.000000");
    EXPECT_EQ(utcOffsetText(20700), "5:45:00.000000");
}

TEST(Fingerprint, fnvMatchesThePublishedValues)
{
    // With no input to mix in, the hash is FNV's offset basis itself.
    EXPECT_EQ(fnv1a32(u""), 2166136261u);
    EXPECT_EQ(fnv1a32(u"a"), 0xe40c292cu);
    EXPECT_EQ(fnv1a32(u"foobar"), 0xbf9cf968u);
}

TEST(Fingerprint, linesThatDifferOnlyInDigitsGiveOneSignature)
{
    // The signature uses the first four lines that are not blank, here load, run, main and start.
    // The empty lines after "run" are skipped and do not use up a place, and "#4 tail" comes too
    // late to count.
    const QString base = errorFingerprint("uncaught_error", "vrex::StateError",
                                          "#0 load (libApp.so+4660)\n#1 run (libApp.so+100)\n\n  \n#2 main (vrex+12)\n#3 start\n#4 tail");
    // The three cases expected to differ leave out the fifth line, which has no effect, so each
    // departs from the base in one thing only: a word, the kind or the type.
    struct Case {
        const char* name;
        QString kind;
        QString type;
        QString stack;
        bool same;
    } cases[] = {
        {"other offsets and counters", "uncaught_error", "vrex::StateError",
         "#0 load (libApp.so+99)\n#1 run (libApp.so+7)\n#2 main (vrex+1)\n#3 start\n#4 tail", true},
        {"a fifth line differs", "uncaught_error", "vrex::StateError",
         "#0 load (libApp.so+4660)\n#1 run (libApp.so+100)\n#2 main (vrex+12)\n#3 start\n#4 other", true},
        {"a word differs", "uncaught_error", "vrex::StateError",
         "#0 save (libApp.so+4660)\n#1 run (libApp.so+100)\n#2 main (vrex+12)\n#3 start", false},
        {"another kind", "freeze", "vrex::StateError",
         "#0 load (libApp.so+4660)\n#1 run (libApp.so+100)\n#2 main (vrex+12)\n#3 start", false},
        {"another type", "uncaught_error", "std::runtime_error",
         "#0 load (libApp.so+4660)\n#1 run (libApp.so+100)\n#2 main (vrex+12)\n#3 start", false},
    };
    for (const Case& c : cases) EXPECT_EQ(errorFingerprint(c.kind, c.type, c.stack) == base, c.same) << c.name;

    // Fewer lines use what there is; none ends the signature in "|".
    EXPECT_EQ(errorFingerprint("session_lost", "vrex::StateError", ""),
              QString::number(fnv1a32(u"session_lost|vrex::StateError|"), 36));
    // The blank line is dropped and the run of digits 12 becomes a single "#", which is why 4660
    // and 99 give the same text above. The hash is then written in base 36.
    EXPECT_EQ(errorFingerprint("k", "T", " \nline 12\n"), QString::number(fnv1a32(u"k|T|line #"), 36));
    EXPECT_TRUE(QRegularExpression("^[0-9a-z]+$").match(base).hasMatch());
}

namespace {

// Holds the single call of currentStackTrace, so both rounds of the loop below walk through the
// same frames.
QString stackFromOnePlace()
{
    return currentStackTrace();
}

}  // namespace

TEST(ErrorFacts, typesTextsAndStacksAsReportsShowThem)
{
    EXPECT_EQ(errorTypeName(std::make_exception_ptr(StateError("x"))), "vrex::StateError");
    EXPECT_EQ(errorText(std::make_exception_ptr(StateError("Bad state"))), "Bad state");
    const auto refused = std::make_exception_ptr(firestore::FirestoreException(firestore::ErrorCode::PermissionDenied, "no"));
    EXPECT_EQ(errorTypeName(refused), "vrex::firestore::FirestoreException");
    EXPECT_TRUE(errorText(refused).contains("permission-denied"));
    // A thrown int is no std::exception and has no what(), so its type name also serves as its
    // text. A thrown QString is its own text.
    EXPECT_EQ(errorTypeName(std::make_exception_ptr(42)), "int");
    EXPECT_EQ(errorText(std::make_exception_ptr(42)), "int");
    EXPECT_EQ(errorText(std::make_exception_ptr(QStringLiteral("thrown text"))), "thrown text");
    // Rethrowing a null exception_ptr to learn its type is undefined behaviour, so null needs an
    // answer of its own.
    EXPECT_EQ(errorTypeName(nullptr), "null");

    // One place gives one stack text in every run (frames by module offset, no absolute addresses).
    QStringList stacks;
    for (int i = 0; i < 2; ++i) stacks << stackFromOnePlace();
    EXPECT_FALSE(stacks[0].isEmpty());
    // Compared by fingerprint, as reports are grouped: digits may differ, but the words of the
    // first four lines may not.
    EXPECT_EQ(errorFingerprint("k", "T", stacks[0]), errorFingerprint("k", "T", stacks[1]));
    // An absolute address changes when a module is loaded elsewhere, and its hex letters are not
    // digits, so it could split one failure into many signatures.
    EXPECT_FALSE(stacks[0].contains("0x"));
    EXPECT_TRUE(runtimeVersionText().startsWith("Qt " + QString::fromLatin1(qVersion())));
}

TEST(DeviceFacts, flatteningKeepsFortyPlainEntriesWithoutIdentifyingOnes)
{
    // Ten elements go in and the first eight come out, joined by commas.
    firestore::ValueList ten;
    for (int i = 0; i < 10; ++i) ten.emplace_back(i);
    firestore::ValueMap info{{"computerName", "Jana's Mac"},
                             {"hostName", "jana.local"},
                             {"systemGUID", "ABC"},
                             {"model", "MacBookPro18,1"},
                             {"cores", 8},
                             {"ratio", 2.5},
                             {"arm", false},
                             {"features", ten},
                             {"empty", ""},
                             {"nested", firestore::ValueMap{{"a", 1}}},
                             {"nothing", nullptr},
                             {"long", QString(200, 'l')}};
    // Of the twelve entries above, six survive: the three that identify the machine, the empty
    // text, the nested map and the null are dropped. That leaves room for 34 of these, extra0 to
    // extra33, under the limit of 40.
    for (int i = 0; i < 40; ++i) info.insert(QStringLiteral("extra%1").arg(i), i);
    const TextMap facts = flattenDeviceData(info);
    ASSERT_EQ(facts.size(), 40u);
    // The order is that of insertion, and the comparison below depends on it. The long text is cut
    // to 160 characters without the ellipsis that clipText would add.
    const TextMap expectedStart{{"model", "MacBookPro18,1"}, {"cores", "8"},       {"ratio", "2.5"},
                                {"arm", "false"},            {"features", "0,1,2,3,4,5,6,7"}, {"long", QString(160, 'l')},
                                {"extra0", "0"}};
    EXPECT_EQ(TextMap(facts.begin(), facts.begin() + 7), expectedStart);
    EXPECT_EQ(facts.back(), (std::pair<QString, QString>{"extra33", "33"}));
}

TEST(DeviceFacts, theMachinesFactsNameTheSystemAndNotTheMachine)
{
    const TextMap facts = awaitTask(collectDeviceFacts());
    // The facts are a list of pairs, so they are copied into a hash to be looked up by key.
    QHash<QString, QString> byKey;
    for (const auto& [key, value] : facts) byKey.insert(key, value);
    EXPECT_EQ(byKey.value("osName"), "macos");
    EXPECT_FALSE(byKey.value("osVersion").isEmpty());
    EXPECT_EQ(byKey.value("cpuCores"), QString::number(QThread::idealThreadCount()));
    EXPECT_TRUE(byKey.contains("localeName"));
    EXPECT_FALSE(byKey.value("arch").isEmpty());
    for (const char* key : {"hostName", "computerName", "userName", "machineId", "id"}) EXPECT_FALSE(byKey.contains(key)) << key;
    EXPECT_LE(facts.size(), 44u);
}

TEST(DeviceFacts, memoryInMebibytesFromTheStatusFile)
{
    // The file gives kB, and the facts are whole mebibytes: 102400 / 1024 is 100, and 204900 /
    // 1024 is 200.1, shown as 200. The current size comes before the peak, although the file has
    // them the other way round.
    const TextMap facts = memoryFactsFromStatus("Name:\tvrex\nVmHWM:\t  204900 kB\nVmRSS:\t  102400 kB\n");
    EXPECT_EQ(facts, (TextMap{{"rssMb", "100"}, {"maxRssMb", "200"}}));
    // A status without the two lines gives no facts, not zeros that would look like measurements.
    EXPECT_TRUE(memoryFactsFromStatus("Name:\tvrex\n").empty());
    const TextMap own = memoryFacts();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_GT(own[0].second.toInt(), 0);
}

TEST(ToolkitError, contextLinesWithTokensMaskedAndAFailingCollectorKeepsWhatItGave)
{
    ToolkitErrorDetails details;
    details.context = "  while painting  ";
    // The collector hands over one line at a time, so the lines added before it throws are kept
    // and the exception goes no further. The blank line is left out, and the context above is
    // trimmed.
    details.information = [](const auto& add) {
        add("url https://h/o/p?token=abc&x=1");
        add("   ");
        // The masked value may hold "-", "_" and "."; it ends at ")" or at the quote, just as the
        // first one ends at "&", and what follows stays readable.
        add("other (https://h/p&token=z9-_.) \"https://h/q?token=t\"");
        throw std::runtime_error("collector broke");
    };
    EXPECT_EQ(describeToolkitContext(details),
              "while painting\nurl https://h/o/p?token=…&x=1\nother (https://h/p&token=…) \"https://h/q?token=…\"");
    // Without context and collector the result is nullopt, not an empty text, so the caller can
    // leave the field out.
    EXPECT_EQ(describeToolkitContext(ToolkitErrorDetails{}), std::nullopt);
}

TEST(ToolkitError, transientImageFailuresAndKinds)
{
    for (const char* text : {"SocketException: refused", "HttpException statusCode: 0", "Connection reset by peer",
                             "Failed host lookup: tiles", "Timed out decoding image"})
        EXPECT_TRUE(isTransientImageErrorText(text)) << text;
    // The status number matters, not the word before it: statusCode 0 is transient above, 404 is
    // not.
    for (const char* text : {"Invalid image data", "statusCode: 404", "Exception: boom"})
        EXPECT_FALSE(isTransientImageErrorText(text)) << text;

    EXPECT_EQ(toolkitErrorKind("image resource service"), "image_error");
    EXPECT_EQ(toolkitErrorKind("widgets library"), "widget_error");
    // The name matches with or without the "Qt" in front, which toolkitErrorFromQtMessage puts
    // there. A library that is neither images nor widgets falls back to toolkit_error.
    EXPECT_EQ(toolkitErrorKind("Qt widgets library"), "widget_error");
    EXPECT_EQ(toolkitErrorKind("rendering library"), "toolkit_error");

    // QMessageLogContext keeps only the pointers it is given; literals outlive it.
    QMessageLogContext where("view.cpp", 12, "void View::paint()", "qt.widgets.painting");
    const auto critical = toolkitErrorFromQtMessage(QtCriticalMsg, where, "cannot paint");
    ASSERT_TRUE(critical.has_value());
    EXPECT_EQ(critical->library, "Qt widgets library");
    EXPECT_EQ(critical->context, "view.cpp:12 void View::paint()");
    EXPECT_EQ(errorText(critical->exception), "cannot paint");
    ASSERT_TRUE(critical->stack.has_value());
    // Category and message stand above frame #0, so errorFingerprint sees them as the first line
    // and different messages logged from one place get different signatures.
    EXPECT_TRUE(critical->stack->startsWith("qt.widgets.painting: cannot paint\n#0 ")) << critical->stack->toStdString();
    EXPECT_FALSE(toolkitErrorFromQtMessage(QtWarningMsg, where, "chatter").has_value());
}

TEST(CrashReport, theUploadedDocumentListsTheReportFieldsInOrderThenUidAndTime)
{
    CrashReport report;
    report.kind = "freeze";
    report.build = 131;
    report.uptimeSec = 42;
    report.context = "ctx";
    report.device = {{"model", "M"}};
    report.breadcrumbs = {"+0.0s app: start"};
    report.ownerUid = "alice";
    const QJsonObject stored = report.toJson();
    EXPECT_EQ(storedReportOwner(stored), "alice");
    EXPECT_FALSE(stored.contains("library")) << "absent when not given";

    const firestore::ValueMap document = crashReportDocument(stored, "alice");
    // The expected keys come from crashReportKeys(), so a new field is checked without a change
    // here. QJsonObject sorts its keys alphabetically, so the document has to take its order from
    // that list and not from the stored report.
    QStringList expected;
    for (const QString& key : crashReportKeys()) {
        if (key != "library") expected << key;
    }
    expected << "uid" << "createdAt";
    EXPECT_EQ(document.keys(), expected);
    EXPECT_EQ(document["build"], firestore::Value(131));
    EXPECT_EQ(document["uptimeSec"], firestore::Value(42));
    EXPECT_EQ(document["device"], firestore::Value(firestore::ValueMap{{"model", "M"}}));
    EXPECT_EQ(document["breadcrumbs"], firestore::Value::list({"+0.0s app: start"}));
    // This is a Firestore field value, not a time set here, so there is no exact time to compare.
    EXPECT_TRUE(document["createdAt"].isFieldValue());
}

TEST(CrashQueue, dayCountsAndTheLastSixKept)
{
    // A count holds only for the day stored with it: the 24 of 20251231 read as 0 on 20260101. A
    // missing or unreadable entry also counts as 0 instead of failing.
    struct Case {
        std::optional<QString> stored;
        int count;
    } cases[] = {{std::nullopt, 0}, {"20260101:3", 3}, {"20251231:24", 0}, {"20260101:x", 0}, {"garbage", 0}};
    for (const Case& c : cases) EXPECT_EQ(uploadsOnDay(c.stored, "20260101"), c.count) << c.stored.value_or("none").toStdString();
    EXPECT_EQ(dayCountText("20260101", 25), "20260101:25");

    vrex::testing::TemporaryDir dir;
    auto store = preferences::PreferencesStore::open(dir.filePath("preferences.json"));
    QList<QJsonObject> reports;
    for (int i = 0; i < 8; ++i) reports << QJsonObject{{"n", i}};
    awaitTask(writeCrashQueue(*store, reports));
    const QList<QJsonObject> kept = readCrashQueue(*store);
    ASSERT_EQ(kept.size(), 6);
    // Eight were written and six are kept, so the oldest two, n = 0 and n = 1, are gone.
    EXPECT_EQ(kept.first().value("n").toInt(), 2);
    // Puts a broken text straight under the queue's key, past writeCrashQueue; reading it must
    // give an empty queue and not throw.
    awaitTask(store->setString(crash_keys::kQueue, "not json"));
    EXPECT_TRUE(readCrashQueue(*store).isEmpty());
}

TEST(RandomId, lowerCaseLettersAndDigitsOfTheAskedLength)
{
    for (int length : {2, 5, 8}) EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-z0-9]{%1}$").arg(length)).match(randomId(length)).hasMatch());
    // Eight characters out of 36 allow about 2.8 million million ids, so two equal ones by chance
    // are not a practical worry.
    EXPECT_NE(randomId(8), randomId(8));
}
