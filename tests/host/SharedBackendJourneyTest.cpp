// Two people on two computers with one vrex-server between them, each in the real window with the
// real application library: this program runs one person's window, the same program started again
// runs the other's (driven over its standard input and output). The server runs as its operators
// run it, over TLS on the private PostgreSQL, its certificate trusted through VREX_BACKEND_CA; what
// it stored is read back from its database.
//
// A climber follows another, who logs a send on their own computer: it shows in the first one's
// latest sends as it happens. A competitor's top shows in the organiser's ranking as it happens. A
// comment written while the server is away is shown at once, survives the app being killed, and is
// stored once when the server is back; the route's page, opened from the device while the server
// was still away, stays usable once it is back.
#include "core/account/AccountProviders.h"
#include "core/social/follows/FollowButton.h"
#include "core/social/follows/FollowRepositoryImpl.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/VrexCard.h"
#include "features/home/presentation/feed/SendTile.h"
#include "platform/backend/ServiceSettings.h"
#include "platform/backend/rules/AppIndexes.h"
#include "platform/backend/rules/AppRules.h"
#include "platform/firestore/References.h"
#include "platform/firestore/Write.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/ValueCodec.h"
#include "platform/firestore/postgres/SharedDocuments.h"
#include "platform/firestore/remote/RemoteEngine.h"
#include "platform/postgres/PgConnection.h"
#include "platform/router/Router.h"
#include "tests/host/SignedInWindowFixture.h"
#include "tests/host/support/PeerProcess.h"
#include "tests/server/network/TestCertificates.h"
#include "tests/server/support/ServerProcesses.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/PrivatePostgres.h"
#include "tests/support/TemporaryFolders.h"
#include "tools/comp-seed/CompSeed.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <any>
#include <memory>
#include <vector>

