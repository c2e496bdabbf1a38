// An organiser runs a competition in the real window, with the real application library and its
// embedded backend, through the controls alone: the competition, set up earlier and still hidden,
// is opened from the panel; its page publishes it, shows the climbers' QR code and the full-screen
// password page, and its settings start, pause and resume it, each timed question counted down on
// the device's clock. Climbers (written as themselves, through the backend) log results, and the
// ranking follows them, by category; the three downloads land in the documents folder's exports.
// Then it is stopped, reopened in overtime, reset, run again, migrated to the organiser's own wall,
// duplicated and the copy deleted. A co-organiser works from the climbers' paper cards: adds a guest,
// writes and corrects results in the climber results sheet and locks a scorecard.
#include "core/io/DeviceFolders.h"
#include "core/qr/QrDecoder.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/SelectableText.h"
#include "features/competitions/domain/BoulderAttempt.h"
#include "features/competitions/domain/PasswordHash.h"
#include "features/competitions/domain/Scorecard.h"
#include "features/competitions/presentation/host/CompHostLinks.h"
#include "features/competitions/presentation/results/ClimberResultRow.h"
#include "platform/firestore/QueryDefinition.h"
#include "platform/router/Router.h"
#include "tests/host/SignedInWindowFixture.h"
#include "tests/support/TemporaryFolders.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>

#include <algorithm>
#include <chrono>

namespace vrex::host {
namespace {

using namespace std::chrono_literals;
using firestore::FieldValue;
using firestore::Timestamp;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

// Both the device and the server start here, and move on together.
const QDateTime kJourneyStart(QDate(2026, 3, 14), QTime(9, 0), Qt::UTC);
const QString kCompId = QStringLiteral("spring-jam");
const QString kCompName = QStringLiteral("Spring Boulder Jam");
const QString kPassword = QStringLiteral("crux 7/b");
const QString kOwnWallId = QStringLiteral("olgasGym01");
const QString kOwnWallName = QStringLiteral("Olga's Gym");
const QString kEntryLabel = QStringLiteral("Competition organizing");
const int kBoulderCount = 4;
const std::int64_t kDurationMinutes = 120;
// How long a person waits for a tap to do something before tapping again (past the app's guard
// against double taps).
const std::int64_t kTapAgainMs = 2500;

// A climber of the competition, with the category they entered.
struct JourneyClimber {
    QString uid;
    QString name;
    QString email;
    QString category;  // "m" or "f"
};

const JourneyClimber kAnna{QStringLiteral("climber-anna"), QStringLiteral("Anna Horak"), QStringLiteral("anna@example.com"), QStringLiteral("f")};
const JourneyClimber kBea{QStringLiteral("climber-bea"), QStringLiteral("Bea Kral"), QStringLiteral("bea@example.com"), QStringLiteral("f")};
const JourneyClimber kCyril{QStringLiteral("climber-cyril"), QStringLiteral("Cyril Novak"), QStringLiteral("cyril@example.com"), QStringLiteral("m")};
const JourneyClimber kDano{QStringLiteral("climber-dano"), QStringLiteral("Dano Vlk"), QStringLiteral("dano@example.com"), QStringLiteral("m")};

// One boulder's result as a climber's device logs it: the failed attempts (for a zone without the
// top, at least one: the zone came on the last of them).
struct JourneyClimb {
    QString boulder;
    int failed = 0;
    bool zone = false;
    bool top = false;
};

class CompOrganizerJourneyTest : public testing::SignedInWindowTest {
protected:
    void SetUp() override
    {
        SignedInWindowTest::SetUp();
        ASSERT_TRUE(documents_.isValid());
        folders_ = DeviceFolders{documents_.path(), QString(), documents_.filePath(QStringLiteral("tmp"))};
        QDir().mkpath(folders_.temporary);
        DeviceFolders::install(&folders_);
        device.setNow(kJourneyStart);
        useDeviceClock(device);
        moveTogether(serverClock);
    }
    void TearDown() override
    {
        SignedInWindowTest::TearDown();
        DeviceFolders::install(nullptr);
    }

    // ---- the people ----

    // A new person signed in, on the device's and the server's clocks.
    void signIn()
    {
        startWindow();
        ASSERT_TRUE(waitUntil([] { return firestore::Firestore::isInstalled() && engine() != nullptr; }));
        server().setClock(&serverClock);
        signInAsNewPerson();
    }
    // Given the organizer role as the backend's tool gives it.
    void signInAsOrganiser()
    {
        ASSERT_NO_FATAL_FAILURE(signIn());
        serverWrites({firestore::Write::set(QStringLiteral("roles/") + uid, ValueMap{{QStringLiteral("role"), Value(QStringLiteral("organizer"))}})});
        ASSERT_TRUE(waitUntil([&] { return sidebarRow(kEntryLabel) != nullptr; }));
    }

    // Both clocks on by the same time, firing what falls due.
    void advanceBoth(std::chrono::milliseconds by)
    {
        serverClock.advance(by);
        device.advance(by);
        vrex::testing::drainEvents();
    }

    // ---- what was set up earlier ----

