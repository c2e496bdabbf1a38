// The analytics events of the competition repository: the creation and an admitted join are
// recorded with nothing but their names; a refused join records nothing.
#include "tests/app/features/competitions/CompetitionsRepoFixture.h"
#include "tests/support/TemporaryFolders.h"

#include "core/analytics/Analytics.h"
#include "core/analytics/EventQueue.h"
#include "features/competitions/data/CompParticipation.h"
#include "features/competitions/domain/PasswordHash.h"
#include "platform/preferences/PreferencesStore.h"

#include <QDir>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

TEST_F(CompetitionsRepoTest, creationAndAnAdmittedJoinAreRecordedWithoutDetails)
{
    // The process's analytics, as start-up makes it, with the user's consent; each test runs in a
    // process of its own, so this one follows this test's sign-in service. It keeps the store for
    // the rest of the process: the file lives in the process-wide folder.
    const auto prefs = preferences::PreferencesStore::open(QDir(processWideFolder()).filePath(QStringLiteral("preferences.json")));
    awaitTask(prefs->setBool(Analytics::kConsentKey, true));
    Analytics::instance().init(prefs);
    settle();
    ASSERT_TRUE(Analytics::instance().isActive());
    const auto names = [] {
        QStringList list;
        for (const AnalyticsEvent& event : Analytics::instance().queue().waiting()) {
            EXPECT_FALSE(event.key.has_value()) << event.name.toStdString();
            EXPECT_FALSE(event.value.has_value()) << event.name.toStdString();
            if (event.name.startsWith(QStringLiteral("competition_"))) list << event.name;
        }
        return list;
    };

    const QString id = awaitTask(repository->createDraft(organizer, QStringLiteral("Olga")));
    awaitTask(repository->setPlainPassword(id, QStringLiteral("Crux42")));
    EXPECT_EQ(names(), QStringList{"competition_create"});

    actAs(QStringLiteral("climber"));
    settle();
    const auto proofOf = [](const QString& typed) {
        return *CompParticipation::participantFields("u", "n", typed).value("joinProof").getIf<QString>();
    };
    EXPECT_THROW(awaitTask(repository->join(climber, id, "Cyril", proofOf("wrong"))), CompetitionJoinDenied);
    const QStringList afterRefusal = names();
    EXPECT_FALSE(afterRefusal.contains("competition_join"));
    awaitTask(repository->join(climber, id, "Cyril", proofOf("Crux42")));
    EXPECT_EQ(names().count("competition_join"), 1);

    // Nothing of this test's clock or user stays in use should the program run more tests.
    signOut();
    clock.advance(Analytics::kSaveDelay + std::chrono::seconds(1));
    settle();
    EXPECT_FALSE(Analytics::instance().isActive());
}

}  // namespace
}  // namespace vrex::testing