namespace vrex::host {
namespace {

using firestore::Value;
using firestore::ValueMap;
using vrex::testing::PrivatePostgres;
using vrex::testing::ServerCommandRun;
using vrex::testing::ServerProcesses;
using vrex::testing::ServerProcessesOptions;
using vrex::testing::TestCertificates;

// Where a peer keeps its data folder and its settings: given by its parent, so a peer started
// again after a kill finds the first one's.
constexpr char kPeerDataVariable[] = "VREX_PEER_DATA_DIR";
constexpr char kPeerSettingsVariable[] = "VREX_PEER_SETTINGS_DIR";
const QString kPeerTestFilter = QStringLiteral("--gtest_filter=SharedBackendPeer.runsOnePersonsWindowAsItsParentSays");

const QString kSharedWallId = QStringLiteral("wShared01");
const QString kSharedRouteId = QStringLiteral("rShared01");
const QString kSharedRouteName = QStringLiteral("Crimp line");
const QString kSharedCompId = QStringLiteral("shared-cup");
const QString kSharedCompName = QStringLiteral("Shared Cup");
const QString kSharedCompPassword = QStringLiteral("chalk42");

// A peer's answer may take a whole sign-in or a start on a loaded machine.
constexpr int kPeerAnswerWaitMs = 90000;

// The password each person's account is made with (by the server's command) and signs in with.
QString journeyPasswordOf(const QString& email)
{
    return QStringLiteral("climb-") + email;
}
// How long a peer waits for its next command before it gives up on its parent.
constexpr int kPeerIdleWaitMs = 300000;
// A server back on its port is found at the next retry of the app's link, which backs off.
constexpr int kReconnectWaitMs = 120000;

// What both sides do in a window: open a page by its address. Both windows run on the computer's own
// clock, as the server does: their requests' deadlines and the link's retries are the server's
// real seconds, never a test clock's that would race ahead while a busy window turns its loop.
class SharedWindowSide : public testing::SignedInWindowTest {
protected:
    void TearDown() override
    {
        pushed_.clear();
        router_ = nullptr;
        SignedInWindowTest::TearDown();
    }
    // The window's router, found from the home page the first time (pages pushed later cover it).
    void open(const QString& path)
    {
        if (!router_) {
            QWidget* home = shown(QStringLiteral("HomeScreen"));
            router_ = home ? router::Router::maybeOf(home) : nullptr;
        }
        ASSERT_NE(router_, nullptr);
        pushed_.push_back(router_->push(path));
    }
    static QString routePath()
    {
        return QStringLiteral("/walls/") + kSharedWallId + QStringLiteral("/route/") + kSharedRouteId;
    }
    // The comment tiles of the route page that show `text`.
    int commentTilesShowing(const QString& text) const
    {
        int count = 0;
        for (QWidget* widget : shownAll(QStringLiteral("commentText"))) {
            if (auto* label = dynamic_cast<StyledText*>(widget); label && label->text() == text) ++count;
        }
        return count;
    }

private:
    std::vector<QCoro::Task<std::any>> pushed_;
    router::Router* router_ = nullptr;
};

// ---- The peer: one person's window in a process of its own, doing what its parent says.

class SharedBackendPeer : public SharedWindowSide {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty(kPeerDataVariable)) {
            GTEST_SKIP() << "started by the SharedBackendJourneyTest tests for the other person's window";
        }
        SharedWindowSide::SetUp();
        if (HasFatalFailure()) return;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, qEnvironmentVariable(kPeerSettingsVariable));
        qputenv("VREX_DATA_DIR", qgetenv(kPeerDataVariable));
    }

    // Does one command in the window; answers what became of it.
    QStringList obey(const QStringList& command)
    {
        const QString& verb = command.first();
        if (verb == QLatin1String("sign-in") && command.size() == 3) {
            browser.name = command[1];
            browser.email = command[2];
            browser.choice = vrex::testing::ScriptedBrowser::Choice::signInWithPassword;
            browser.password = journeyPasswordOf(browser.email);
            startWindow();
            signInAsNewPerson();
            if (HasFatalFailure()) return {};
            return {QStringLiteral("signed-in"), uid};
        }
        if (verb == QLatin1String("start")) {
            // The kept session: no sign-in, home at once.
            startWindow();
            EXPECT_TRUE(waitFor(QStringLiteral("HomeScreen")));
            const std::optional<auth::User> user = auth::Auth::instance().currentUser();
            return {QStringLiteral("home"), user ? user->uid() : QString()};
        }
        if (verb == QLatin1String("open-route")) {
            open(routePath());
            EXPECT_TRUE(waitFor(QStringLiteral("routeAttemptsPanel")));
            return {QStringLiteral("route-open")};
        }
        if (verb == QLatin1String("log-send")) {
            click(QStringLiteral("routeSendButton"));
            EXPECT_TRUE(waitFor(QStringLiteral("SendRouteSheet")));
            click(QStringLiteral("opinion-harder"));
            click(QStringLiteral("sendConfirm"));
            EXPECT_TRUE(waitFor(QStringLiteral("routeCancelClimb")));
            return {QStringLiteral("sent")};
        }
        if (verb == QLatin1String("route-shown")) {
            // The route page, or the page that says the route is gone, whichever shows.
            EXPECT_TRUE(waitUntil([&] {
                return shown(QStringLiteral("routeAttemptsPanel")) || shown(QStringLiteral("routeDetailGone"));
            }));
            return {shown(QStringLiteral("routeDetailGone")) ? QStringLiteral("route-gone") : QStringLiteral("route-open")};
        }
        if (verb == QLatin1String("write-follow") && command.size() == 2) {
            // The follow the profile's button writes, handed to the app's database as it does:
            // kept behind every write made before it.
            const std::optional<auth::User> user = auth::Auth::instance().currentUser();
            if (!user) {
                ADD_FAILURE() << "nobody is signed in";
                return {};
            }
            writes_.push_back(firestore::Firestore::instance()
                                  .collection(QStringLiteral("follows"))
                                  .doc(FollowRepositoryImpl::followDocumentId(user->uid(), command[1]))
                                  .set(ValueMap{{"followerId", Value(user->uid())},
                                                {"followedId", Value(command[1])},
                                                {"createdAt", firestore::FieldValue::serverTimestamp()}}));
            return {QStringLiteral("written")};
        }
        if (verb == QLatin1String("keeps-writes")) {
            // The plain network client sends a write only while connected; the device's cache keeps
            // it on disk until the server has it.
            const bool plain = std::dynamic_pointer_cast<firestore::remote::RemoteEngine>(
                                   firestore::Firestore::instance().engine()) != nullptr;
            return {QStringLiteral("keeps-writes"), plain ? QStringLiteral("no") : QStringLiteral("yes")};
        }
        if (verb == QLatin1String("join-comp") && command.size() == 2) {
            joinTheCompetition(command[1]);
            return {QStringLiteral("joined")};
        }
        if (verb == QLatin1String("score")) {
            topTheFirstBoulder();
            return {QStringLiteral("scored")};
        }
        if (verb == QLatin1String("attempt")) {
            click(QStringLiteral("routeAttemptsPlus"));
            return {QStringLiteral("counted")};
        }
        if (verb == QLatin1String("comment") && command.size() == 2) {
            EXPECT_TRUE(waitFor(QStringLiteral("commentField")));
            auto* field = qobject_cast<QPlainTextEdit*>(shown(QStringLiteral("commentField")));
            if (!field) {
                ADD_FAILURE() << "no comment field";
                return {};
            }
            field->setFocus();
            QTest::keyClicks(field, command[1]);
            click(QStringLiteral("commentSend"));
            // Shown at once, whether or not the server has it.
            EXPECT_TRUE(waitUntil([&] { return commentTilesShowing(command[1]) == 1; }));
            return {QStringLiteral("commented")};
        }
        if (verb == QLatin1String("comment-shown") && command.size() == 2) {
            waitUntil([&] { return commentTilesShowing(command[1]) > 0; });
            return {QStringLiteral("comment-shown"), QString::number(commentTilesShowing(command[1]))};
        }
        ADD_FAILURE() << "an unknown command: " << command.join(QLatin1Char(' ')).toStdString();
        return {};
    }

    void TearDown() override
    {
        writes_.clear();
        SharedWindowSide::TearDown();
    }

    // Taps until what the tap does shows: taps right after another are held back a moment.
    bool tapUntil(const std::function<QWidget*()>& target, const std::function<bool()>& done)
    {
        return waitUntil([&] {
            if (done()) return true;
            if (QWidget* widget = target()) click(widget);
            return false;
        });
    }
    QLineEdit* lineOf(const QString& field) const
    {
        auto* form = dynamic_cast<FormTextField*>(shown(field));
        return form ? form->lineEdit() : nullptr;
    }
    QWidget* competitionCard() const
    {
        for (QWidget* card : shownAll(QStringLiteral("pinnedCompCard"))) {
            if (card->accessibleName() == kSharedCompName) return card;
        }
        return nullptr;
    }
    QWidget* tileControl(const QString& boulderId, const QString& control) const
    {
        QWidget* tile = shown(QStringLiteral("compTile_") + boulderId);
        if (!tile) return nullptr;
        for (QWidget* candidate : tile->findChildren<QWidget*>(control)) {
            if (candidate->isVisible()) return candidate;
        }
        return nullptr;
    }
    // From the walls tab through the join gate (the password, then the name and a category) to
    // the live page.
    void joinTheCompetition(const QString& name)
    {
        ASSERT_TRUE(tapUntilShown(QStringLiteral("sidebarEntry-1"), QStringLiteral("WallsScreen")));
        ASSERT_TRUE(tapUntil([&] { return competitionCard(); },
                             [&] { return shown(QStringLiteral("comp-gate-password")) != nullptr; }));
        ASSERT_TRUE(waitUntil([&] { return lineOf(QStringLiteral("comp-password")) != nullptr; }));
        QLineEdit* password = lineOf(QStringLiteral("comp-password"));
        password->setFocus();
        QTest::keyClicks(password, kSharedCompPassword);
        QTest::keyClick(password, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return lineOf(QStringLiteral("comp-entrant-name")) != nullptr; }));
        QLineEdit* entrant = lineOf(QStringLiteral("comp-entrant-name"));
        entrant->setFocus();
        QTest::keyClicks(entrant, name);
        click(QStringLiteral("comp-category-m"));
        ASSERT_TRUE(tapUntil([&] { return shown(QStringLiteral("comp-name-continue")); },
                             [&] { return shown(QStringLiteral("compLiveScreen")) != nullptr; }));
        ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("compTile_b01")) != nullptr; }));
    }
    // The first boulder topped at the first try (confirmed).
    void topTheFirstBoulder()
    {
        ASSERT_TRUE(tapUntil([&] { return tileControl(QStringLiteral("b01"), QStringLiteral("comp_tile_top")); },
                             [&] { return shown(QStringLiteral("compTopConfirmYes")) != nullptr; }));
        ASSERT_TRUE(tapUntil([&] { return shown(QStringLiteral("compTopConfirmYes")); },
                             [&] { return shown(QStringLiteral("compTopConfirm")) == nullptr; }));
        ASSERT_TRUE(waitUntil(
            [&] { return tileControl(QStringLiteral("b01"), QStringLiteral("comp_tile_topped")) != nullptr; }));
    }

    std::vector<QCoro::Task<void>> writes_;
};

