/*
 * Checks the English sentence that tells an organiser what a draft still lacks. The first test
 * hands in ready-made lists and compares the whole sentence, while the second takes its list from
 * the draft judgement itself, so that the two cannot drift apart. Both use one shared English
 * catalogue and a draft that carries little more than its planned number.
 */
#include "features/competitions/presentation/drafts/CompMissingText.h"

#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

const l10n::AppLocalizations& englishTexts() {
    // The static pointer keeps the catalogue alive, so the returned reference stays valid for the
    // whole run.
    static const std::shared_ptr<const l10n::AppLocalizations> english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
    return *english;
}

// Name, place and cover stay empty, so the judgement reports them unless a test fills them in.
CompetitionEntity plannedFor(std::optional<std::int64_t> planned) {
    CompetitionEntity competition;
    competition.id = QStringLiteral("c1");
    competition.draft = true;
    competition.plannedBoulders = planned;
    return competition;
}

struct MissingTextCase {
    std::vector<CompMissing> missing;
    int complete;
    std::optional<std::int64_t> planned;
    QString expected;
};

TEST(CompMissingTextTest, listsTheMissingThingsInTheirOrderWithTheBoulderCount) {
    // The count is complete boulders over the number needed, as in 1/3, and it appears only when
    // boulders are in the list. The last case has 7 of 8 but lists only the password, so no count
    // is shown.
    const std::vector<MissingTextCase> cases = {
        {{CompMissing::name, CompMissing::boulders}, 1, 3, QStringLiteral("Still missing: name, boulders (1/3)")},
        {{CompMissing::name, CompMissing::location, CompMissing::cover, CompMissing::password}, 0, 2,
         QStringLiteral("Still missing: name, place, cover photo, password")},
        // No planned number, or one below 1, needs one boulder.
        {{CompMissing::boulders}, 0, std::nullopt, QStringLiteral("Still missing: boulders (0/1)")},
        {{CompMissing::boulders}, 0, 0, QStringLiteral("Still missing: boulders (0/1)")},
        {{CompMissing::boulders}, 0, -4, QStringLiteral("Still missing: boulders (0/1)")},
        {{CompMissing::password}, 7, 8, QStringLiteral("Still missing: password")},
    };
    for (const MissingTextCase& c : cases) {
        EXPECT_EQ(compMissingText(englishTexts(), c.missing, c.complete, plannedFor(c.planned)), c.expected)
            << c.expected.toStdString();
    }
}

TEST(CompMissingTextTest, agreesWithTheDraftJudgement) {
    CompetitionEntity competition = plannedFor(3);
    competition.location = QStringLiteral("Boulder Bar");
    competition.photoUrl = QStringLiteral("https://example.invalid/cover.jpg");
    // Place, cover and password are there, which leaves the empty name and 1 complete boulder of 3
    // planned. The same count goes into the judgement and into the text.
    const std::vector<CompMissing> missing = compMissing(competition, 1, compPasswordIsSet(QStringLiteral("abc")));
    EXPECT_EQ(compMissingText(englishTexts(), missing, 1, competition),
              QStringLiteral("Still missing: name, boulders (1/3)"));
}

}  // namespace
}  // namespace vrex
