// The rule switch cards and the page shown instead of a competition that needs a newer app.
#include "app/l10n/Lookup.h"
#include "core/config/AppConfig.h"
#include "core/utils/OpenLink.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/RuleSwitchCard.h"
#include "core/widgets/controls/UpdateRequiredScaffold.h"
#include "platform/router/Modals.h"
#include "tests/app/core/controls/ControlsFixture.h"
#include "tests/support/EventLoop.h"

#include <QAccessible>
#include <QTest>

using namespace vrex;
using vrex::controls_testing::ControlsScreen;
using vrex::testing::drainEvents;

namespace {

// The tests show a rule card or the update page, compare its colours and texts with the theme and
// the catalogue, then click and look at who was told. A card only asks through its callback, and
// the test plays the owner by setting the value afterwards. Links from the update page end in a
// recording launcher, which also decides whether opening succeeds, so both outcomes can be
// followed up to the note shown to the user.
class SwitchCardsTest : public controls_testing::WithEnglish {};

// Takes links instead of the system browser, answering as told.
class RecordingLauncher : public LinkLauncher {
public:
    // The object installs itself for its lifetime. Its destructor installs null instead of the
    // launcher that was there before, so two of them must not overlap.
    explicit RecordingLauncher(bool opens) : opens_(opens) { LinkLauncher::install(this); }
    ~RecordingLauncher() override { LinkLauncher::install(nullptr); }
    // The attempt is recorded before the answer is given, so a link that fails to open is in the
    // list too.
    bool launch(const QUrl& url, Mode mode) override
    {
        launched.push_back({url, mode});
        return opens_;
    }
    std::vector<std::pair<QUrl, Mode>> launched;

private:
    bool opens_;
};

}  // namespace

TEST_F(SwitchCardsTest, theCardIsTintedByItsValueAndItsSwitchAsksTheOwner)
{
    struct Case {
        const char* name;
        bool value;
        bool interactive;
    };
    const Case cases[] = {
        {"on", true, true},
        {"off", false, true},
        {"on, read only", true, false},
        {"off, read only", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControlsScreen screen;
        std::vector<bool> asked;
        std::function<void(bool)> onChanged;
        // For the read-only cases the function stays empty, and that alone makes the card's switch
        // disabled.
        if (c.interactive) onChanged = [&](bool v) { asked.push_back(v); };
        RuleSwitchCard* card = allFeetRuleCard(&screen.page(), c.value, onChanged);
        screen.layout().addWidget(card);
        drainEvents();

        EXPECT_EQ(card->titleText()->text(), english->allFeetLabel());
        EXPECT_EQ(card->descriptionText()->text(), english->allFeetDescription());
        EXPECT_EQ(card->titleText()->style().size, 13);
        EXPECT_EQ(card->titleText()->style().weight, 700);
        EXPECT_EQ(card->descriptionText()->style().size, 12);
        EXPECT_EQ(card->descriptionText()->style().color, colorsOf(card).textSecondary);

        const AppColors colours = colorsOf(card);
        if (c.value) {
            EXPECT_EQ(card->background(), withOpacity(brand::blue, 0.08));
            EXPECT_EQ(card->borderColour(), withOpacity(brand::blue, 0.30));
            EXPECT_EQ(card->iconColour(), colours.accent);
            EXPECT_EQ(card->toggle()->thumbColour(), brand::blue);
            EXPECT_EQ(card->toggle()->trackColour(), withOpacity(brand::blue, 0.40));
        } else {
            EXPECT_EQ(card->background(), withOpacity(colours.textMuted, 0.07));
            EXPECT_EQ(card->borderColour(), withOpacity(colours.textMuted, 0.25));
            EXPECT_EQ(card->iconColour(), colours.textSecondary);
        }

        // Read before the click, while the switch still stands at the case's value.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(card->toggle());
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), QAccessible::CheckBox);
        EXPECT_EQ(face->state().checked, c.value);
        EXPECT_EQ(face->state().disabled, !c.interactive);

        // A click asks for the other value; the card shows what the owner then sets.
        QTest::mouseClick(card->toggle(), Qt::LeftButton);
        drainEvents();
        if (c.interactive) {
            // One click gives one request, for the opposite value: a card that is on asks for
            // false.
            EXPECT_EQ(asked, std::vector<bool>{!c.value});
            card->setValue(!c.value);
            EXPECT_EQ(card->value(), !c.value);
            // c.value is the value before the change, so the colours look swapped: a card that was
            // on is now off and has the secondary colour.
            EXPECT_EQ(card->iconColour(), c.value ? colours.textSecondary : colours.accent);
        } else {
            EXPECT_TRUE(asked.empty());
            EXPECT_EQ(card->toggle()->focusPolicy(), Qt::NoFocus);
            EXPECT_EQ(card->value(), c.value);
        }
    }
}

TEST_F(SwitchCardsTest, theCampusCardIsCalledCampusInEveryLanguage)
{
    for (const QString& code : l10n::builtCatalogueLanguages()) {
        SCOPED_TRACE(code.toStdString());
        const auto catalogue = l10n::lookupAppLocalizations(l10n::Locale(code));
        // The lookup is replaced before the card is built, so that its texts come from this
        // round's language. The lambda keeps its own copy of the catalogue and does not refer to
        // the loop's local.
        setCatalogueLookup([catalogue](const QWidget*) { return catalogue; });
        ControlsScreen screen;
        auto* card = new CampusSwitchCard(false, [](bool) {});
        screen.layout().addWidget(card);
        drainEvents();
        EXPECT_EQ(card->titleText()->text(), QStringLiteral("Campus"));
        EXPECT_EQ(card->descriptionText()->text(), catalogue->campusDescription());
    }
    // An empty callback makes the switch read-only even though the value is on. The card has no
    // parent, so the test deletes it itself.
    RuleSwitchCard* noMatching = noMatchingRuleCard(nullptr, true, {});
    EXPECT_FALSE(noMatching->toggle()->isInteractive());
    delete noMatching;
}

TEST_F(SwitchCardsTest, theUpdatePageSendsTheUserToTheDownloadPageOrSaysItCouldNot)
{
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "opened" : "not opened");
        ControlsScreen screen;
        RecordingLauncher launcher(opens);
        auto* page = new UpdateRequiredScaffold;
        screen.layout().addWidget(page);
        drainEvents();
        EXPECT_EQ(page->message()->text(), english->compUpdateRequired());
        EXPECT_EQ(page->updateButton()->label(), english->updateApp());
        EXPECT_TRUE(page->appBar()->isVisible());

        page->updateButton()->activate();
        drainEvents();
        // Stops the test here if nothing was launched, because front() on an empty vector is
        // undefined.
        ASSERT_FALSE(launcher.launched.empty());
        EXPECT_EQ(launcher.launched.front().first, QUrl(AppConfig::storeUrl()));
        EXPECT_EQ(launcher.launched.front().second, LinkLauncher::Mode::ExternalApplication);
        router::NoteMessenger* notes = router::noteMessenger();
        ASSERT_NE(notes, nullptr);
        if (opens) {
            EXPECT_EQ(notes->current(), nullptr);
        } else {
            ASSERT_NE(notes->current(), nullptr);
            EXPECT_EQ(notes->current()->message, english->link_open_failed());
            // The messenger is reached through a global function and not through this round's
            // screen, so the note is taken down here and cannot be found by a later check that
            // expects none.
            router::hideCurrentNote();
            drainEvents();
        }
    }
}