TEST_F(SharedBackendPeer, runsOnePersonsWindowAsItsParentSays)
{
    testing::PeerCommandReader commands;
    testing::PeerCommandReader::answer({QStringLiteral("ready")});
    for (;;) {
        waitUntil([&] { return commands.hasCommand() || commands.ended(); }, kPeerIdleWaitMs);
        const std::optional<QStringList> command = commands.take();
        if (!command) {
            // The parent went away (or was silent for too long): nothing more to do.
            if (!commands.ended()) ADD_FAILURE() << "no command came";
            return;
        }
        if (command->first() == QLatin1String("quit")) {
            testing::PeerCommandReader::answer({QStringLiteral("bye")});
            return;
        }
        const QStringList answer = obey(*command);
        if (HasFailure() || answer.isEmpty()) {
            // What the person saw then, for the failure's reader.
            if (QWidget* app = shown(QStringLiteral("vrexApp"))) {
                vrex::testing::keepPicture(app->window()->grab().toImage(),
                                           QStringLiteral("host-shared-backend-peer-failed-") + command->first());
            }
            testing::PeerCommandReader::answer({QStringLiteral("failed"), command->first()});
            return;
        }
        testing::PeerCommandReader::answer(answer);
    }
}

// ---- The parent: the server, its database, and the other person's window.

