// A sponsored slot of the home page in a window: the campaign chosen for the slot in its home look,
// nothing and no space without one, and hiding from the sheet bringing the next campaign at once.
#include "tests/app/core/sponsored/widgets/SponsoredCardsFixture.h"

#include "core/sponsored/widgets/SponsoredLabelRow.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/SheetEntryRow.h"
#include "core/widgets/VrexCard.h"
#include "features/home/presentation/sponsored/HomeSponsoredSlot.h"
#include "tests/support/Pictures.h"

#include <QTest>

namespace vrex::testing {
namespace {

class HomeSponsoredSlotTest : public SponsoredCardsTest {
protected:
    // A home column: a title line, the slot with the home screen's inset, another line.
    void openSlot(const QString& slotName, int inset = 24)
    {
        // The name and inset are captured by value, so the builder doesn't depend on the arguments
        // of openSlot() still being there when it runs.
        open([slotName, inset]() -> QWidget* {
            auto* page = new QWidget;
            auto* column = new QVBoxLayout(page);
            // Without margins or spacing, the line below sits at exactly 40 plus the slot's
            // height, which the tests read as the space the slot takes.
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
            auto* above = new QWidget;
            above->setFixedHeight(40);
            column->addWidget(above);
            auto* slot = new HomeSponsoredSlot(slotName);
            slot->setHorizontalInset(inset);
            column->addWidget(slot);
            auto* below = new QWidget;
            below->setObjectName(QStringLiteral("below"));
            below->setFixedHeight(40);
            column->addWidget(below);
            // Takes up the height left over, so the slot and the two lines aren't stretched to
            // fill the page.
            column->addStretch(1);
            return page;
        });
    }
    HomeSponsoredSlot* slot() const { return root->findChild<HomeSponsoredSlot*>(); }
    QWidget* below() const { return root->findChild<QWidget*>(QStringLiteral("below")); }
};

// Each case publishes a list that leaves "myWalls" without a campaign for a different reason.
TEST_F(HomeSponsoredSlotTest, aSlotWithoutACampaignShowsNothingAndTakesNoSpace)
{
    SponsoredCampaign otherSlot = campaign(QStringLiteral("c1"));
    // The campaign is valid for the home page, but the slot opened below is "myWalls".
    otherSlot.home.slots = {QStringLiteral("bottom")};
    SponsoredCampaign homeOff = campaign(QStringLiteral("c2"));
    homeOff.home.on = false;
    SponsoredCampaign otherStore = campaign(QStringLiteral("c3"));
    otherStore.stores = {{QStringLiteral("android"), true}};
    const std::vector<std::pair<const char*, std::vector<SponsoredCampaign>>> cases = {
        {"nothing published", {}},
        {"only for another slot", {otherSlot}},
        {"home switched off", {homeOff}},
        {"only in another store", {otherStore}},
    };
    for (const auto& [name, list] : cases) {
        SCOPED_TRACE(name);
        published = list;
        // Made anew in each round, after the list is set, as the round before disposed its
        // container.
        makeContainer();
        openSlot(QStringLiteral("myWalls"));
        ASSERT_NE(slot(), nullptr);
        // The slot widget itself exists in the page; what it lacks is a card.
        EXPECT_EQ(slot()->card(), nullptr);
        EXPECT_FALSE(slot()->isVisible());
        EXPECT_EQ(below()->y(), 40) << "no space between the neighbours";
        // The window is taken down by hand between cases. The pointers into it are cleared,
        // widgets waiting for deletion are deleted while the container still works, and then the
        // container is disposed.
        window.reset();
        scope = nullptr;
        root = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        container->dispose();
        settle();
    }
}

TEST_F(HomeSponsoredSlotTest, aSlotShowsItsCampaignInTheHomeLookInsideTheInsetWithAGapBelow)
{
    published = {campaign(QStringLiteral("c1"), SponsoredStyle::compact)};
    openSlot(QStringLiteral("myWalls"), 24);
    ASSERT_NE(slot()->card(), nullptr);
    SponsoredCard* shown = slot()->card();
    EXPECT_TRUE(slot()->isVisible());
    EXPECT_EQ(shown->objectName(), QStringLiteral("home-ad-c1-myWalls"));
    EXPECT_EQ(shown->look(), SponsoredStyle::compact);
    EXPECT_EQ(shown->placement(), SponsoredPlacement::home);
    EXPECT_EQ(shown->x(), 24);
    // The inset of 24 is taken on both sides, hence 48.
    EXPECT_EQ(shown->width(), scope->width() - 48);
    // The slot is exactly as high as its card, so the gap below is part of the card and not added
    // by the slot.
    EXPECT_EQ(below()->y(), 40 + shown->height());
    // The card ends 16 above the slot's bottom (not the compact look's own 10): the gap below.
    auto* look = qobject_cast<VrexCard*>(shown->lookWidget());
    ASSERT_NE(look, nullptr);
    // For a card 100 high, the painted look would have to end at 84.
    EXPECT_DOUBLE_EQ(look->cardRect().bottom(), shown->height() - 16.0);
    takePicture(*scope, QStringLiteral("home-sponsored-slot-light"));
}

// Hides both campaigns one after the other through the sheet, so the first round ends with the
// other campaign shown and the second with an empty slot.
TEST_F(HomeSponsoredSlotTest, hidingFromTheSheetShowsTheNoteAndTheNextCampaignAtOnce)
{
    published = {campaign(QStringLiteral("c1")), campaign(QStringLiteral("c2"))};
    openSlot(QStringLiteral("bottom"));
    ASSERT_NE(slot()->card(), nullptr);
    // Which of the two comes first is left open; the test takes the one shown and expects the
    // other after it.
    const QString first = slot()->card()->campaign().id;
    const QString second = first == QStringLiteral("c1") ? QStringLiteral("c2") : QStringLiteral("c1");

    for (const QString& hidden : {first, second}) {
        SCOPED_TRACE(hidden.toStdString());
        ASSERT_NE(slot()->card(), nullptr);
        // In the second round this proves that the next campaign took the place of the hidden one
        // without the page being opened again.
        ASSERT_EQ(slot()->card()->campaign().id, hidden);
        QWidget* info = slot()->card()->labelRow()->infoButton();
        QTest::mouseClick(info, Qt::LeftButton, {}, info->rect().center());
        settle();
        ASSERT_NE(sheet(), nullptr);
        SheetEntryRow* hide = sheet()->hideRow();
        // The row is triggered from the keyboard, which needs the focus on it first.
        hide->setFocus();
        QTest::keyClick(hide, Qt::Key_Space);
        settle();
        EXPECT_EQ(sheet(), nullptr) << "the sheet closes";
        EXPECT_EQ(noteText(), QStringLiteral("You won't see this ad again"));
        EXPECT_TRUE(container->read(hiddenSponsoredProvider).contains(hidden));
        EXPECT_EQ(events.back().name, QStringLiteral("ad_hide"));
        // For c1 the key reads "c1~home~macos": campaign, placement, platform.
        EXPECT_EQ(events.back().key, hidden + QStringLiteral("~home~macos"));
        // The note is removed before the next round, so the text read there comes from the second
        // hiding and not from this one.
        router::hideCurrentNote();
        settle();
    }
    EXPECT_EQ(slot()->card(), nullptr);
    EXPECT_FALSE(slot()->isVisible());
    EXPECT_EQ(below()->y(), 40);
    // Kept on the device: another session starts with both hidden.
    EXPECT_EQ(HiddenSponsoredIds::load(store.get()), (QStringList{first, second}));
}

}  // namespace
}  // namespace vrex::testing
