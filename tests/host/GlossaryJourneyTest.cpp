// A new climber looks a word up in the real window, with the real application library and the
// glossary it ships: from the Vrex tab of the profile to the glossary, "sloepr" typed with its
// letters swapped still finds the sloper.
#include "core/platform/mac/frame/MacSidebar.h"
#include "core/platform/mac/frame/NavDestinations.h"
#include "core/widgets/controls/SearchField.h"
#include "features/glossary/presentation/GlossaryScreen.h"
#include "features/glossary/presentation/GlossaryTermCard.h"
#include "features/profile/presentation/vrex/SettingsRow.h"
#include "features/profile/presentation/vrex/VrexTab.h"
#include "tests/host/SignedInWindowFixture.h"

#include <QLineEdit>

namespace vrex::host {
namespace {

class GlossaryJourneyTest : public testing::SignedInWindowTest {
protected:
    QWidget* glossaryRow() const
    {
        for (VrexTab* tab : window().findChildren<VrexTab*>()) {
            if (tab->isVisible()) return tab->row(VrexTabRow::glossary);
        }
        return nullptr;
    }
    QStringList shownTerms() const
    {
        QStringList ids;
        for (GlossaryTermCard* card : window().findChildren<GlossaryTermCard*>()) {
            if (card->isVisible()) ids.push_back(card->termId());
        }
        return ids;
    }
};

TEST_F(GlossaryJourneyTest, aTermIsFoundDespiteATypo)
{
    signInAsNewClimber();
    ASSERT_TRUE(waitUntil([&] { return sidebarRow(QStringLiteral("Profile")) != nullptr; }));
    click(sidebarRow(QStringLiteral("Profile")));
    click(QStringLiteral("profileTab4"));
    ASSERT_TRUE(waitUntil([&] {
        if (shown(QStringLiteral("glossaryScreen"))) return true;
        if (QWidget* row = glossaryRow()) click(row);
        return false;
    }));
    // The shipped glossary's categories, then the search.
    ASSERT_TRUE(waitFor(QStringLiteral("glossaryCategory_holds")));
    GlossaryScreen* page = nullptr;
    for (GlossaryScreen* screen : window().findChildren<GlossaryScreen*>()) {
        if (screen->isVisible()) page = screen;
    }
    ASSERT_NE(page, nullptr);
    QLineEdit* field = page->searchField()->input();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("sloepr"));
    ASSERT_TRUE(waitUntil([&] { return shownTerms().contains(QStringLiteral("sloper")); })) << shownTerms().join(' ').toStdString();
    EXPECT_EQ(shown(QStringLiteral("glossaryNoResults")), nullptr);
}

}  // namespace
}  // namespace vrex::host