// Anna's comment written while the server was away, once it arrived; her window's process after
// the kill (none when the app keeps no writes on the device, or a step failed).
struct OfflineComment {
    testing::PeerProcess* anna = nullptr;
    QString uid;
    QString text = QStringLiteral("Heel hook on the volume, written offline");
};

class SharedBackendJourneyTest : public SharedWindowSide {
protected:
    void SetUp() override
    {
        SharedWindowSide::SetUp();
        if (HasFatalFailure()) return;
        pg_ = PrivatePostgres::shared();
        VREX_SKIP_WITHOUT_POSTGRES(pg_);
        ASSERT_TRUE(certificates().ok()) << certificates().failure().toStdString();
        database_ = pg_->createDatabase();
        ServerProcessesOptions options;
        options.database = database_;
        options.certificateFile = certificates().certificateFile();
        options.keyFile = certificates().keyFile();
        options.clientTls = certificates().clientConfiguration();
        // The app's own client of the server's identity provider.
        options.oauthClientId = backend::ServiceSettings().oauthClientId;
        servers_ = std::make_unique<ServerProcesses>(std::move(options));
        QString error;
        ASSERT_TRUE(servers_->initDatabase(&error)) << error.toStdString();
        ASSERT_TRUE(servers_->start(1, &error)) << error.toStdString();
        savedUrl_ = qgetenv("VREX_BACKEND_URL");
        savedCa_ = qgetenv("VREX_BACKEND_CA");
        // This process's window uses the server too.
        qputenv("VREX_BACKEND_URL", backendUrl());
        qputenv("VREX_BACKEND_CA", certificates().caFile().toUtf8());
    }

    void TearDown() override
    {
        for (const auto& peer : peers_) {
            if (peer->isRunning()) peer->kill();
        }
        SharedWindowSide::TearDown();
        peers_.clear();
        sql_.reset();
        servers_.reset();
        restoreVariable("VREX_BACKEND_URL", savedUrl_);
        restoreVariable("VREX_BACKEND_CA", savedCa_);
    }

    static const TestCertificates& certificates() { return TestCertificates::shared(); }

    // The server's channel address, as a person's preferences would name it.
    QByteArray backendUrl()
    {
        QUrl channel = servers_->server(0).baseUrl();
        channel.setScheme(QStringLiteral("wss"));
        return channel.toEncoded();
    }

    // The person's account, made by the server's administrator as a gym does, with the password
    // its window signs in with.
    void addAccount(const QString& name, const QString& email)
    {
        const ServerCommandRun run = servers_->runCommand(
            0, {QStringLiteral("accounts"), QStringLiteral("add"), QStringLiteral("--email"), email, QStringLiteral("--name"), name,
                QStringLiteral("--password-stdin")},
            journeyPasswordOf(email).toUtf8() + '\n');
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    }
    // Tells the peer to sign in to the account made for it.
    void signInPeer(testing::PeerProcess& peer, const QString& name, const QString& email)
    {
        ASSERT_NO_FATAL_FAILURE(addAccount(name, email));
        peer.send({QStringLiteral("sign-in"), name, email});
    }
    // This window signs in to the account made for it.
    void signInHere(const QString& name, const QString& email)
    {
        ASSERT_NO_FATAL_FAILURE(addAccount(name, email));
        browser.name = name;
        browser.email = email;
        browser.choice = vrex::testing::ScriptedBrowser::Choice::signInWithPassword;
        browser.password = journeyPasswordOf(email);
        startWindow();
        ASSERT_NO_FATAL_FAILURE(signInAsNewPerson());
    }

