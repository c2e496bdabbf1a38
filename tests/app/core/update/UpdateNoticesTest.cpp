// The notices of a newer release: the notes in the reader's language with their fall-backs, the
// live announcement from the published release state, and the banner and the settings row.
#include "core/localization/LocaleNotifier.h"
#include "core/update/AppUpdateProvider.h"
#include "core/update/AppVersionDocument.h"
#include "core/update/UpdateNotices.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "tests/app/core/update/UpdateFlowFixture.h"

namespace vrex::testing {
namespace {

// Each case runs two calls in a row: releaseNotesText picks the text for a language, then
// releaseNoteLines splits it into notes. A failure can therefore come from either one, and the
// traced case name is the first clue.
TEST(ReleaseNotes, comeInTheReadersLanguageElseEnglishElseSlovakOneNotePerLine)
{
    struct Case {
        const char* name;
        Value whatsNew;
        const char* language;
        QStringList notes;
    };
    // Holds both fall-backs at once. Asked for French, the first two-language case must give the
    // two English notes, which proves English is tried before Slovak.
    const ValueMap enAndSk{{"en", "- Faster walls\n- New grades"}, {"sk", "- Rýchlejšie steny"}};
    // Unusable input gives an empty list, not an error: a missing value, the number 42 and a map
    // with only German all end that way. Only one leading bullet is stripped, so "- - dashes"
    // becomes "- dashes", and a bullet that belongs to the note survives.
    const std::vector<Case> cases{
        {"the reader's own", ValueMap{{"fr", "- Murs plus rapides"}, {"en", "- Faster walls"}}, "fr", {"Murs plus rapides"}},
        {"English when the reader's is missing", enAndSk, "fr", {"Faster walls", "New grades"}},
        {"Slovak when English is missing too", ValueMap{{"sk", "Rýchlejšie steny"}, {"cs", "Rychlejší stěny"}}, "fr",
         {"Rýchlejšie steny"}},
        {"a null entry counts as missing", ValueMap{{"fr", nullptr}, {"en", "Faster walls"}}, "fr", {"Faster walls"}},
        {"no entry at all", ValueMap{{"de", "Schnellere Wände"}}, "fr", {}},
        {"one text for every language", Value("  * Faster walls \n"), "uk", {"Faster walls"}},
        {"one bullet removed, the next kept", Value("- - dashes\n•• dots"), "en", {"- dashes", "• dots"}},
        {"bullets, blanks and an empty line", Value("- First\n• Second\n\n  * Third "), "en", {"First", "Second", "Third"}},
        {"a list of lines", ValueMap{{"en", Value::list({"- One", "Two"})}}, "en", {"One", "Two"}},
        {"absent", Value(), "en", {}},
        {"neither a map nor a text", Value(42), "en", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = releaseNotesText(c.whatsNew, QString::fromLatin1(c.language));
        // Compares whole lists, so the order and the number of notes count too, and an empty line
        // that slipped through as a note would fail.
        EXPECT_EQ(releaseNoteLines(text), c.notes);
    }
}

TEST(ReleaseNotes, areReadInTheChosenLanguageOrTheOneTheApplicationShows)
{
    struct Case {
        // No value means the user has chosen no language, and then the system locale decides.
        std::optional<const char*> chosen;
        const char* system;
        const char* language;
    };
    // A choice beats the system: "fr" on a German system stays "fr". Without a choice, "cs_CZ" is
    // reduced to "cs", while "de_DE" ends at "sk".
    const std::vector<Case> cases{
        {"fr", "de_DE", "fr"},
        {"iw", "en_US", "he"},     // deprecated code, as its current one
        {std::nullopt, "en_US", "en"},  // following an English system: English, as the application
        {std::nullopt, "cs_CZ", "cs"},
        {std::nullopt, "de_DE", "sk"},  // a system language the application does not speak
    };
    for (const Case& c : cases) {
        // The tag is only dereferenced when there is one; otherwise the empty optional is passed
        // on as "no choice".
        const std::optional<l10n::Locale> chosen =
            c.chosen ? std::optional(l10n::Locale::fromTag(QString::fromLatin1(*c.chosen))) : std::nullopt;
        EXPECT_EQ(notesLanguageFor(chosen, l10n::Locale::fromTag(QString::fromLatin1(c.system))),
                  QString::fromLatin1(c.language))
            << c.system;
    }
}

// Adds to the update flow fixture a live subscription to the announcement and a way to switch the
// language. The tests decide in which order to publish, choose and follow.
class UpdateNoticesTest : public UpdateFlowTest {
protected:
    // Follows the provider as a screen would, keeping it alive.
    void follow()
    {
        // The callbacks do nothing, because the tests read the state through announced(). What
        // matters is the stored subscription, which lasts until the fixture is destroyed.
        subscription = container->listen(appUpdateProvider, [](const auto&, const auto&) {});
        settle();
    }
    // Two levels to unwrap: the outer one says whether the provider has a value at all, the inner
    // one is empty when nothing is announced.
    providers::AsyncValue<std::optional<AppUpdateInfo>> announced() { return container->read(appUpdateProvider); }
    void choose(const char* language)
    {
        const auto notifier = container->read(localeProvider.notifier());
        // Settling after the change lets it reach the provider before the caller reads the
        // announcement again.
        StartedTask<void>(notifier->setLocale(l10n::Locale(QString::fromLatin1(language))));
        settle();
    }

    std::optional<providers::ProviderSubscription> subscription;
};

TEST_F(UpdateNoticesTest, theAnnouncementFollowsThePublishedStateAndKeepsTheLastOneWhenTheStateIsMalformed)
{
    choose("fr");
    follow();
    ASSERT_TRUE(announced().hasValue());
    // Unwraps the outer level only, which the assertion above has checked, and compares the inner
    // one with "nothing announced".
    EXPECT_EQ(*announced().valueOrNull(), std::nullopt) << "no document yet: nothing announced";

    struct Step {
        const char* name;
        std::optional<ValueMap> document;  // none: deleted
        std::optional<AppUpdateInfo> announced;
        bool error = false;
    };
    const ValueMap notes{{"en", "- Faster walls"}, {"sk", "- Rýchlejšie steny"}};
    // The steps share one provider and depend on their order: the malformed step expects 1.12.100
    // because the step before announced it. Version parts compare as numbers against the running
    // 1.12.33, so 1.12.100 is newer (100 > 33) and 1.9.99 is older (9 < 12), though comparing text
    // would say the opposite.
    const std::vector<Step> steps{
        {"no document", std::nullopt, std::nullopt},
        {"a newer release, notes in English for a French reader", ValueMap{{"latestVersion", " 1.13.0 "}, {"whatsNew", notes}},
         AppUpdateInfo{"1.13.0", {"Faster walls"}}},
        {"a part of 100 or more", ValueMap{{"latestVersion", "1.12.100"}}, AppUpdateInfo{"1.12.100", {}}},
        {"malformed: the last announcement stays", ValueMap{{"latestVersion", 11300}}, AppUpdateInfo{"1.12.100", {}}, true},
        {"the running version", ValueMap{{"latestVersion", "1.12.33"}, {"whatsNew", notes}}, std::nullopt},
        {"an older one", ValueMap{{"latestVersion", "1.9.99"}}, std::nullopt},
        {"blank", ValueMap{{"latestVersion", "  "}, {"whatsNew", notes}}, std::nullopt},
        {"absent", ValueMap{{"minimumVersion", "1.0.0"}}, std::nullopt},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.document) {
            publish(*step.document);
        } else {
            // Removes the document straight in the embedded backend with server rights. In the
            // first step there is nothing to remove yet, and the result must still be "nothing
            // announced".
            backend->firestoreEngine().backend()->commit({firestore::Write::remove(QStringLiteral("config/app_version"))},
                                                         firestore::embedded::Auth::server());
            settle();
        }
        const auto value = announced();
        // In the malformed step the error and the last value are present together, so both are
        // checked in every step.
        EXPECT_EQ(value.hasError(), step.error);
        ASSERT_TRUE(value.hasValue());
        EXPECT_EQ(*value.valueOrNull(), step.announced);
    }
}

TEST_F(UpdateNoticesTest, aNewLanguageChoiceReadsTheNotesAgain)
{
    // The notes exist in English and Czech only, so the Polish choice below must fall back to
    // English. Nothing is published after this, which leaves the language as the only cause of the
    // later change.
    publish({{"latestVersion", "1.13.0"}, {"whatsNew", ValueMap{{"en", "Faster walls"}, {"cs", "Rychlejší stěny"}}}});
    choose("pl");
    follow();
    ASSERT_TRUE(announced().hasValue());
    EXPECT_EQ(announced().valueOrNull()->value().notes, QStringList{"Faster walls"});
    choose("cs");
    ASSERT_TRUE(announced().hasValue());
    EXPECT_EQ(announced().valueOrNull()->value().notes, QStringList{"Rychlejší stěny"});
}

TEST_F(UpdateNoticesTest, theBannerAndTheRowShowOnlyWhileANewerReleaseIsAnnounced)
{
    // Adding the widgets to the layout below makes home() their parent, which then deletes them.
    auto* banner = new UpdateAvailableBanner;
    auto* row = new UpdateAvailableRow;
    home()->layout()->addWidget(banner);
    home()->layout()->addWidget(row);
    settle();
    // The casts give the list one element type, so both widgets go through the same checks.
    for (UpdateNotice* notice : {static_cast<UpdateNotice*>(banner), static_cast<UpdateNotice*>(row)}) {
        // isHidden() is the widget's own state, while isVisible(), used below, also needs all its
        // parents to be shown.
        EXPECT_TRUE(notice->isHidden());
    }

    // Published without notes on purpose: the version alone is enough to show both notices.
    publish({{"latestVersion", "1.13.0"}});
    for (UpdateNotice* notice : {static_cast<UpdateNotice*>(banner), static_cast<UpdateNotice*>(row)}) {
        EXPECT_TRUE(notice->isVisible());
        EXPECT_EQ(notice->title()->text(), QStringLiteral("New version 1.13.0"));
        EXPECT_EQ(notice->updateButton()->label(), english->updateNow());
        EXPECT_EQ(notice->helpButton()->toolTip(), english->updateWhatsNewTitle());
    }

    // Publishing the running version takes the announcement back, and both widgets must hide again
    // without being rebuilt.
    publish({{"latestVersion", "1.12.33"}});
    for (UpdateNotice* notice : {static_cast<UpdateNotice*>(banner), static_cast<UpdateNotice*>(row)}) {
        EXPECT_TRUE(notice->isHidden());
    }
}

TEST_F(UpdateNoticesTest, theHelpButtonShowsTheNotesAndTheUpdateButtonStartsTheUpdateFlow)
{
    auto* banner = new UpdateAvailableBanner;
    home()->layout()->addWidget(banner);
    struct Case {
        const char* name;
        ValueMap document;
        QStringList shown;
    };
    // The second document leaves whatsNew out, so notes kept from the first case would show up
    // here instead of the placeholder text.
    const std::vector<Case> cases{
        {"notes", ValueMap{{"latestVersion", "1.13.0"}, {"whatsNew", "- Faster walls\n- New grades"}},
         {QStringLiteral("•  Faster walls"), QStringLiteral("•  New grades")}},
        {"no notes", ValueMap{{"latestVersion", "1.13.0"}}, {QStringLiteral("No notes for this version yet.")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        publish(c.document);
        QTest::mouseClick(banner->helpButton(), Qt::LeftButton);
        settle();
        auto* dialog = top<VrexDialogFrame>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->title()->text(), QStringLiteral("What's new · 1.13.0"));
        QStringList texts;
        // Collects every styled text in the body at any depth, so an extra or missing text fails
        // the comparison, not just a wrong one.
        for (const StyledText* text : dialog->bodyArea()->findChildren<StyledText*>()) texts << text->text();
        EXPECT_EQ(texts, c.shown);
        // The dialog must be gone before the next case, or top() could find the old one and the
        // old notes.
        pressEscape();
        EXPECT_EQ(openDialogs(), 0);
    }

    // Self-update is off in this product: the flow says so and offers the download page.
    QTest::mouseClick(banner->updateButton(), Qt::LeftButton);
    // The last case still announces 1.13.0, so the banner is on screen and can take this click.
    settle();
    EXPECT_EQ(topTitle(), english->updAutoOffTitle());
}

}  // namespace
}  // namespace vrex::testing