    // The competition as the creation wizard leaves it when the organiser finishes: scheduled, no
    // longer a draft, still hidden from the walls; its climbers' password and four complete boulders.
    // With a co-organiser, the competition is another organiser's and already running.
    void seedCompetition(const QString& coOrganiser = QString())
    {
        const QDateTime created = kJourneyStart.addDays(-3);
        const QString creator = coOrganiser.isEmpty() ? uid : QStringLiteral("organiser-olga");
        ValueMap competition{{QStringLiteral("name"), Value(kCompName)},
                             {QStringLiteral("location"), Value(QStringLiteral("Bratislava"))},
                             {QStringLiteral("creatorId"), Value(creator)},
                             {QStringLiteral("creatorName"), Value(QStringLiteral("Olga"))},
                             {QStringLiteral("createdAt"), Value(Timestamp::fromDateTime(created))},
                             {QStringLiteral("durationMinutes"), Value(kDurationMinutes)},
                             {QStringLiteral("status"), Value(QStringLiteral("scheduled"))},
                             {QStringLiteral("scoringVersion"), Value(std::int64_t{2})},
                             {QStringLiteral("isHiddenFromWalls"), Value(true)},
                             {QStringLiteral("useCategories"), Value(true)},
                             {QStringLiteral("showLiveLeaderboard"), Value(true)},
                             {QStringLiteral("showPaperCard"), Value(true)},
                             {QStringLiteral("showGrades"), Value(true)},
                             {QStringLiteral("plannedBoulders"), Value(std::int64_t{kBoulderCount})},
                             {QStringLiteral("coAuthorIds"), Value(ValueList{})},
                             {QStringLiteral("coAuthorNames"), Value(ValueList{})}};
        if (!coOrganiser.isEmpty()) {
            competition.insert(QStringLiteral("status"), Value(QStringLiteral("running")));
            competition.insert(QStringLiteral("isHiddenFromWalls"), Value(false));
            competition.insert(QStringLiteral("startedAt"), Value(Timestamp::fromDateTime(kJourneyStart.addSecs(-1800))));
            competition.insert(QStringLiteral("coAuthorIds"), Value(ValueList{Value(coOrganiser)}));
            competition.insert(QStringLiteral("coAuthorNames"), Value(ValueList{Value(QStringLiteral("Jana"))}));
        }
        std::vector<firestore::Write> writes;
        writes.push_back(firestore::Write::set(QStringLiteral("competitions/") + kCompId, competition));
        writes.push_back(firestore::Write::set(
            QStringLiteral("competitions/") + kCompId + QStringLiteral("/private/secret"),
            ValueMap{{QStringLiteral("climberPasswordHash"), Value(hashPassword(kPassword))},
                     {QStringLiteral("climberPasswordHashLower"), Value(hashPassword(kPassword.toLower()))},
                     {QStringLiteral("climberPassword"), Value(kPassword)}}));
        const char* const grades[] = {"5", "6A", "6B+", "7A"};
        for (int i = 0; i < kBoulderCount; ++i) {
            writes.push_back(firestore::Write::set(
                boulderPath(i),
                ValueMap{{QStringLiteral("competitionId"), Value(kCompId)},
                         {QStringLiteral("name"), Value(QStringLiteral("Problem %1").arg(i + 1))},
                         {QStringLiteral("order"), Value(std::int64_t{i})},
                         {QStringLiteral("photoUrls"), Value(ValueList{})},
                         {QStringLiteral("grade"), Value(QString::fromLatin1(grades[i]))},
                         {QStringLiteral("incomplete"), Value(false)},
                         {QStringLiteral("createdAt"), Value(Timestamp::fromDateTime(created))},
                         {QStringLiteral("creatorId"), Value(creator)},
                         {QStringLiteral("creatorName"), Value(QStringLiteral("Olga"))}}));
        }
        // The organiser's own gym, where the boulders go as routes in the end.
        writes.push_back(firestore::Write::set(QStringLiteral("walls/") + kOwnWallId,
                                               ValueMap{{QStringLiteral("name"), Value(kOwnWallName)},
                                                        {QStringLiteral("location"), Value(QStringLiteral("Bratislava"))},
                                                        {QStringLiteral("creatorId"), Value(uid)},
                                                        {QStringLiteral("creatorName"), Value(QStringLiteral("Climber"))},
                                                        {QStringLiteral("createdAt"), Value(Timestamp::fromDateTime(created))},
                                                        {QStringLiteral("routeCount"), Value(std::int64_t{0})},
                                                        {QStringLiteral("hidden"), Value(false)}}));
        // The climbers' accounts, with the addresses the downloads list.
        for (const JourneyClimber& climber : {kAnna, kBea, kCyril, kDano}) {
            writes.push_back(firestore::Write::set(QStringLiteral("users/") + climber.uid,
                                                   ValueMap{{QStringLiteral("displayName"), Value(climber.name)},
                                                            {QStringLiteral("email"), Value(climber.email)}}));
        }
        serverWrites(std::move(writes));
    }
    static QString boulderId(int index) { return QStringLiteral("b%1").arg(index + 1, 2, 10, QLatin1Char('0')); }
    static QString boulderPath(int index)
    {
        return QStringLiteral("competitions/") + kCompId + QStringLiteral("/boulders/") + boulderId(index);
    }

    // ---- the climbers, each writing as themselves ----

    static void asClimber(const JourneyClimber& climber, std::vector<firestore::Write> writes)
    {
        const firestore::embedded::AllowUiWaitForSetUp climbersOwnWrite;
        try {
            server().commit(writes, firestore::embedded::Auth::user(climber.uid));
        } catch (const std::exception& error) {
            ADD_FAILURE() << climber.name.toStdString() << "'s write was refused: " << error.what();
        }
    }
    // Joining with the password, then the name and category, as the join gate writes them.
    static void join(const JourneyClimber& climber)
    {
        const QString base = QStringLiteral("competitions/") + kCompId;
        asClimber(climber, {firestore::Write::set(base + QStringLiteral("/participants/") + climber.uid,
                                                  ValueMap{{QStringLiteral("uid"), Value(climber.uid)},
                                                           {QStringLiteral("displayName"), Value(climber.name)},
                                                           {QStringLiteral("joinProof"), Value(hashPassword(kPassword))},
                                                           {QStringLiteral("joinedAt"), Value(FieldValue::serverTimestamp())}})});
        asClimber(climber, {firestore::Write::set(base + QStringLiteral("/entrants/") + climber.uid,
                                                  ValueMap{{QStringLiteral("uid"), Value(climber.uid)},
                                                           {QStringLiteral("fullName"), Value(climber.name)},
                                                           {QStringLiteral("category"), Value(climber.category)},
                                                           {QStringLiteral("updatedAt"), Value(FieldValue::serverTimestamp())}},
                                                  firestore::SetOptions::merge())});
    }
    // The climber's scorecard with these results, as their device sends it.
    void logResults(const JourneyClimber& climber, const std::vector<JourneyClimb>& climbs, bool creating)
    {
        Scorecard card;
        card.competitionId = kCompId;
        card.uid = climber.uid;
        card.climberName = climber.name;
        for (const JourneyClimb& climb : climbs) {
            BoulderAttempt attempt;
            attempt.competitionId = kCompId;
            attempt.boulderId = climb.boulder;
            attempt.climberUid = climber.uid;
            attempt.climberName = climber.name;
            attempt.updatedAt = device.now();
            attempt.failedAttempts = climb.failed;
            attempt.zoneAttempts = climb.zone || climb.top ? 1 : 0;
            attempt.tops = climb.top ? 1 : 0;
            // Without a top every attempt failed, the zone reached on the last of them.
            if (climb.top) {
                attempt.attemptsToZone = climb.failed + 1;
                attempt.attemptsToTop = climb.failed + 1;
            } else if (climb.zone) {
                attempt.attemptsToZone = climb.failed;
            }
            card = card.withResult(attempt);
        }
        asClimber(climber, {firestore::Write::set(QStringLiteral("competitions/") + kCompId + QStringLiteral("/scorecards/") + climber.uid,
                                                  card.toFirestoreChanges(nullptr, creating), firestore::SetOptions::merge())});
    }

    // ---- the server's documents ----