    // Another person's window in a process of its own, on the given folders; waited for until it
    // reads commands.
    testing::PeerProcess& startPeer(const QTemporaryDir& data, const QTemporaryDir& settings)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kPeerDataVariable), data.path());
        environment.insert(QString::fromLatin1(kPeerSettingsVariable), settings.path());
        environment.insert(QStringLiteral("VREX_BACKEND_URL"), QString::fromUtf8(backendUrl()));
        environment.insert(QStringLiteral("VREX_BACKEND_CA"), certificates().caFile());
        peers_.push_back(std::make_unique<testing::PeerProcess>(QCoreApplication::applicationFilePath(),
                                                                QStringList{kPeerTestFilter}, environment));
        testing::PeerProcess& peer = *peers_.back();
        QString error;
        EXPECT_TRUE(peer.start(&error)) << error.toStdString();
        EXPECT_EQ(answerOf(peer), QStringList{QStringLiteral("ready")});
        return peer;
    }

    // The peer's next answer (empty when it gave none in time or ended), while this window goes on.
    QStringList answerOf(testing::PeerProcess& peer, int timeoutMs = kPeerAnswerWaitMs)
    {
        std::optional<QStringList> answer;
        waitUntil([&] {
            answer = peer.takeAnswer();
            return answer || !peer.isRunning();
        }, timeoutMs);
        if (!answer) answer = peer.takeAnswer();
        if (!answer) {
            ADD_FAILURE() << "the peer gave no answer (" << (peer.isRunning() ? "still running" : "ended") << ")\n"
                          << peer.transcript().toStdString();
            return {};
        }
        if (answer->first() == QLatin1String("failed")) ADD_FAILURE() << peer.transcript().toStdString();
        return *answer;
    }
    QStringList ask(testing::PeerProcess& peer, const QStringList& command, int timeoutMs = kPeerAnswerWaitMs)
    {
        peer.send(command);
        return answerOf(peer, timeoutMs);
    }
    // Asks the peer to end, and waits until it did, cleanly.
    void finish(testing::PeerProcess& peer)
    {
        EXPECT_EQ(ask(peer, {QStringLiteral("quit")}), QStringList{QStringLiteral("bye")});
        EXPECT_TRUE(waitUntil([&] { return !peer.isRunning(); }));
        EXPECT_TRUE(peer.endedCleanly()) << peer.transcript().toStdString();
    }

    // A wall with one route, published as the operators do.
    void seedWallAndRoute()
    {
        const Value created(QDateTime::currentDateTimeUtc());
        const QString wall = QStringLiteral("walls/") + kSharedWallId;
        operatorWrites({firestore::Write::set(wall, ValueMap{{"name", "Boulder Bar"},
                                                             {"creatorId", "owner"},
                                                             {"createdAt", created},
                                                             {"routeCount", std::int64_t{1}},
                                                             {"hidden", false}}),
                        firestore::Write::set(wall + QStringLiteral("/routes/") + kSharedRouteId,
                                              ValueMap{{"name", Value(kSharedRouteName)},
                                                       {"grade", "6A"},
                                                       {"wallId", Value(kSharedWallId)},
                                                       {"creatorId", "owner"},
                                                       {"creatorName", "Owen Setter"},
                                                       {"createdAt", created},
                                                       {"hidden", false}})});
    }

    // Written as the operators do, past every rule.
    void operatorWrites(std::vector<firestore::Write> writes)
    {
        const auto documents =
            firestore::postgres::openSharedBackend(database_, backend::rules::appRules(), backend::rules::appIndexes());
        vrex::testing::awaitTask(documents->run([writes = std::move(writes)](firestore::embedded::EmbeddedBackend& b) {
            b.commit(writes, firestore::embedded::Auth::server());
        }), 20000);
    }
    // A running competition of the organiser's with its climbers' categories on.
    void seedCompetitionOf(const QString& organiser, const QString& organiserName, const QString& organiserEmail)
    {
        // The role as a gym gives it: the server's command, while the organiser is signed in.
        const ServerCommandRun role = servers_->runCommand(
            0, {QStringLiteral("role"), QStringLiteral("--email"), organiserEmail, QStringLiteral("organizer")});
        ASSERT_EQ(role.exitCode, 0) << role.errors.toStdString();
        tools::CompSeedOptions options;
        options.id = kSharedCompId;
        options.name = kSharedCompName;
        options.password = kSharedCompPassword;
        options.organiserId = organiser;
        options.organiserName = organiserName;
        std::vector<firestore::Write> writes;
        for (firestore::Write& write : tools::runningCompetitionWrites(options)) writes.push_back(std::move(write));
        operatorWrites(std::move(writes));
        operatorWrites({firestore::Write::set(QStringLiteral("competitions/") + kSharedCompId,
                                              ValueMap{{"useCategories", true}}, firestore::SetOptions::merge())});
    }
    // The organiser's ranking cards top to bottom, each "<position> <name>".
    QStringList rankingCards() const
    {
        QList<QWidget*> rows = shownAll(QStringLiteral("compRankCardRow"));
        std::sort(rows.begin(), rows.end(), [this](QWidget* a, QWidget* b) {
            return a->mapTo(&window(), QPoint()).y() < b->mapTo(&window(), QPoint()).y();
        });
        QStringList cards;
        for (QWidget* row : rows) cards << row->accessibleName();
        return cards;
    }
    // The numbers of the ranking card that tells `card` (tops, zones, tries to the top and to the
    // zone); empty while no card tells it.
    QStringList rankingNumbersOf(const QString& card) const
    {
        QStringList numbers;
        for (QWidget* row : shownAll(QStringLiteral("compRankCardRow"))) {
            if (row->accessibleName() != card) continue;
            for (QWidget* value : row->findChildren<QWidget*>(QStringLiteral("compRankMetricValue")))
                if (auto* text = dynamic_cast<StyledText*>(value)) numbers << text->text();
        }
        return numbers;
    }
    QWidget* detailTab(int index) const
    {
        QWidget* tabs = shown(QStringLiteral("compDetailTabs"));
        return tabs ? tabs->findChild<QWidget*>(QStringLiteral("profileTab%1").arg(index)) : nullptr;
    }

    // What the server's database holds, read with a connection of the test's own.
    postgres::PgConnection& sql()
    {
        if (!sql_) sql_ = postgres::PgConnection::open(database_);
        return *sql_;
    }
    std::vector<ValueMap> storedIn(const QString& collection)
    {
        std::vector<ValueMap> documents;
        const postgres::PgResult rows =
            sql().exec("SELECT data FROM documents WHERE collection = $1", {collection.toUtf8()});
        for (int row = 0; row < rows.rows(); ++row)
            documents.push_back(firestore::embedded::decodeDocument(rows.bytes(row, 0)));
        return documents;
    }
    std::optional<ValueMap> storedDocument(const QString& path)
    {
        const postgres::PgResult row = sql().exec("SELECT data FROM documents WHERE path = $1", {path.toUtf8()});
        if (row.rows() == 0) return std::nullopt;
        return firestore::embedded::decodeDocument(row.bytes(0, 0));
    }
    static QString textOf(const ValueMap& data, const QString& field)
    {
        const QString* text = data.value(field).getIf<QString>();
        return text ? *text : QString();
    }
    // The route's comments on the server that say `text`.
    int commentsStored(const QString& text)
    {
        int count = 0;
        for (const ValueMap& comment : storedIn(QStringLiteral("walls/") + kSharedWallId + QStringLiteral("/routes/") +
                                                kSharedRouteId + QStringLiteral("/comments"))) {
            if (textOf(comment, QStringLiteral("text")) == text) ++count;
        }
        return count;
    }
    bool followStored(const QString& follower, const QString& followed)
    {
        for (const ValueMap& follow : storedIn(QStringLiteral("follows"))) {
            if (textOf(follow, QStringLiteral("followerId")) == follower &&
                textOf(follow, QStringLiteral("followedId")) == followed)
                return true;
        }
        return false;
    }

    // The send tile of the latest sends that tells `sentence`.
    SendTile* sendTileTelling(const QString& sentence) const
    {
        for (SendTile* tile : window().findChildren<SendTile*>()) {
            if (tile->isVisible() && tile->card()->accessibleName() == sentence) return tile;
        }
        return nullptr;
    }

    static void restoreVariable(const char* name, const QByteArray& value)
    {
        if (value.isNull()) qunsetenv(name);
        else qputenv(name, value);
    }

    // Anna (in a process of her own, so that it can be killed) comments on the route while the
    // server is away, is killed, and starts again on the same folders with the server still away;
    // then the server comes back and her kept comment arrives.
    OfflineComment commentOfflineAndGetKilled();

    std::shared_ptr<PrivatePostgres> pg_;
    QString database_;
    // Anna's data folder and settings, kept across her process's kill.
    vrex::testing::TemporaryDir annaData_;
    vrex::testing::TemporaryDir annaSettings_;
    std::unique_ptr<ServerProcesses> servers_;
    std::unique_ptr<postgres::PgConnection> sql_;
    std::vector<std::unique_ptr<testing::PeerProcess>> peers_;
    QByteArray savedUrl_;
    QByteArray savedCa_;
};

