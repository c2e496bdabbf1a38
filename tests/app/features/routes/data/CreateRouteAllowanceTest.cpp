// The create form's save gate over the real repository on the embedded backend: the daily
// allowance as the stored counters and the access rules answer it, and the line each answer puts
// under Save.
#include "tests/app/features/routes/data/RoutesDataFixture.h"

#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "features/routes/domain/CreateRouteSaveGate.h"

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;
using Verdict = CreateRouteSaveGate::Verdict;

class CreateRouteAllowanceTest : public RoutesDataTest {
protected:
    CreateRouteSaveGate::Answer save(const QString& uid)
    {
        RouteFormValues values;
        values.name = QStringLiteral("Crux");
        values.tags = {QStringLiteral("Crimp")};
        AppUser user;
        user.uid = uid;
        user.displayName = QStringLiteral("Jana");
        return awaitTask(gate.check(values, 1, user, routes));
    }

    CreateRouteSaveGate gate;
    std::shared_ptr<RouteRepository> routes;  // made once the backend is up
    std::shared_ptr<const l10n::AppLocalizations> english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
};

TEST_F(CreateRouteAllowanceTest, TheStoredCountersDecideAndAFailedQuestionIsToldUnderSave)
{
    const QString uid = signInAs(QStringLiteral("401"));
    routes = repository();
    struct Case {
        const char* name;
        QString asker;
        std::optional<std::int64_t> routesToday;  // none: no counters document
        int windowStartedHoursAgo;
        Verdict verdict;
        std::optional<QString> line;
    };
    const Case cases[] = {
        {"a first route", uid, std::nullopt, 0, Verdict::allowed, std::nullopt},
        {"29 today", uid, 29, 1, Verdict::allowed, std::nullopt},
        {"30 today", uid, 30, 1, Verdict::limitReached, QStringLiteral("Daily limit of 30 routes reached.\nTry again tomorrow.")},
        // Asking starts another climber's new window, which the rules refuse: the question fails.
        {"another climber's expired window", QStringLiteral("someone-else"), 30, 25, Verdict::checkFailed,
         english->errorPermission()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString counters = QStringLiteral("userCounters/") + c.asker;
        if (c.routesToday)
            seed(counters, {{"routesCount", *c.routesToday},
                            {"wallsCount", 0},
                            {"routesDayStart", firestore::Timestamp::fromDateTime(clock.now().addSecs(-3600 * c.windowStartedHoursAgo))}});
        const CreateRouteSaveGate::Answer answer = save(c.asker);
        EXPECT_EQ(answer.verdict, c.verdict);
        EXPECT_EQ(CreateRouteSaveGate::errorText(*english, answer), c.line);
        EXPECT_EQ(gate.isBusy(), c.verdict == Verdict::allowed) << "an allowed save holds the gate until it lets go";
    }
}

}  // namespace
}  // namespace vrex::testing