    static std::optional<ValueMap> competition(const QString& id = kCompId) { return stored(QStringLiteral("competitions/") + id); }
    static QString textOf(const std::optional<ValueMap>& data, const QString& field)
    {
        const QString* text = data ? data->value(field).getIf<QString>() : nullptr;
        return text ? *text : QString();
    }
    static bool flagOf(const std::optional<ValueMap>& data, const QString& field)
    {
        const bool* flag = data ? data->value(field).getIf<bool>() : nullptr;
        return flag && *flag;
    }
    static std::optional<QDateTime> timeOf(const std::optional<ValueMap>& data, const QString& field)
    {
        const Timestamp* stamp = data ? data->value(field).getIf<Timestamp>() : nullptr;
        return stamp ? std::optional<QDateTime>(stamp->toDateTime()) : std::nullopt;
    }
    static bool isSet(const std::optional<ValueMap>& data, const QString& field)
    {
        return data && data->contains(field) && !data->value(field).isNull();
    }
    static std::vector<std::pair<QString, ValueMap>> documentsIn(const QString& collection)
    {
        firestore::QueryDefinition query;
        query.collectionPath = collection;
        const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
        std::vector<std::pair<QString, ValueMap>> found;
        for (const auto& document : server().documentsOf(query)) {
            found.emplace_back(document.path.section(QLatin1Char('/'), -1), *document.data);
        }
        return found;
    }
    static std::vector<std::pair<QString, ValueMap>> competitionsOf(const QString& creator)
    {
        std::vector<std::pair<QString, ValueMap>> mine;
        for (auto& [id, data] : documentsIn(QStringLiteral("competitions"))) {
            if (data.value(QStringLiteral("creatorId")) == Value(creator)) mine.emplace_back(id, data);
        }
        return mine;
    }

    // ---- the window ----

    QString location() const
    {
        QWidget* page = shown(QStringLiteral("compOrganizerDetailScreen"));
        if (!page) page = shown(QStringLiteral("compPanelScreen"));
        router::Router* router = page ? router::Router::maybeOf(page) : nullptr;
        return router ? router->location() : QString();
    }
    // Taps until what the tap does shows. A tap right after another may be held back (against
    // double taps), so a person taps again when nothing happened for a while; never sooner, since
    // every accepted tap of a button starts its action again.
    bool tapUntil(const std::function<QWidget*()>& target, const std::function<bool()>& done)
    {
        std::optional<std::int64_t> tappedAt;
        return waitUntil([&] {
            if (done()) return true;
            const std::int64_t now = device.monotonicMs();
            if (tappedAt && now - *tappedAt < kTapAgainMs) return false;
            if (QWidget* widget = target(); widget && widget->isEnabled()) {
                click(widget);
                tappedAt = now;
            }
            return false;
        });
    }
    bool tapUntil(const QString& control, const std::function<bool()>& done)
    {
        return tapUntil([this, control] { return shown(control); }, done);
    }
    QWidget* tileOf(const QString& competitionId) const
    {
        for (QWidget* tile : shownAll(QStringLiteral("compPanelTile"))) {
            if (tile->property("compId").toString() == competitionId) return tile;
        }
        return nullptr;
    }
    // The competition's page opened from its tile in the panel.
    void openFromPanel(const QString& competitionId)
    {
        ASSERT_TRUE(tapUntil([&]() -> QWidget* { return sidebarRow(kEntryLabel); },
                             [&] { return shown(QStringLiteral("compPanelScreen")) != nullptr; }));
        const bool opened = tapUntil([&] { return tileOf(competitionId); }, [&] {
            return shown(QStringLiteral("compDetailTabs")) != nullptr &&
                   location() == QStringLiteral("/comp-panel/") + competitionId;
        });
        ASSERT_TRUE(opened) << location().toStdString() << " tile " << (tileOf(competitionId) != nullptr) << " tiles "
            << shownAll(QStringLiteral("compPanelTile")).size() << " detail " << (shown(QStringLiteral("compOrganizerDetailScreen")) != nullptr);
    }
    QWidget* tab(int index) const
    {
        QWidget* tabs = shown(QStringLiteral("compDetailTabs"));
        return tabs ? tabs->findChild<QWidget*>(QStringLiteral("profileTab%1").arg(index)) : nullptr;
    }
    void openTab(int index, const QString& page)
    {
        ASSERT_TRUE(tapUntil([&] { return tab(index); }, [&] { return shown(page) != nullptr; })) << page.toStdString();
    }
    // A lifecycle button of the settings tab, scrolled into view as a person scrolls to it.
    QWidget* runButton(const QString& id) const
    {
        QWidget* button = shown(QStringLiteral("comp-run-") + id);
        if (button) {
            if (auto* scroll = qobject_cast<QScrollArea*>(shown(QStringLiteral("compSettingsScroll")))) scroll->ensureWidgetVisible(button);
        }
        return button;
    }
    QStringList shownRunButtons() const
    {
        QStringList ids;
        for (const char* id : {"continue_draft", "start", "pause", "resume", "stop", "reopen", "reset", "migrate", "duplicate"}) {
            if (shown(QStringLiteral("comp-run-") + QString::fromLatin1(id))) ids << QString::fromLatin1(id);
        }
        return ids;
    }
    QString settingsStatus() const
    {
        auto* status = dynamic_cast<StyledText*>(shown(QStringLiteral("compSettingsStatus")));
        return status ? status->text() : QString();
    }
    ActionButton* timedConfirm() const
    {
        QWidget* dialog = shown(QStringLiteral("TimedConfirm"));
        return dialog ? qobject_cast<ActionButton*>(dialog->findChild<QWidget*>(QStringLiteral("confirm"))) : nullptr;
    }
    // The timed question of a lifecycle button: locked while it counts 3, 2, 1 on the device's
    // clock, then confirmed.
    void answerTimedQuestion(const QString& action, const QString& label)
    {
        ASSERT_TRUE(tapUntil([&] { return runButton(action); }, [&] { return timedConfirm() != nullptr; })) << action.toStdString();
        ActionButton* confirm = timedConfirm();
        for (int left = 3; left >= 1; --left) {
            EXPECT_FALSE(confirm->isEnabled()) << left;
            EXPECT_EQ(confirm->label(), label + QStringLiteral(" (%1)").arg(left));
            // A press while it counts does nothing.
            QTest::mouseClick(confirm, Qt::LeftButton, {}, confirm->rect().center());
            ASSERT_NE(timedConfirm(), nullptr);
            advanceBoth(1s);
        }
        ASSERT_TRUE(waitUntil([&] { return timedConfirm() && timedConfirm()->isEnabled(); }));
        EXPECT_EQ(timedConfirm()->label(), label);
        ASSERT_TRUE(tapUntil([&] { return timedConfirm(); }, [&] { return timedConfirm() == nullptr; }));
    }
    // An action button of the shown dialog or sheet by its label.
    ActionButton* buttonReading(const QString& label) const
    {
        for (ActionButton* button : window().findChildren<ActionButton*>()) {
            if (button->isVisible() && button->label() == label) return button;
        }
        return nullptr;
    }
    QString infoValue(const QString& key) const
    {
        QWidget* line = shown(QStringLiteral("compInfoLine_") + key);
        auto* value = line ? dynamic_cast<StyledText*>(line->findChild<QWidget*>(QStringLiteral("compInfoValue"))) : nullptr;
        return value ? value->text() : QString();
    }
    // What the shown QR code says, read back from its picture.
    static QStringList decodedQr(QWidget* box)
    {
        if (!box) return {};
        return decodeQrCodes(box->grab().toImage());
    }
    // The ranking's cards top to bottom, each "<position> <name>".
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
    QStringList rankingNumbers() const
    {
        QStringList cards;
        for (QWidget* row : shownAll(QStringLiteral("compRankCardRow"))) {
            QStringList numbers;
            for (QWidget* value : row->findChildren<QWidget*>(QStringLiteral("compRankMetricValue")))
                if (auto* text = dynamic_cast<StyledText*>(value)) numbers << text->text();
            cards << row->accessibleName() + QLatin1Char(' ') + numbers.join(QLatin1Char('/'));
        }
        return cards;
    }
    bool rankingReads(const QStringList& wanted) { return waitUntil([&] { return rankingCards() == wanted; }); }

