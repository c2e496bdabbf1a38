// The operator's commands of vrex-server as they are run beside a serving server: roles written
// with the server's authority and obeyed at once by the rules, accounts listed and disabled, and
// the app's seeding tools refusing a server's data folder without writing anything there.
#include "tests/server/e2e/E2eFixture.h"

#include "platform/firestore/Write.h"

#include <QDirIterator>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>

#include <map>

namespace vrex::testing {
namespace {

using firestore::Value;
using firestore::ValueMap;

// How a run of an operator's program ended.
struct ProgramRun {
    std::optional<int> exitCode;  // none: it crashed or did not end in time
    QString output;
    QString errors;
};

// Runs a program to its end and collects both streams. Arguments go as a list without a shell, so
// addresses and paths need no quoting, and the given environment replaces the test's own.
ProgramRun runProgram(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProgramRun run;
    // Also false when the program could not be started, so that case too leaves exitCode empty,
    // and a comparison with an expected code fails.
    if (!process.waitForFinished(60000)) {
        process.kill();
        // Waits for the killed process to be gone before its output is read and the QProcess is
        // destroyed.
        process.waitForFinished();
    } else if (process.exitStatus() == QProcess::NormalExit) {
        // Set after a normal exit alone; the code of a crashed process means nothing.
        run.exitCode = process.exitCode();
    }
    // Read in the failing cases as well, so an assertion can print what the program said before it
    // ended.
    run.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// Every entry below the folder with its size, to tell that nothing was made or changed.
std::map<QString, qint64> folderContents(const QString& folder)
{
    std::map<QString, qint64> entries;
    // Hidden and system entries are asked for explicitly, since a dot file left by a tool would
    // otherwise go unnoticed.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // A folder gets -1, which no file can have, so an empty file (0) put in place of a folder
        // of the same name still shows as a difference.
        entries.emplace(it.filePath(), it.fileInfo().isDir() ? -1 : it.fileInfo().size());
    }
    return entries;
}

// The uid passed should be that of the writing user, so that a refusal in these tests comes from
// the missing role and not from a foreign creatorId.
ValueMap competitionBy(const QString& uid)
{
    return ValueMap{{"name", "Spring Jam"}, {"creatorId", uid}, {"creatorName", "Olga"}, {"status", "draft"}};
}

// Waits up to 20 seconds for the write and turns its outcome into a value: nullopt for success,
// otherwise the error code. An exception of another type passes through and fails the test.
std::optional<firestore::ErrorCode> writeFailure(QCoro::Task<> write)
{
    try {
        awaitTask(std::move(write), 20000);
    } catch (const firestore::FirestoreException& e) {
        return e.code();
    }
    return std::nullopt;
}

// Adds to the fixture the two things these tests combine: running a command against the serving
// server's settings, and a snapshot of counters to compare before and after it.
class OperationsTest : public E2eTest {
protected:
    // `vrex-server <arguments>` with server 0's settings, as its operator runs it beside it.
    ProgramRun serverCommand(const QStringList& arguments)
    {
        // The environment of server 0 leads the command to the same database, so its effects show
        // at once to the connected clients and to the test's SQL.
        return runProgram(builtServerProgram(), arguments, servers_->environment(0));
    }