TEST_F(SharedBackendJourneyTest, aFollowedClimbersSendOnAnotherComputerShowsLiveInTheLatestSends)
{
    seedWallAndRoute();
    vrex::testing::TemporaryDir bobData;
    vrex::testing::TemporaryDir bobSettings;
    testing::PeerProcess& bob = startPeer(bobData, bobSettings);
    ASSERT_FALSE(HasFailure());

    // Both sign in through the browser at the server's identity provider, at the same time.
    ASSERT_NO_FATAL_FAILURE(signInPeer(bob, QStringLiteral("Bob Kovac"), QStringLiteral("bob.shared@example.com")));
    ASSERT_NO_FATAL_FAILURE(signInHere(QStringLiteral("Anna Novak"), QStringLiteral("anna.shared@example.com")));
    ASSERT_FALSE(uid.isEmpty());
    const QStringList bobSignedIn = answerOf(bob);
    ASSERT_EQ(bobSignedIn.value(0), QStringLiteral("signed-in"));
    const QString bobUid = bobSignedIn.value(1);
    ASSERT_FALSE(bobUid.isEmpty());
    EXPECT_NE(bobUid, uid);

    // Anna follows Bob from his profile.
    open(QStringLiteral("/users/") + bobUid);
    ASSERT_TRUE(waitFor(QStringLiteral("UserProfileScreen")));
    auto followButton = [&] { return qobject_cast<FollowButton*>(shown(QStringLiteral("followButton"))); };
    ASSERT_TRUE(waitUntil([&] { return followButton() && followButton()->label() == QStringLiteral("Follow"); }));
    click(followButton());
    ASSERT_TRUE(waitUntil([&] { return followStored(uid, bobUid); }, kPeerAnswerWaitMs));
    ASSERT_TRUE(waitUntil([&] { return followButton() && followButton()->label() == QStringLiteral("Following"); }));

    // Her latest sends are open while Bob, on his computer, sends the route.
    open(QStringLiteral("/home-sends"));
    ASSERT_TRUE(waitFor(QStringLiteral("homeLatestSendsScreen")));
    const QString sentence = QStringLiteral("Bob flashed ") + kSharedRouteName + QLatin1Char('!');
    EXPECT_EQ(sendTileTelling(sentence), nullptr);
    ASSERT_EQ(ask(bob, {QStringLiteral("open-route")}), QStringList{QStringLiteral("route-open")});
    ASSERT_EQ(ask(bob, {QStringLiteral("log-send")}), QStringList{QStringLiteral("sent")});

    // It shows on her page without her doing anything, as the server stored it.
    ASSERT_TRUE(waitUntil([&] { return sendTileTelling(sentence) != nullptr; }, kPeerAnswerWaitMs));
    const std::optional<ValueMap> ascent =
        storedDocument(QStringLiteral("userRouteStats/") + bobUid + QLatin1Char('_') + kSharedRouteId);
    ASSERT_TRUE(ascent.has_value());
    EXPECT_EQ(ascent->value(QStringLiteral("sent")), Value(true));
    EXPECT_EQ(textOf(*ascent, QStringLiteral("uid")), bobUid);
    pictureInBothModes(QStringLiteral("host-shared-backend-latest-sends"));

    finish(bob);
}