    // Pictures of the window in the light and then the dark mode, each once it stopped changing; the
    // device's clock moves on meanwhile, so the theme's fade runs to its end.
    void pictures(const QString& name)
    {
        QWidget* app = shown(QStringLiteral("vrexApp"));
        ASSERT_NE(app, nullptr);
        for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
            providers::read(app, themeModeProvider.notifier())->setMode(mode);
            QImage last;
            int turns = 0;
            waitUntil([&] {
                // Compared a good part of the fade apart.
                if (++turns % 8 != 0) return false;
                const QImage now = window().grab().toImage();
                const bool settled = now == last;
                last = now;
                return settled;
            }, 5000);
            vrex::testing::keepPicture(last, name + (mode == ThemeMode::dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
        }
        providers::read(app, themeModeProvider.notifier())->setMode(ThemeMode::light);
        advanceBoth(500ms);
    }

    // ---- the climber results sheet ----

    QWidget* rankCardOf(const QString& name) const
    {
        for (QWidget* card : shownAll(QStringLiteral("compRankCard"))) {
            QWidget* row = card->findChild<QWidget*>(QStringLiteral("compRankCardRow"));
            if (row && row->accessibleName().endsWith(QLatin1Char(' ') + name)) return card;
        }
        return nullptr;
    }
    bool rankCardLocked(const QString& name) const
    {
        QWidget* card = rankCardOf(name);
        QWidget* lock = card ? card->findChild<QWidget*>(QStringLiteral("compRankLock")) : nullptr;
        return lock && lock->isVisible();
    }
    void openResultsOf(const QString& name)
    {
        ASSERT_TRUE(tapUntil([&] { return rankCardOf(name); }, [&] {
            auto* header = dynamic_cast<StyledText*>(shown(QStringLiteral("climberResultsName")));
            return header && header->text() == name;
        })) << name.toStdString();
    }
    QWidget* resultControl(const QString& boulder, const QString& control) const
    {
        QWidget* sheet = shown(QStringLiteral("climberResultsSheet"));
        if (!sheet) return nullptr;
        for (auto* row : sheet->findChildren<ClimberResultRow*>()) {
            if (row->isVisible() && row->boulderId() == boulder) return row->findChild<QWidget*>(control);
        }
        return nullptr;
    }
    // The scorecard's stored result field of a boulder; -1 when there is none.
    static std::int64_t storedResult(const QString& uid, const QString& boulder, const QString& field)
    {
        const std::optional<ValueMap> card = stored(QStringLiteral("competitions/") + kCompId + QStringLiteral("/scorecards/") + uid);
        const ValueMap* results = card ? card->value(QStringLiteral("results")).toMap() : nullptr;
        const ValueMap* result = results ? results->value(boulder).toMap() : nullptr;
        const std::int64_t* value = result ? result->value(field).getIf<std::int64_t>() : nullptr;
        return value ? *value : -1;
    }
    // One press of a row's control, and the stored result it leads to.
    void correct(const QString& uid, const QString& boulder, const QString& control, const QString& field, std::int64_t wanted)
    {
        ASSERT_TRUE(tapUntil([&] { return resultControl(boulder, control); }, [&] { return storedResult(uid, boulder, field) == wanted; }))
            << control.toStdString() << " on " << boulder.toStdString() << ": " << field.toStdString() << " is "
            << storedResult(uid, boulder, field);
    }

    // ---- the downloads ----

    QDir exportsFolder() const { return QDir(QDir(documents_.path()).filePath(QStringLiteral("exports"))); }
    // The download started by the button, its saved dialog closed with OK; the file's path.
    QString download(const QString& button, const QString& extension, const QString& savedTitle)
    {
        const QStringList before = exportsFolder().entryList({QStringLiteral("*") + extension}, QDir::Files);
        const auto savedPath = [this]() -> QString {
            auto* path = qobject_cast<SelectableText*>(shown(QStringLiteral("rankingSavedPath")));
            return path ? path->text() : QString();
        };
        // One press: every press starts a download of its own.
        click(button);
        EXPECT_TRUE(waitFor(QStringLiteral("rankingSavedOk"))) << button.toStdString();
        const QString path = savedPath();
        EXPECT_TRUE(textShown(savedTitle)) << savedTitle.toStdString();
        EXPECT_TRUE(tapUntil(QStringLiteral("rankingSavedOk"), [&] { return shown(QStringLiteral("rankingSavedOk")) == nullptr; }));
        const QStringList after = exportsFolder().entryList({QStringLiteral("*") + extension}, QDir::Files);
        EXPECT_EQ(after.size(), before.size() + 1) << after.join(", ").toStdString();
        return path;
    }
    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    clock::ManualClock device;
    clock::ManualClock serverClock{kJourneyStart};

private:
    vrex::testing::TemporaryDir documents_;
    DeviceFolders folders_;
};

TEST_F(CompOrganizerJourneyTest, anOrganiserRunsACompetitionFromPublishingToTheCopyDeleted)
{
    ASSERT_NO_FATAL_FAILURE(signInAsOrganiser());
    const QString organiser = uid;
    seedCompetition();

    // The panel from the side bar, the competition's tile, its page.
    ASSERT_NO_FATAL_FAILURE(openFromPanel(kCompId));
    ASSERT_TRUE(waitUntil([&] {
        auto* title = dynamic_cast<StyledText*>(shown(QStringLiteral("compDetailTitle")));
        return title && title->text() == kCompName;
    }));
    pictures(QStringLiteral("host-comp-organizer-boulders"));

    // Published from the visibility bar: one update shows it on the walls.
    ASSERT_TRUE(waitFor(QStringLiteral("compVisibilitySwitch")));
    QWidget* visibility = shown(QStringLiteral("compVisibilitySwitch"));
    QTest::mouseClick(visibility, Qt::LeftButton, {}, visibility->rect().center());
    ASSERT_TRUE(waitUntil([&] { return competition() && !flagOf(competition(), QStringLiteral("isHiddenFromWalls")); }));
    EXPECT_FALSE(competition()->contains(QStringLiteral("draft"))) << "publishing deletes the draft mark";

    // The info tab: its status, the climbers' QR code of the join link, the password.
    ASSERT_NO_FATAL_FAILURE(openTab(2, QStringLiteral("compInviteCard")));
    EXPECT_TRUE(waitUntil([&] { return infoValue(QStringLiteral("compInfoStatus")) == QStringLiteral("Scheduled"); }));
    const QString joinLink = compJoinUrl(kCompId, kPassword);
    EXPECT_TRUE(joinLink.endsWith(QStringLiteral("/comp/spring-jam.crux%207%2Fb"))) << joinLink.toStdString();
    ASSERT_TRUE(waitUntil([&] { return decodedQr(shown(QStringLiteral("compQrBox"))) == QStringList{joinLink}; }))
        << decodedQr(shown(QStringLiteral("compQrBox"))).join(", ").toStdString();
    auto* password = qobject_cast<QLabel*>(shown(QStringLiteral("compInvitePassword")));
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->text(), kPassword);
    pictures(QStringLiteral("host-comp-organizer-info"));

