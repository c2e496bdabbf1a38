// A computer whose clock is wrong, in the real window with the real application library: the app
// learns the server's clock from the times its writes commit at, so a sector older than 72 hours
// by the server offers a deletion request instead of its delete cross even though the computer's
// clock says it is younger; a clock too far off to be believed is not learnt, and then the backend
// itself refuses the removal when the area's save runs, and the save closed gives the edit back.
#include "core/utils/ServerClock.h"
#include "core/walls/sectors/SectorChip.h"
#include "core/widgets/HitArea.h"
#include "platform/router/Modals.h"
#include "platform/router/NoteMessenger.h"
#include "platform/router/Router.h"
#include "tests/host/RealAppFixture.h"

#include <any>
#include <cstdlib>

namespace vrex::host {
namespace {

using namespace std::chrono_literals;
using firestore::Timestamp;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

const QDateTime kServerNow(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

class ServerClockTest : public testing::RealAppFixture {
protected:
    // The device runs `behind` behind the server, whose own clock the backend is given.
    void startWithDeviceBehind(std::chrono::hours behind)
    {
        device.setNow(kServerNow.addSecs(-std::chrono::duration_cast<std::chrono::seconds>(behind).count()));
        useDeviceClock(device);
        moveTogether(serverClock);
        startWindow();
        ASSERT_TRUE(waitUntil([] { return firestore::Firestore::isInstalled() && engine() != nullptr; }));
        server().setClock(&serverClock);
    }

    // An outdoor area someone else made, with the sector Gotika made `age` ago by the server's clock.
    void seedAreaWithSector(std::chrono::hours age)
    {
        const std::int64_t createdMs = serverClock.now().toMSecsSinceEpoch() - std::chrono::milliseconds(age).count();
        const ValueMap gotika{{"id", "gotika"}, {"name", "Gotika"}, {"createdAt", createdMs}, {"creatorId", "setter"}};
        seed(QStringLiteral("outdoorAreas/o-zadiel"),
             ValueMap{{"name", "Zadiel"},
                      {"creatorId", "setter"},
                      {"creatorName", "Setter"},
                      {"createdAt", Timestamp::fromDateTime(serverClock.now().addDays(-30))},
                      {"routeCount", 0},
                      {"hidden", false},
                      {"photoUrls", ValueList{}},
                      {"country", "Slovensko"},
                      {"rock", "Limestone"},
                      {"sectors", ValueList{gotika}}});
        seed(QStringLiteral("outdoorAccess/") + uid, ValueMap{{"by", "owner"}});
    }

    // The area's edit page, opened through the app's router, with its sector chip.
    SectorChip* openAreaEditor()
    {
        QWidget* home = shown(QStringLiteral("HomeScreen"));
        router::Router* appRouter = home ? router::Router::maybeOf(home) : nullptr;
        if (!appRouter) return nullptr;
        pushed_.emplace(appRouter->push(QStringLiteral("/walls/o-zadiel/edit")));
        SectorChip* chip = nullptr;
        waitUntil([&] {
            chip = dynamic_cast<SectorChip*>(shown(QStringLiteral("sectorChip-gotika")));
            return chip != nullptr;
        });
        return chip;
    }

    bool sectorStored() const
    {
        const auto area = stored(QStringLiteral("outdoorAreas/o-zadiel"));
        const ValueList* sectors = area ? area->value(QStringLiteral("sectors")).getIf<ValueList>() : nullptr;
        return sectors && sectors->size() == 1;
    }

    clock::ManualClock device;
    clock::ManualClock serverClock{kServerNow};
    std::optional<QCoro::Task<std::any>> pushed_;
};

TEST_F(ServerClockTest, theServersCommitTimesMendADeviceClockHoursBehind)
{
    startWithDeviceBehind(5h);
    signInAsNewPerson();
    // Signing in committed the person's documents: the app knows the server is 5 hours ahead.
    // (Each commit is seen a turn or two after the server stamped it; both clocks move on meanwhile.)
    EXPECT_NEAR(static_cast<double>(ServerClock::offset().count()), 5.0 * 3600 * 1000, 1000);
    EXPECT_LT(std::abs(ServerClock::now().msecsTo(serverClock.now())), 1000);

    // 74 hours old by the server, 69 by the computer: past the window, so a request, not a cross.
    seedAreaWithSector(74h);
    SectorChip* chip = openAreaEditor();
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->kind(), SectorChip::Kind::request);
}

TEST_F(ServerClockTest, aClockDaysBehindIsNotBelievedAndTheBackendRefusesTheLateRemoval)
{
    startWithDeviceBehind(48h);
    signInAsNewPerson();
    EXPECT_EQ(ServerClock::offset(), 0ms) << "two days is too far off to be a clock's error";

    // 74 hours old by the server, 26 by the computer: the editor offers the cross...
    seedAreaWithSector(74h);
    SectorChip* chip = openAreaEditor();
    ASSERT_NE(chip, nullptr);
    ASSERT_EQ(chip->kind(), SectorChip::Kind::removable);
    QWidget* cross = chip->removeButton();
    ASSERT_NE(cross, nullptr);
    QTest::mouseClick(cross, Qt::LeftButton, {}, cross->rect().center());
    ASSERT_TRUE(waitFor(QStringLiteral("VrexConfirm")));
    QWidget* confirm = shown(QStringLiteral("VrexConfirm"))->findChild<QWidget*>(QStringLiteral("confirm"));
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(waitUntil([&] { return confirm->isEnabled(); }));
    QTest::mouseClick(confirm, Qt::LeftButton, {}, confirm->rect().center());
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("sectorChip-gotika")) == nullptr; }));

    // ...but saving the area without it, handed to the upload queue, is refused by the backend,
    // which judges by its own time: the save fails, and the sector stays in the area.
    click(QStringLiteral("editWallSave"));
    QWidget* pill = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        pill = shown(QStringLiteral("jobPill"));
        return pill && pill->accessibleName() == QStringLiteral("Zadiel, Upload failed");
    }));
    EXPECT_TRUE(waitUntil([&] { return shown(QStringLiteral("editWallScreen")) == nullptr; })) << "the page closed";
    EXPECT_TRUE(sectorStored());

    // Closed, the save gives the edit back: the area's page opens without the sector again.
    QWidget* close = nullptr;
    for (QWidget* child : pill->findChildren<QWidget*>()) {
        if (child->isVisible() && child->accessibleName() == QStringLiteral("Close")) close = child;
    }
    click(close);
    ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("jobPill")) == nullptr; }));
    QWidget* home = shown(QStringLiteral("HomeScreen"));
    ASSERT_NE(home, nullptr);
    pushed_.emplace(router::Router::maybeOf(home)->push(QStringLiteral("/walls/o-zadiel/edit")));
    // The sectors show once the area is read; the removed one stays away, while the clocks move on
    // (a wait meant to run out).
    ASSERT_TRUE(waitFor(QStringLiteral("editWallSectors")));
    constexpr int kStaysAwayMs = 2000;
    EXPECT_FALSE(waitUntil([&] { return shown(QStringLiteral("sectorChip-gotika")) != nullptr; }, kStaysAwayMs));
    EXPECT_TRUE(sectorStored());
}

}  // namespace
}  // namespace vrex::host