TEST_F(SharedBackendJourneyTest, aCompetitorsTopOnAnotherComputerShowsLiveInTheOrganisersRanking)
{
    vrex::testing::TemporaryDir cyrilData;
    vrex::testing::TemporaryDir cyrilSettings;
    testing::PeerProcess& cyril = startPeer(cyrilData, cyrilSettings);
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(signInPeer(cyril, QStringLiteral("Cyril Novak"), QStringLiteral("cyril.shared@example.com")));
    ASSERT_NO_FATAL_FAILURE(signInHere(QStringLiteral("Olga Setter"), QStringLiteral("olga.shared@example.com")));
    ASSERT_EQ(answerOf(cyril).value(0), QStringLiteral("signed-in"));

    // Olga's competition runs; she watches its ranking on her computer.
    ASSERT_NO_FATAL_FAILURE(seedCompetitionOf(uid, QStringLiteral("Olga Setter"), QStringLiteral("olga.shared@example.com")));
    // Her session follows her role document over the server; until it has, the panel's pages lead a
    // plain climber to her profile.
    ASSERT_TRUE(waitUntil([&] {
        QWidget* app = shown(QStringLiteral("vrexApp"));
        return app && providers::read(app, isOrganizerProvider);
    }));
    open(QStringLiteral("/comp-panel/") + kSharedCompId);
    ASSERT_TRUE(waitFor(QStringLiteral("compDetailTabs")));
    ASSERT_TRUE(waitUntil([&] {
        if (shown(QStringLiteral("compDetailRanking"))) return true;
        if (QWidget* tab = detailTab(1)) click(tab);
        return false;
    }));
    ASSERT_TRUE(waitFor(QStringLiteral("compRankEmpty")));

    // Cyril joins on his computer: he is in her ranking at once, without a result yet.
    const QString cyrilsCard = QStringLiteral("🥇 Cyril Novak");
    ASSERT_EQ(ask(cyril, {QStringLiteral("join-comp"), QStringLiteral("Cyril Novak")}),
              QStringList{QStringLiteral("joined")});
    ASSERT_TRUE(waitUntil([&] { return rankingCards() == QStringList{cyrilsCard}; }, kPeerAnswerWaitMs))
        << rankingCards().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(rankingNumbersOf(cyrilsCard).value(0), QStringLiteral("0"));
    // He tops the first boulder at his first try: her ranking counts it as it happens.
    ASSERT_EQ(ask(cyril, {QStringLiteral("score")}), QStringList{QStringLiteral("scored")});
    ASSERT_TRUE(
        waitUntil([&] { return rankingNumbersOf(cyrilsCard).value(0) == QStringLiteral("1"); }, kPeerAnswerWaitMs))
        << rankingNumbersOf(cyrilsCard).join(QStringLiteral("/")).toStdString();
    EXPECT_EQ(rankingNumbersOf(cyrilsCard).value(2), QStringLiteral("1"));
    pictureInBothModes(QStringLiteral("host-shared-backend-ranking"));

    finish(cyril);
}