    // The full-screen password page, with the same code; Escape closes it.
    ASSERT_TRUE(tapUntil(QStringLiteral("compInviteFullScreen"), [&] { return shown(QStringLiteral("compPasswordPage")) != nullptr; }));
    QWidget* passwordPage = shown(QStringLiteral("compPasswordPage"));
    auto* big = qobject_cast<QLabel*>(shown(QStringLiteral("compPasswordBig")));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->text(), kPassword);
    ASSERT_TRUE(waitUntil([&] {
        QWidget* page = shown(QStringLiteral("compPasswordPage"));
        QWidget* code = page ? page->findChild<QWidget*>(QStringLiteral("compQrBox")) : nullptr;
        return decodedQr(code) == QStringList{joinLink};
    }));
    pictures(QStringLiteral("host-comp-organizer-password-page"));
    passwordPage->setFocus();
    QTest::keyClick(passwordPage, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("compPasswordPage")) == nullptr; }));
    EXPECT_EQ(location(), QStringLiteral("/comp-panel/") + kCompId);
    EXPECT_NE(shown(QStringLiteral("compInviteCard")), nullptr);

    // Started from the settings after the timed question: running from the server's time.
    ASSERT_NO_FATAL_FAILURE(openTab(3, QStringLiteral("compSettingsTab")));
    EXPECT_EQ(shownRunButtons(), (QStringList{"start", "duplicate"}));
    pictures(QStringLiteral("host-comp-organizer-settings-scheduled"));
    ASSERT_NO_FATAL_FAILURE(answerTimedQuestion(QStringLiteral("start"), QStringLiteral("Start")));
    ASSERT_TRUE(waitUntil([&] { return textOf(competition(), QStringLiteral("status")) == QStringLiteral("running"); }));
    const std::optional<QDateTime> started = timeOf(competition(), QStringLiteral("startedAt"));
    ASSERT_TRUE(started.has_value());
    EXPECT_LE(std::abs(started->msecsTo(serverClock.now())), 5000);
    EXPECT_TRUE(waitUntil([&] { return settingsStatus() == QStringLiteral("Running"); })) << settingsStatus().toStdString();
    EXPECT_TRUE(waitUntil([&] { return shownRunButtons() == QStringList{"pause", "stop", "reset", "duplicate"}; }))
        << shownRunButtons().join(", ").toStdString();

    // Paused at once; ten minutes later resumed, the clock's start moved on by the pause.
    ASSERT_TRUE(tapUntil([&] { return runButton(QStringLiteral("pause")); },
                         [&] { return isSet(competition(), QStringLiteral("pausedAt")); }));
    EXPECT_TRUE(waitUntil([&] { return settingsStatus() == QStringLiteral("Paused"); })) << settingsStatus().toStdString();
    ASSERT_TRUE(waitFor(QStringLiteral("comp-run-resume")));
    pictures(QStringLiteral("host-comp-organizer-settings-paused"));
    advanceBoth(10min);
    ASSERT_TRUE(tapUntil([&] { return runButton(QStringLiteral("resume")); },
                         [&] { return !isSet(competition(), QStringLiteral("pausedAt")); }));
    const std::optional<QDateTime> resumedStart = timeOf(competition(), QStringLiteral("startedAt"));
    ASSERT_TRUE(resumedStart.has_value());
    EXPECT_NEAR(static_cast<double>(started->msecsTo(*resumedStart)), 10.0 * 60 * 1000, 5000);
    EXPECT_TRUE(waitUntil([&] { return settingsStatus() == QStringLiteral("Running"); }));

    // The ranking waits for results; the climbers join and log theirs on their phones.
    ASSERT_NO_FATAL_FAILURE(openTab(1, QStringLiteral("compDetailRanking")));
    ASSERT_TRUE(waitFor(QStringLiteral("compRankEmpty")));
    for (const JourneyClimber& climber : {kAnna, kBea, kCyril, kDano}) join(climber);
    logResults(kAnna, {{boulderId(0), 0, true, true}, {boulderId(1), 1, true, true}, {boulderId(2), 2, true, false}}, true);
    logResults(kCyril, {{boulderId(0), 1, true, true}, {boulderId(1), 1, true, false}}, true);
    logResults(kBea, {{boulderId(0), 0, true, true}}, true);
    logResults(kDano, {{boulderId(0), 3, true, false}}, true);
    EXPECT_TRUE(rankingReads({"🥇 Anna Horak", "🥈 Cyril Novak", "🥉 Bea Kral", "🥔 Dano Vlk"}))
        << rankingNumbers().join(" | ").toStdString();
    // Bea tops two more: the ranking follows at once.
    logResults(kBea, {{boulderId(0), 0, true, true}, {boulderId(1), 0, true, true}, {boulderId(2), 0, true, true}}, false);
    EXPECT_TRUE(rankingReads({"🥇 Bea Kral", "🥈 Anna Horak", "🥉 Cyril Novak", "🥔 Dano Vlk"}))
        << rankingCards().join(" | ").toStdString();
    pictures(QStringLiteral("host-comp-organizer-ranking"));
    // By category: the positions start again for the women and for the men.
    ASSERT_TRUE(tapUntil(QStringLiteral("comp-org-rank-women"), [&] { return rankingCards() == QStringList{"🥇 Bea Kral", "🥈 Anna Horak"}; }))
        << rankingCards().join(" | ").toStdString();
    pictures(QStringLiteral("host-comp-organizer-ranking-women"));
    ASSERT_TRUE(tapUntil(QStringLiteral("comp-org-rank-men"), [&] { return rankingCards() == QStringList{"🥇 Cyril Novak", "🥈 Dano Vlk"}; }))
        << rankingCards().join(" | ").toStdString();
    ASSERT_TRUE(tapUntil(QStringLiteral("comp-org-rank-all"), [&] { return rankingCards().size() == 4; }));

    // The three downloads of everyone, into the documents folder's exports.
    const QString stamp = device.now().toLocalTime().toString(QStringLiteral("yyyyMMdd_HH"));
    const QString png = download(QStringLiteral("compRankImage"), QStringLiteral(".png"), QStringLiteral("Image saved"));
    const QString xlsx = download(QStringLiteral("compRankExcel"), QStringLiteral(".xlsx"), QStringLiteral("Excel saved"));
    const QString pdf = download(QStringLiteral("compRankPdf"), QStringLiteral(".pdf"), QStringLiteral("PDF saved"));
    for (const QString& path : {png, xlsx, pdf}) {
        EXPECT_EQ(QFileInfo(path).absolutePath(), exportsFolder().absolutePath()) << path.toStdString();
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("rebricek_spring-jam_") + stamp)) << path.toStdString();
    }
    const QImage picture(png);
    ASSERT_FALSE(picture.isNull()) << png.toStdString();
    // Drawn at twice its size: 782 wide, 110 high plus 32 a climber.
    EXPECT_EQ(picture.size(), QSize(1564, 2 * (110 + 32 * 4)));
    const QByteArray workbook = bytesOf(xlsx);
    EXPECT_TRUE(workbook.startsWith(QByteArray("PK\x03\x04", 4))) << "a zip archive";
    EXPECT_TRUE(workbook.contains("xl/workbook.xml"));
    EXPECT_TRUE(workbook.contains("xl/worksheets/sheet1.xml"));
    const QByteArray document = bytesOf(pdf);
    EXPECT_TRUE(document.startsWith("%PDF-"));
    EXPECT_TRUE(document.trimmed().endsWith("%%EOF"));

    // Stopped after the timed question.
    ASSERT_NO_FATAL_FAILURE(openTab(3, QStringLiteral("compSettingsTab")));
    ASSERT_NO_FATAL_FAILURE(answerTimedQuestion(QStringLiteral("stop"), QStringLiteral("Stop")));
    ASSERT_TRUE(waitUntil([&] { return textOf(competition(), QStringLiteral("status")) == QStringLiteral("finished"); }));
    EXPECT_TRUE(isSet(competition(), QStringLiteral("finishedAt")));
    EXPECT_TRUE(waitUntil([&] { return shownRunButtons() == QStringList{"reopen", "reset", "migrate", "duplicate"}; }))
        << shownRunButtons().join(", ").toStdString();

    // Reopened past its planned end (two hours after the start): it runs on in overtime.
    advanceBoth(std::chrono::minutes(kDurationMinutes + 5));
    ASSERT_TRUE(tapUntil([&] { return runButton(QStringLiteral("reopen")); },
                         [&] { return buttonReading(QStringLiteral("Confirm")) != nullptr; }));
    EXPECT_TRUE(textShown(QStringLiteral("The competition opens again and climbers can add results.")));
    ASSERT_TRUE(tapUntil([&] { return buttonReading(QStringLiteral("Confirm")); },
                         [&] { return textOf(competition(), QStringLiteral("status")) == QStringLiteral("running"); }));
    EXPECT_TRUE(flagOf(competition(), QStringLiteral("overtime")));
    EXPECT_FALSE(isSet(competition(), QStringLiteral("finishedAt")));

    // Reset after the timed question: scheduled again, every scorecard gone, the note told.
    ASSERT_NO_FATAL_FAILURE(answerTimedQuestion(QStringLiteral("reset"), QStringLiteral("Reset competition")));
    ASSERT_TRUE(waitUntil([&] { return textOf(competition(), QStringLiteral("status")) == QStringLiteral("scheduled"); }));
    EXPECT_FALSE(isSet(competition(), QStringLiteral("startedAt")));
    ASSERT_TRUE(waitUntil([&] { return documentsIn(QStringLiteral("competitions/") + kCompId + QStringLiteral("/scorecards")).empty(); }));
    EXPECT_TRUE(waitUntil([&] { return textShown(QStringLiteral("The competition has been reset, you can start over.")); }));
    EXPECT_TRUE(waitUntil([&] { return shownRunButtons() == QStringList{"start", "duplicate"}; })) << shownRunButtons().join(", ").toStdString();
    // The climbers who joined stay.
    EXPECT_EQ(documentsIn(QStringLiteral("competitions/") + kCompId + QStringLiteral("/participants")).size(), 4u);
    ASSERT_NO_FATAL_FAILURE(openTab(1, QStringLiteral("compDetailRanking")));
    EXPECT_TRUE(waitFor(QStringLiteral("compRankEmpty")));

    // Run again and stopped, then migrated into the organiser's own wall.
    ASSERT_NO_FATAL_FAILURE(openTab(3, QStringLiteral("compSettingsTab")));
    ASSERT_NO_FATAL_FAILURE(answerTimedQuestion(QStringLiteral("start"), QStringLiteral("Start")));
    ASSERT_TRUE(waitUntil([&] { return textOf(competition(), QStringLiteral("status")) == QStringLiteral("running"); }));
    ASSERT_TRUE(waitFor(QStringLiteral("comp-run-stop")));
    ASSERT_NO_FATAL_FAILURE(answerTimedQuestion(QStringLiteral("stop"), QStringLiteral("Stop")));
    ASSERT_TRUE(waitUntil([&] { return textOf(competition(), QStringLiteral("status")) == QStringLiteral("finished"); }));
    const QPointer<QWidget> settingsBefore = shown(QStringLiteral("compSettingsTab"));
    ASSERT_TRUE(tapUntil([&] { return runButton(QStringLiteral("migrate")); },
                         [&] { return shown(QStringLiteral("compMigrateWallPicker")) != nullptr; }));
    ASSERT_TRUE(waitFor(QStringLiteral("compWallRow")));
    EXPECT_EQ(shown(QStringLiteral("compWallRow"))->property("wallId").toString(), kOwnWallId);
    pictures(QStringLiteral("host-comp-organizer-migrate-picker"));
    ASSERT_TRUE(tapUntil(QStringLiteral("compWallRow"), [&] { return buttonReading(QStringLiteral("Confirm")) != nullptr; }));
    ASSERT_TRUE(tapUntil([&] { return buttonReading(QStringLiteral("Confirm")); },
                         [&] { return textOf(competition(), QStringLiteral("status")) == QStringLiteral("migrated"); }));
    EXPECT_EQ(textOf(competition(), QStringLiteral("migratedWallId")), kOwnWallId);
    const auto routes = documentsIn(QStringLiteral("walls/") + kOwnWallId + QStringLiteral("/routes"));
    ASSERT_EQ(routes.size(), std::size_t(kBoulderCount));
    QStringList routeNames;
    for (const auto& [id, route] : routes) {
        EXPECT_EQ(textOf(route, QStringLiteral("sourceCompetitionId")), kCompId) << id.toStdString();
        EXPECT_EQ(textOf(route, QStringLiteral("creatorId")), organiser) << id.toStdString();
        routeNames << textOf(route, QStringLiteral("name"));
    }
    routeNames.sort();
    EXPECT_EQ(routeNames, (QStringList{"Competition: Problem 1", "Competition: Problem 2", "Competition: Problem 3", "Competition: Problem 4"}));
    EXPECT_EQ(stored(QStringLiteral("walls/") + kOwnWallId)->value(QStringLiteral("routeCount")), Value(std::int64_t{kBoulderCount}));
    // The page is left for the panel, with the note.
    EXPECT_TRUE(waitUntil([&] { return shown(QStringLiteral("compOrganizerDetailScreen")) == nullptr; })) << location().toStdString();
    EXPECT_FALSE(settingsBefore.isNull()) << "the settings tab was made again meanwhile";
    EXPECT_FALSE(textShown(QStringLiteral("Something went wrong")));
    EXPECT_TRUE(waitUntil([&] { return textShown(QStringLiteral("Competition migrated into a wall")); }));

    // Duplicated from its page: the name offered, the copy made with its boulders and opened.
    ASSERT_NO_FATAL_FAILURE(openFromPanel(kCompId));
    ASSERT_NO_FATAL_FAILURE(openTab(3, QStringLiteral("compSettingsTab")));
    EXPECT_TRUE(waitUntil([&] { return settingsStatus() == QStringLiteral("Migrated"); })) << settingsStatus().toStdString();
    ASSERT_TRUE(tapUntil([&] { return runButton(QStringLiteral("duplicate")); },
                         [&] { return shown(QStringLiteral("compCopyNameDialog")) != nullptr; }));
    QWidget* nameDialog = shown(QStringLiteral("compCopyNameDialog"));
    auto* nameField = nameDialog->findChild<QLineEdit*>();
    ASSERT_NE(nameField, nullptr);
    EXPECT_EQ(nameField->text(), kCompName + QStringLiteral(" v2"));
    pictures(QStringLiteral("host-comp-organizer-copy-name"));
    ASSERT_TRUE(tapUntil([&] { return nameDialog->findChild<QWidget*>(QStringLiteral("confirm")); },
                         [&] { return competitionsOf(organiser).size() == 2; }));
    QString copyId;
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& [id, data] : competitionsOf(organiser)) {
            if (id != kCompId) copyId = id;
        }
        return !copyId.isEmpty() && location() == QStringLiteral("/comp-panel/") + copyId &&
               documentsIn(QStringLiteral("competitions/") + copyId + QStringLiteral("/boulders")).size() == std::size_t(kBoulderCount);
    })) << location().toStdString();
    const std::optional<ValueMap> copy = competition(copyId);
    EXPECT_EQ(textOf(copy, QStringLiteral("name")), kCompName + QStringLiteral(" v2"));
    EXPECT_EQ(textOf(copy, QStringLiteral("status")), QStringLiteral("scheduled"));
    EXPECT_TRUE(flagOf(copy, QStringLiteral("isHiddenFromWalls")));
    EXPECT_FALSE(isSet(copy, QStringLiteral("startedAt")));
    EXPECT_TRUE(flagOf(copy, QStringLiteral("useCategories")));
    EXPECT_TRUE(documentsIn(QStringLiteral("competitions/") + copyId + QStringLiteral("/scorecards")).empty());
    const QString copyPassword = textOf(stored(QStringLiteral("competitions/") + copyId + QStringLiteral("/private/secret")), QStringLiteral("climberPassword"));
    EXPECT_EQ(copyPassword.size(), 5) << copyPassword.toStdString();
    EXPECT_TRUE(std::all_of(copyPassword.begin(), copyPassword.end(), [](QChar c) { return c.isDigit(); }));
    EXPECT_TRUE(waitUntil([&] { return textShown(QStringLiteral("Competition duplicated.")); }));

    // The copy deleted from its page after the timed question: gone with its boulders; the panel
    // keeps the migrated competition.
    ASSERT_NO_FATAL_FAILURE(openTab(3, QStringLiteral("compSettingsTab")));
    ASSERT_TRUE(waitFor(QStringLiteral("comp-run-delete")));
    ASSERT_NO_FATAL_FAILURE(answerTimedQuestion(QStringLiteral("delete"), QStringLiteral("Delete")));
    ASSERT_TRUE(waitUntil([&] { return !competition(copyId).has_value(); }));
    EXPECT_TRUE(waitUntil([&] { return documentsIn(QStringLiteral("competitions/") + copyId + QStringLiteral("/boulders")).empty(); }));
    // The copy's page is left for the one it was opened from, and that for the panel.
    ASSERT_TRUE(waitUntil([&] { return location() == QStringLiteral("/comp-panel/") + kCompId; })) << location().toStdString();
    QTest::keyClick(&window(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("compOrganizerDetailScreen")) == nullptr && tileOf(kCompId) != nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return tileOf(copyId) == nullptr; }));
    EXPECT_EQ(competitionsOf(organiser).size(), 1u);
    pictures(QStringLiteral("host-comp-organizer-panel-after"));
}