    // What the database holds that a command could have written.
    std::vector<std::int64_t> writtenSoFar()
    {
        // Compared as a whole vector. The commit version stands beside the document count because
        // rewriting an existing document leaves the count as it was, and disabled accounts are
        // counted apart because disabling one does not change their total.
        return {sqlCount("SELECT count(*) FROM documents"), lastCommitVersion(),
                sqlCount("SELECT count(*) FROM auth_accounts"),
                sqlCount("SELECT count(*) FROM auth_accounts WHERE disabled"),
                sqlCount("SELECT count(*) FROM auth_refresh_tokens")};
    }
};

// Both clients connect before a role is written and stay connected throughout, so each change of
// outcome comes from the role document and not from a new session or token.
TEST_F(OperationsTest, theRoleCommandMakesAnOrganiserWhoseCompetitionIsTakenWhileAClimbersIsRefused)
{
    startServers(1);
    const SignedInUser olga = signIn(0, QStringLiteral("olga"));
    const SignedInUser kim = signIn(0, QStringLiteral("kim"));
    E2eClient& organiser = client(0, olga);
    E2eClient& climber = client(0, kim);
    // The starting point: without a role document Olga is refused, so the later success must be
    // due to the command.
    EXPECT_EQ(writeFailure(organiser.db.doc(QStringLiteral("competitions/before")).set(competitionBy(olga.uid))),
              firestore::ErrorCode::PermissionDenied);

    // The account by its address in another letter case; the answer names it by its uid alone.
    ProgramRun run = serverCommand({QStringLiteral("role"), QStringLiteral("--email"), QStringLiteral("OLGA@Example.com"),
                                    QStringLiteral("organizer")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.output.contains(olga.uid)) << run.output.toStdString();
    // The answer names the old role too; an account with no role document is reported as climber.
    EXPECT_TRUE(run.output.contains(QStringLiteral("climber and is now organizer"))) << run.output.toStdString();
    // Both streams are searched, ignoring case, so the address is found in the spelling typed
    // above as well as in the stored one.
    EXPECT_FALSE(QString(run.output + run.errors).contains(QStringLiteral("olga@example.com"), Qt::CaseInsensitive));
    // Compares the whole document, so a field besides role would fail here.
    EXPECT_EQ(storedDocument(QStringLiteral("roles/") + olga.uid), (ValueMap{{"role", "organizer"}}));

    // The clients already connected are judged by the new role at once.
    EXPECT_EQ(writeFailure(organiser.db.doc(QStringLiteral("competitions/spring")).set(competitionBy(olga.uid))),
              std::nullopt);
    EXPECT_EQ(storedDocument(QStringLiteral("competitions/spring"))->value("creatorId"), Value(olga.uid));
    // Kim writes a competition in her own name at the same moment and is refused: the role was
    // given to Olga's account and not to everyone.
    EXPECT_EQ(writeFailure(climber.db.doc(QStringLiteral("competitions/kims")).set(competitionBy(kim.uid))),
              firestore::ErrorCode::PermissionDenied);
    EXPECT_FALSE(storedDocument(QStringLiteral("competitions/kims")));

    // An administrator may; "none" makes a climber again, and the document goes.
    run = serverCommand({QStringLiteral("role"), QStringLiteral("--email"), QStringLiteral("kim@example.com"), QStringLiteral("admin")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // The same path and data that were refused above, now accepted on the same connection.
    EXPECT_EQ(writeFailure(climber.db.doc(QStringLiteral("competitions/kims")).set(competitionBy(kim.uid))), std::nullopt);
    run = serverCommand({QStringLiteral("role"), QStringLiteral("--email"), QStringLiteral("olga@example.com"), QStringLiteral("none")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("organizer and is now climber"))) << run.output.toStdString();
    // "none" deletes the role document instead of storing a word for climber, so absence remains
    // the one form of that state.
    EXPECT_FALSE(storedDocument(QStringLiteral("roles/") + olga.uid));
    // Olga's earlier competition was accepted on this connection, so the refusal shows that taking
    // a role away reaches open sessions too.
    EXPECT_EQ(writeFailure(organiser.db.doc(QStringLiteral("competitions/after")).set(competitionBy(olga.uid))),
              firestore::ErrorCode::PermissionDenied);
}

TEST_F(OperationsTest, anUnknownAddressOrAWrongWordIsRefusedAndNothingIsWritten)
{
    startServers(1);
    const SignedInUser olga = signIn(0, QStringLiteral("olga"));
    // Taken after the sign-in, which itself adds an account and a refresh token.
    const std::vector<std::int64_t> before = writtenSoFar();
    // Exit code 1 stands for a well-formed command whose account is not found, 2 for a command
    // line that is itself wrong. The address must match as a whole, so a longer one that begins
    // with Olga's finds no account, and role words are case-sensitive although addresses are not:
    // "Admin" is refused.
    const struct {
        QStringList arguments;
        int exitCode;
        const char* errorPart;
    } cases[] = {
        {{"role", "--email", "nobody@example.com", "organizer"}, 1, "no account"},
        {{"role", "--email", "olga@example.com.evil", "admin"}, 1, "no account"},
        {{"accounts", "disable", "--email", "nobody@example.com"}, 1, "no account"},
        {{"role", "--email", "olga@example.com", "Admin"}, 2, "organizer, admin or none"},
        {{"role", "--email", "olga@example.com", "boss"}, 2, "organizer, admin or none"},
        {{"role", "organizer"}, 2, "--email"},
        {{"role", "--email", "olga@example.com"}, 2, "--email"},
        {{"accounts", "remove", "--email", "olga@example.com"}, 2, "accounts takes"},
        {{"accounts", "disable"}, 2, "accounts takes"},
        {{"role", "--init", "--email", "olga@example.com", "admin"}, 2, "Usage"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = serverCommand(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.join(' ').toStdString() << ": " << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(QLatin1String(c.errorPart))) << run.errors.toStdString();
        // Refusals go to the error stream alone, so a script reading the output never takes one
        // for a result.
        EXPECT_TRUE(run.output.isEmpty()) << run.output.toStdString();
    }
    // One comparison after all the cases suffices, because none of them may change a counter.
    EXPECT_EQ(writtenSoFar(), before);
    // Several of the refused commands named Olga's real account, so her role is looked up on its
    // own.
    EXPECT_FALSE(storedDocument(QStringLiteral("roles/") + olga.uid));
}

// Follows Kim's account through disabling and enabling while Olga's stays active as the control:
// what fails for Kim must still work for Olga.
TEST_F(OperationsTest, aDisabledAccountIsListedAsSuchAndCanNeitherSignInNorUseItsTokensUntilEnabled)
{
    startServers(1);
    const SignedInUser olga = signIn(0, QStringLiteral("olga"));
    const SignedInUser kim = signIn(0, QStringLiteral("kim"));

    ProgramRun run = serverCommand({QStringLiteral("accounts"), QStringLiteral("list")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // The exact text is compared: uid, state and name separated by tabs, one account a line, Olga
    // before Kim as they signed in.
    EXPECT_EQ(run.output, QStringLiteral("%1\tactive\tolga\n%2\tactive\tkim\n").arg(olga.uid, kim.uid));

    // The capital K shows that this command, like role, finds an address in another letter case.
    run = serverCommand({QStringLiteral("accounts"), QStringLiteral("disable"), QStringLiteral("--email"), QStringLiteral("Kim@example.com")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("The account %1 is disabled.\n").arg(kim.uid));
    run = serverCommand({QStringLiteral("accounts"), QStringLiteral("list")});
    EXPECT_EQ(run.output, QStringLiteral("%1\tactive\tolga\n%2\tdisabled\tkim\n").arg(olga.uid, kim.uid));
    // Never an address or a token.
    for (const QString& secret : {olga.idToken, olga.refreshToken, kim.idToken, QStringLiteral("@example.com")})
        EXPECT_FALSE(run.output.contains(secret));

    // Her sign-in is refused, her refresh tokens are gone, and her ID token opens no session.
    QString error;
    EXPECT_FALSE(servers_->signIn(0, QStringLiteral("kim"), QStringLiteral("kim@example.com"), &error));
    // Either spelling of the error is accepted, since the text comes through the sign-in's answer
    // to the client.
    EXPECT_TRUE(error.contains(QStringLiteral("USER_DISABLED"), Qt::CaseInsensitive) ||
                error.contains(QStringLiteral("user-disabled")))
        << error.toStdString();
    EXPECT_EQ(sqlCount("SELECT count(*) FROM auth_refresh_tokens WHERE uid = $1", {kim.uid.toUtf8()}), 0);
    // Olga's tokens remain, so the deletion was limited to the disabled account.
    EXPECT_GT(sqlCount("SELECT count(*) FROM auth_refresh_tokens WHERE uid = $1", {olga.uid.toUtf8()}), 0);
    // This token was issued while the account was active; it must be refused because of the
    // account's present state, without waiting for it to expire.
    EXPECT_FALSE(servers_->connect(0, kim.idToken, &error));
    EXPECT_TRUE(servers_->signIn(0, QStringLiteral("olga"), QStringLiteral("olga@example.com"), &error)) << error.toStdString();

    run = serverCommand({QStringLiteral("accounts"), QStringLiteral("enable"), QStringLiteral("--email"), QStringLiteral("kim@example.com")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // A new sign-in is needed because disabling deleted the refresh tokens. The same uid proves
    // that the account was kept and not made anew.
    const auto again = servers_->signIn(0, QStringLiteral("kim"), QStringLiteral("kim@example.com"), &error);
    ASSERT_TRUE(again) << error.toStdString();
    EXPECT_EQ(again->uid, kim.uid);
}

// Runs three tools against two folders, six runs in all, and compares folder and database around
// each of them.
TEST_F(OperationsTest, theSeedingToolsRefuseAServersDataFolderAndWriteNothingThere)
{
    startServers(1);
    signIn(0, QStringLiteral("olga"));
    // The folder of the running server, and one an older server left (its keys, not yet marked).
    const QString marked = servers_->dataFolder(0);
    // Holds nothing but the copied signing key, so the tools have to recognise a server's folder
    // by that key when no mark is there.
    TemporaryDir older;
    ASSERT_TRUE(QDir().mkpath(older.filePath(QStringLiteral("identity"))));
    ASSERT_TRUE(QFile::copy(QDir(marked).filePath(QStringLiteral("identity/signing.key")),
                            older.filePath(QStringLiteral("identity/signing.key"))));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Leaves --data as the one source of the folder; a value inherited from the developer's
    // machine could otherwise influence the tools.
    environment.remove(QStringLiteral("VREX_DATA_DIR"));

    for (const QString& folder : {marked, older.path()}) {
        const struct {
            const char* program;
            QStringList arguments;
            const char* errorPart;
        } tools[] = {
            {VREX_ORGANIZER_ROLE_PROGRAM, {"--data", folder, "--email", "olga@example.com"}, "vrex-server role --email"},
            {VREX_COMP_SEED_PROGRAM, {"--data", folder}, "app's data folder"},
            {VREX_TEMPLATE_SEED_PROGRAM, {"--data", folder, "--wall", "w1"}, "app's data folder"},
        };
        for (const auto& tool : tools) {
            // Taken anew for each run, so a difference points to the tool that has just ended.
            const std::map<QString, qint64> before = folderContents(folder);
            const std::vector<std::int64_t> stored = writtenSoFar();
            const ProgramRun run = runProgram(QString::fromLocal8Bit(tool.program), tool.arguments, environment);
            EXPECT_EQ(run.exitCode, 1) << tool.program << " on " << folder.toStdString() << ": " << run.errors.toStdString();
            EXPECT_TRUE(run.errors.contains(QLatin1String(tool.errorPart))) << run.errors.toStdString();
            EXPECT_TRUE(run.errors.contains(QStringLiteral("nothing was written"))) << run.errors.toStdString();
            EXPECT_EQ(folderContents(folder), before) << tool.program << " on " << folder.toStdString();
            // The folder's server uses PostgreSQL, so an unchanged folder alone would not show
            // that its data was left untouched.
            EXPECT_EQ(writtenSoFar(), stored);
        }
    }
    // The folder comparison says that nothing changed; this says that the app's own document file
    // was not there to begin with either.
    EXPECT_FALSE(QFileInfo::exists(QDir(marked).filePath(QStringLiteral("database/documents.sqlite"))));
}

// A day's journey in the server's own log: its start and stop, each connection with whom it speaks
// for, each sign-in and refusal, the refused write with its rule; never a token or an address.
TEST_F(OperationsTest, theLogTellsOfConnectionsSignInsAndRefusalsAndHoldsNoSecret)
{
    // Produces one event after another for the log, then stops the server and searches what it
    // wrote. The events are made first and the lines checked together at the end.
    startServers(1);
    const SignedInUser olga = signIn(0, QStringLiteral("olga"));
    const SignedInUser kim = signIn(0, QStringLiteral("kim"));
    {
        // This reference points into clients_, so it must not be used after the clear() that ends
        // the block.
        E2eClient& climber = client(0, olga);
        EXPECT_EQ(writeFailure(climber.db.doc(QStringLiteral("competitions/spring")).set(competitionBy(olga.uid))),
                  firestore::ErrorCode::PermissionDenied);
        ASSERT_EQ(serverCommand({QStringLiteral("accounts"), QStringLiteral("disable"), QStringLiteral("--email"),
                                 QStringLiteral("kim@example.com")})
                      .exitCode,
                  0);
        QString error;
        // Refused because of the command just run; it gives the log its user-disabled line.
        EXPECT_FALSE(servers_->signIn(0, QStringLiteral("kim"), QStringLiteral("kim@example.com"), &error));
        // The database away: the write fails, and the log says so.
        pg_->stop();
        // Olga may write her own blocks, so with PostgreSQL stopped the expected code is
        // Unavailable and not PermissionDenied.
        EXPECT_EQ(writeFailure(climber.db.doc(QStringLiteral("users/%1/blocks/b1").arg(olga.uid))
                                   .set(ValueMap{{"createdAt", firestore::FieldValue::serverTimestamp()}})),
                  firestore::ErrorCode::Unavailable);
        pg_->start();
        // A connection opened before the stop would be dead; dropping it makes the next sql() call
        // open a new one.
        reconnectSql();
        // A forged token opens no session.
        EXPECT_FALSE(servers_->connect(0, QStringLiteral("forged.token.value"), &error,
                                       firestore::remote::RemoteOptions{}));
        // Another person's files: a folder is its owner's to list.
        QNetworkAccessManager network;
        // The uid is appended with + because arg() would take the %2 of the encoded slash for a
        // place marker.
        QNetworkRequest listing(QUrl(servers_->server(0).baseUrl().toString() +
                                     QStringLiteral("/v1/files/objects?folder=users%2F") + kim.uid));
        // Olga's token is valid, so the 403 below is about whose folder it is and not about who is
        // asking.
        listing.setRawHeader("Authorization", "Bearer " + olga.idToken.toLatin1());
        QNetworkReply* refusedListing = network.get(listing);
        // The reply proceeds through the event loop, which runUntil keeps turning.
        ASSERT_TRUE(runUntil([&] { return refusedListing->isFinished(); }));
        EXPECT_EQ(refusedListing->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 403);
        delete refusedListing;
        // Closes Olga's connection while the server still runs, so that its log gets the "closed"
        // line for her.
        clients_.clear();
    }
    // Stopped before the log is read, so that the closing lines, the counts among them, have been
    // written.
    ASSERT_TRUE(servers_->stop(0)) << servers_->server(0).errors().toStdString();
    const QString log = servers_->server(0).errors() + servers_->server(0).output();

    // Each entry is a fragment that must occur somewhere in the log; their order is not checked.
    // Times, session numbers and ports are left out because they differ from run to run, while
    // uids are filled in to tie a line to its user.
    const QString expected[] = {
        QStringLiteral("vrex-server listening on"),
        QStringLiteral("vrex.server.auth: signed in: %1 (google.com, a new account)").arg(olga.uid),
        QStringLiteral("vrex.server.auth: signIn refused: user-disabled"),
        QStringLiteral("opened from 127.0.0.1"),
        QStringLiteral("speaks for %1").arg(olga.uid),
        QStringLiteral("vrex.server.session: session"),
        QStringLiteral(": an ID token was refused"),
        QStringLiteral("(%1): refused create competitions/spring (rule competitions/{compId})").arg(olga.uid),
        QStringLiteral("closed (%1)").arg(olga.uid),
        QStringLiteral("vrex.server.access: files of %1: refused list users/%2 (the storage rules)").arg(olga.uid, kim.uid),
        QStringLiteral("vrex.server.database: session"),
        QStringLiteral("vrex-server is stopping"),
        QStringLiteral("vrex.server.counts: in the last minute:"),
        QStringLiteral("vrex-server stopped"),
    };
    for (const QString& line : expected) EXPECT_TRUE(log.contains(line)) << line.toStdString() << "\n" << log.toStdString();
    // Covers the tokens handed out by sign-in, the forged one that was refused, and the domain
    // shared by the test addresses, so one search finds either person's address.
    for (const QString& secret : {olga.idToken, olga.refreshToken, kim.idToken, kim.refreshToken,
                                  QStringLiteral("forged.token.value"), QStringLiteral("@example.com")})
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString() << "\n" << log.toStdString();
}

}  // namespace
}  // namespace vrex::testing