OfflineComment SharedBackendJourneyTest::commentOfflineAndGetKilled()
{
    OfflineComment comment;
    seedWallAndRoute();
    testing::PeerProcess& anna = startPeer(annaData_, annaSettings_);
    if (HasFailure()) return {};
    addAccount(QStringLiteral("Anna Novak"), QStringLiteral("anna.offline@example.com"));
    if (HasFailure()) return {};
    const QStringList signedIn =
        ask(anna,
            {QStringLiteral("sign-in"), QStringLiteral("Anna Novak"), QStringLiteral("anna.offline@example.com")});
    EXPECT_EQ(signedIn.value(0), QStringLiteral("signed-in"));
    comment.uid = signedIn.value(1);
    if (HasFailure() || ask(anna, {QStringLiteral("keeps-writes")}).value(1) != QLatin1String("yes")) return {};
    EXPECT_EQ(ask(anna, {QStringLiteral("open-route")}), QStringList{QStringLiteral("route-open")});

    // The server goes away; she comments all the same, and sees her comment at once.
    EXPECT_TRUE(servers_->stop(0));
    EXPECT_EQ(ask(anna, {QStringLiteral("comment"), comment.text}), QStringList{QStringLiteral("commented")});
    EXPECT_EQ(commentsStored(comment.text), 0);
    // Killed before anything could be sent.
    anna.kill();
    EXPECT_FALSE(anna.isRunning());
    if (HasFailure()) return {};

    // Started again on the same folders, the server still away: still signed in, and the comment
    // still shows on the route's page, from the device.
    testing::PeerProcess& again = startPeer(annaData_, annaSettings_);
    EXPECT_EQ(ask(again, {QStringLiteral("start")}), (QStringList{QStringLiteral("home"), comment.uid}));
    EXPECT_EQ(ask(again, {QStringLiteral("open-route")}), QStringList{QStringLiteral("route-open")});
    EXPECT_EQ(ask(again, {QStringLiteral("comment-shown"), comment.text}),
              (QStringList{QStringLiteral("comment-shown"), QStringLiteral("1")}));
    EXPECT_EQ(commentsStored(comment.text), 0);
    if (HasFailure()) return {};

    // The server is back on its port: the kept comment is sent.
    QString error;
    EXPECT_TRUE(servers_->restart(0, &error)) << error.toStdString();
    EXPECT_TRUE(waitUntil([&] { return commentsStored(comment.text) >= 1; }, kReconnectWaitMs))
        << again.transcript().toStdString();
    if (HasFailure()) return {};
    comment.anna = &again;
    return comment;
}

TEST_F(SharedBackendJourneyTest, aCommentWrittenOfflineSurvivesAKillAndIsStoredOnceWhenTheServerIsBack)
{
    const OfflineComment comment = commentOfflineAndGetKilled();
    if (!HasFailure() && !comment.anna) GTEST_SKIP() << "the app's client of a server keeps no writes on the device yet";
    ASSERT_NE(comment.anna, nullptr);

    // A write made after it arrives after it (the kept writes go in order, once each): by then any
    // second copy of the comment would be there too.
    ASSERT_EQ(ask(*comment.anna, {QStringLiteral("write-follow"), QStringLiteral("owner")}),
              QStringList{QStringLiteral("written")});
    ASSERT_TRUE(waitUntil([&] { return followStored(comment.uid, QStringLiteral("owner")); }, kPeerAnswerWaitMs));
    EXPECT_EQ(commentsStored(comment.text), 1);
    for (const ValueMap& stored : storedIn(QStringLiteral("walls/") + kSharedWallId + QStringLiteral("/routes/") +
                                           kSharedRouteId + QStringLiteral("/comments"))) {
        EXPECT_EQ(textOf(stored, QStringLiteral("uid")), comment.uid);
    }
    finish(*comment.anna);
}

TEST_F(SharedBackendJourneyTest, aRoutePageOpenedWhileTheServerWasAwayStaysUsableWhenItIsBack)
{
    const OfflineComment comment = commentOfflineAndGetKilled();
    if (!HasFailure() && !comment.anna) GTEST_SKIP() << "the app's client of a server keeps no writes on the device yet";
    ASSERT_NE(comment.anna, nullptr);

    // The link is back and signed in (the comment arrived): the route she had open is still there.
    EXPECT_EQ(ask(*comment.anna, {QStringLiteral("route-shown")}), QStringList{QStringLiteral("route-open")});
    ASSERT_EQ(ask(*comment.anna, {QStringLiteral("attempt")}), QStringList{QStringLiteral("counted")});
    const QString ascentPath = QStringLiteral("userRouteStats/") + comment.uid + QLatin1Char('_') + kSharedRouteId;
    EXPECT_TRUE(waitUntil([&] {
        const std::optional<ValueMap> ascent = storedDocument(ascentPath);
        return ascent && ascent->value(QStringLiteral("attempts")) == Value(std::int64_t{1});
    }, kPeerAnswerWaitMs));
    finish(*comment.anna);
}

}  // namespace
}  // namespace vrex::host