TEST_F(CompOrganizerJourneyTest, aCoOrganiserAddsAGuestCorrectsAResultAndLocksAScorecard)
{
    // Jana helps Olga run her competition: no organizer role, only the co-organiser's place. Her
    // work from the climbers' paper cards: a guest added, results written and corrected, a lock.
    ASSERT_NO_FATAL_FAILURE(signIn());
    const QString helper = uid;
    seedCompetition(helper);
    for (const JourneyClimber& climber : {kAnna, kCyril}) join(climber);
    logResults(kAnna, {{boulderId(0), 0, true, true}, {boulderId(1), 2, true, false}}, true);
    logResults(kCyril, {{boulderId(0), 1, true, true}}, true);

    ASSERT_NO_FATAL_FAILURE(openFromPanel(kCompId));
    ASSERT_NO_FATAL_FAILURE(openTab(1, QStringLiteral("compDetailRanking")));
    EXPECT_TRUE(rankingReads({"🥇 Anna Horak", "🥈 Cyril Novak"})) << rankingNumbers().join(" | ").toStdString();

    // A climber without the app, added from the paper card with a category.
    ASSERT_TRUE(tapUntil(QStringLiteral("compRankAddGuest"), [&] { return shown(QStringLiteral("compGuestDialog")) != nullptr; }));
    QWidget* dialog = shown(QStringLiteral("compGuestDialog"));
    auto* name = dialog->findChild<QLineEdit*>();
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(waitUntil([&] { return name->window()->focusWidget() == name; })) << "the name field takes the keys at once";
    QTest::keyClicks(name, QStringLiteral("Paper Pete"));
    // Without a category the add is refused and says why.
    click(QStringLiteral("compGuestAdd"));
    EXPECT_TRUE(waitFor(QStringLiteral("comp-guest-category-error")));
    click(QStringLiteral("comp-guest-category-m"));
    pictures(QStringLiteral("host-comp-organizer-guest-dialog"));
    ASSERT_TRUE(tapUntil(QStringLiteral("compGuestAdd"), [&] { return shown(QStringLiteral("compGuestDialog")) == nullptr; }));

    // Stored as the competition's own scorecard, marked a guest, and ranked after the results.
    QString guestId;
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& [id, card] : documentsIn(QStringLiteral("competitions/") + kCompId + QStringLiteral("/scorecards"))) {
            if (flagOf(card, QStringLiteral("guest"))) guestId = id;
        }
        return !guestId.isEmpty();
    }));
    const std::optional<ValueMap> guest = stored(QStringLiteral("competitions/") + kCompId + QStringLiteral("/scorecards/") + guestId);
    EXPECT_EQ(textOf(guest, QStringLiteral("climberName")), QStringLiteral("Paper Pete"));
    EXPECT_TRUE(waitUntil([&] {
        return textOf(stored(QStringLiteral("competitions/") + kCompId + QStringLiteral("/entrants/") + guestId), QStringLiteral("category")) ==
               QStringLiteral("m");
    }));
    EXPECT_TRUE(rankingReads({"🥇 Anna Horak", "🥈 Cyril Novak", "🥉 Paper Pete"})) << rankingNumbers().join(" | ").toStdString();
    ASSERT_TRUE(tapUntil(QStringLiteral("comp-org-rank-men"), [&] { return rankingCards() == QStringList{"🥇 Cyril Novak", "🥈 Paper Pete"}; }))
        << rankingCards().join(" | ").toStdString();
    pictures(QStringLiteral("host-comp-organizer-guest-ranked"));
    ASSERT_TRUE(tapUntil(QStringLiteral("comp-org-rank-all"), [&] { return rankingCards().size() == 3; }));

    // The guest's paper card copied into the results sheet: a flash on the first boulder, the zone
    // on the first try of the second.
    ASSERT_NO_FATAL_FAILURE(openResultsOf(QStringLiteral("Paper Pete")));
    pictures(QStringLiteral("host-comp-organizer-results-sheet-empty"));
    ASSERT_NO_FATAL_FAILURE(correct(guestId, boulderId(0), QStringLiteral("climberResultTop"), QStringLiteral("t"), 1));
    EXPECT_EQ(storedResult(guestId, boulderId(0), QStringLiteral("at")), 1);
    ASSERT_NO_FATAL_FAILURE(correct(guestId, boulderId(1), QStringLiteral("climberResultPlus"), QStringLiteral("f"), 1));
    ASSERT_NO_FATAL_FAILURE(correct(guestId, boulderId(1), QStringLiteral("climberResultZone"), QStringLiteral("z"), 1));
    EXPECT_EQ(storedResult(guestId, boulderId(1), QStringLiteral("t")), 0);
    pictures(QStringLiteral("host-comp-organizer-results-sheet-guest"));
    QTest::keyClick(shown(QStringLiteral("climberResultsSheet")), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("climberResultsSheet")) == nullptr; }));
    EXPECT_TRUE(rankingReads({"🥇 Paper Pete", "🥈 Anna Horak", "🥉 Cyril Novak"})) << rankingNumbers().join(" | ").toStdString();

    // Cyril's top was on his first try, as the judge saw it: corrected, and his scorecard locked.
    ASSERT_NO_FATAL_FAILURE(openResultsOf(kCyril.name));
    ASSERT_NO_FATAL_FAILURE(correct(kCyril.uid, boulderId(0), QStringLiteral("climberResultMinus"), QStringLiteral("at"), 1));
    EXPECT_EQ(storedResult(kCyril.uid, boulderId(0), QStringLiteral("t")), 1);
    EXPECT_EQ(storedResult(kCyril.uid, boulderId(0), QStringLiteral("f")), 0);
    const auto locked = [&] { return flagOf(stored(QStringLiteral("competitions/") + kCompId + QStringLiteral("/scorecards/") + kCyril.uid), QStringLiteral("finished")); };
    ASSERT_TRUE(tapUntil(QStringLiteral("climberResultsLock"), locked));
    pictures(QStringLiteral("host-comp-organizer-results-sheet-locked"));
    QTest::keyClick(shown(QStringLiteral("climberResultsSheet")), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("climberResultsSheet")) == nullptr; }));
    // The ranking follows both: Cyril's lock shows on his card.
    EXPECT_TRUE(waitUntil([&] { return rankCardLocked(kCyril.name); }));
    EXPECT_FALSE(rankCardLocked(kAnna.name));
    EXPECT_TRUE(rankingReads({"🥇 Paper Pete", "🥈 Anna Horak", "🥉 Cyril Novak"})) << rankingNumbers().join(" | ").toStdString();
    pictures(QStringLiteral("host-comp-organizer-ranking-corrected"));
}

}  // namespace
}  // namespace vrex::host
