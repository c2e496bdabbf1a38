// The create form's save up to the hand-over: the checks before the allowance, the allowance asked
// once while its answer is pending (a second Save or the leave dialog's save starts nothing), the
// gate shut until the allowed save let go, a failed question answered with its error, and a page
// gone during the wait.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/widgets/UserFacingException.h"
#include "features/routes/domain/CreateRouteSaveGate.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/async/Completer.h"
#include "tests/app/core/routes/providers/FakeRouteRepository.h"
#include "tests/support/StartedTask.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace vrex {
namespace {

using Verdict = CreateRouteSaveGate::Verdict;
using testing::StartedTask;

// A repository whose allowance answers wait for the test.
class HeldAllowanceRepository : public testing::FakeRouteRepository {
public:
    // Notes the uid, then waits on a completer of its own, so each call stays open until the test
    // completes the entry of the same index in answers. An error put into the completer is thrown
    // at the co_await and leaves through this task.
    QCoro::Task<bool> canCreateRoute(QString uid) override
    {
        asked.push_back(uid);
        answers.push_back(Completer<bool>());
        // A copy, not a reference into the vector: a later call may push_back and move the
        // elements while this one is suspended. The copy shares its state with the stored
        // completer, which is how answers[0].complete(true) reaches the wait here.
        const Completer<bool> answer = answers.back();
        const bool allowed = co_await answer.future();
        co_return allowed;
    }
    std::vector<QString> asked;
    std::vector<Completer<bool>> answers;
};

// Passes the form checks as long as at least one photo comes with it. The tests spoil one field at
// a time, so a new required field has to be filled here too.
RouteFormValues savable()
{
    RouteFormValues values;
    values.name = QStringLiteral("Crux");
    values.tags = {QStringLiteral("Crimp")};
    return values;
}

AppUser climber()
{
    AppUser user;
    user.uid = QStringLiteral("me");
    user.displayName = QStringLiteral("Jana");
    return user;
}

class CreateRouteSaveGateTest : public ::testing::Test {
protected:
    // Starts a check and runs the pending events, so a check that needs no allowance is done on
    // return and one that does is parked in repository->answers. The caller has to keep the
    // returned task: an allowed answer inside it holds the gate shut.
    StartedTask<CreateRouteSaveGate::Answer> save(std::optional<AppUser> user = climber(), RouteFormValues values = savable(),
                                                  int photos = 1)
    {
        StartedTask<CreateRouteSaveGate::Answer> task(gate->check(std::move(values), photos, std::move(user), repository));
        testing::drainEvents();
        return task;
    }

    std::shared_ptr<HeldAllowanceRepository> repository = std::make_shared<HeldAllowanceRepository>();
    // Owned by pointer so that a test can destroy the gate while a check is still waiting.
    std::unique_ptr<CreateRouteSaveGate> gate = std::make_unique<CreateRouteSaveGate>();
};

TEST_F(CreateRouteSaveGateTest, TheFormsChecksAndTheUserComeBeforeTheAllowanceIsAsked)
{
    RouteFormValues untagged = savable();
    untagged.tags.clear();
    RouteFormValues unnamed = savable();
    unnamed.name = QStringLiteral("  ");
    struct Case {
        const char* name;
        std::optional<AppUser> user;
        RouteFormValues values;
        int photos;
        Verdict verdict;
        std::optional<CreateRouteSaveProblem> problem;
    };
    // The rows also fix the order of the checks. "blank name" has no photo either and still
    // answers needName, so the name comes before the photo; the last row lacks both name and user
    // and answers formProblem, so the form comes before the user.
    const Case cases[] = {
        {"blank name", climber(), unnamed, 0, Verdict::formProblem, CreateRouteSaveProblem::needName},
        {"no photo", climber(), savable(), 0, Verdict::formProblem, CreateRouteSaveProblem::needPhoto},
        {"no tag", climber(), untagged, 1, Verdict::formProblem, CreateRouteSaveProblem::needTag},
        {"signed out", std::nullopt, savable(), 1, Verdict::signedOut, std::nullopt},
        {"signed out and no name", std::nullopt, unnamed, 1, Verdict::formProblem, CreateRouteSaveProblem::needName},
    };
    // One gate serves all rows. A refused save that left it shut would turn the next row's verdict
    // into busy.
    for (const Case& c : cases) {
        const auto task = save(c.user, c.values, c.photos);
        ASSERT_TRUE(task.isDone()) << c.name;
        EXPECT_EQ(task.value().verdict, c.verdict) << c.name;
        EXPECT_EQ(task.value().problem, c.problem) << c.name;
        EXPECT_FALSE(task.value().hold) << c.name;
        EXPECT_FALSE(gate->isBusy()) << c.name;
    }
    // Counted after the loop: none of the five refusals may have cost a question to the
    // repository.
    EXPECT_TRUE(repository->asked.empty());
}

TEST_F(CreateRouteSaveGateTest, ASecondSaveWhileTheAllowanceIsPendingStartsNothing)
{
    const auto first = save();
    ASSERT_EQ(repository->asked, std::vector<QString>{QStringLiteral("me")});
    EXPECT_FALSE(first.isDone());
    EXPECT_TRUE(gate->isBusy());

    // A second press of Save, then the leave dialog's save, during the wait.
    const auto second = save();
    const auto fromLeaveDialog = save();
    // Both are done although the first answer is still open: a busy save is answered at once and
    // does not queue behind the pending one.
    ASSERT_TRUE(second.isDone() && fromLeaveDialog.isDone());
    EXPECT_EQ(second.value().verdict, Verdict::busy);
    EXPECT_EQ(fromLeaveDialog.value().verdict, Verdict::busy);
    EXPECT_EQ(repository->asked.size(), 1u) << "asked once";

    repository->answers[0].complete(true);
    ASSERT_TRUE(first.finish());
    // A reference into the task, so it is valid, and its hold in force, only as long as first
    // lives.
    const CreateRouteSaveGate::Answer& answer = first.value();
    EXPECT_EQ(answer.verdict, Verdict::allowed);
    EXPECT_EQ(answer.user.uid, "me");
    EXPECT_EQ(answer.user.displayName, "Jana");
    // The allowed save holds the gate while it hands its job over.
    ASSERT_TRUE(answer.hold);
    EXPECT_TRUE(gate->isBusy());
    // This task dies at the end of the statement. A busy answer must not release the hold that
    // belongs to first.
    EXPECT_EQ(save().value().verdict, Verdict::busy);
    EXPECT_EQ(repository->asked.size(), 1u);
}

TEST_F(CreateRouteSaveGateTest, TheGateOpensAgainOnceTheAllowedSaveLetsGo)
{
    // On the heap so that the test picks the moment the answer dies. Events are not drained before
    // answers[0] is used, so the check must have reached the repository by the time the task is
    // constructed; otherwise the index would be out of range.
    auto* first = new StartedTask<CreateRouteSaveGate::Answer>(gate->check(savable(), 1, climber(), repository));
    repository->answers[0].complete(true);
    ASSERT_TRUE(first->finish());
    EXPECT_TRUE(gate->isBusy());
    // Deleting the task destroys the answer and its hold with it; no other call is needed to open
    // the gate.
    delete first;  // the hand-over failed, say: the page keeps its form and lets go
    EXPECT_FALSE(gate->isBusy());
    const auto again = save();
    // The second question shows that the gate really let the save through; a busy verdict would
    // have left the count at 1.
    EXPECT_EQ(repository->asked.size(), 2u);
    repository->answers[1].complete(true);
    ASSERT_TRUE(again.finish());
    EXPECT_EQ(again.value().verdict, Verdict::allowed);
}

TEST_F(CreateRouteSaveGateTest, ALimitOrAFailedQuestionEndsTheSaveAndOpensTheGate)
{
    const auto limited = save();
    repository->answers[0].complete(false);
    ASSERT_TRUE(limited.finish());
    EXPECT_EQ(limited.value().verdict, Verdict::limitReached);
    EXPECT_FALSE(limited.value().hold);
    // The task limited is still alive here, so the gate opens with the refusal itself and does not
    // wait for the answer to be destroyed.
    EXPECT_FALSE(gate->isBusy());

    const auto failed = save();
    // The error is thrown inside canCreateRoute and passes into the check, which must catch it and
    // put it into the answer. Left uncaught, it would end the save's task as failed and the page
    // would have no verdict to show.
    repository->answers[1].completeError(std::make_exception_ptr(std::runtime_error("no answer from the database")));
    ASSERT_TRUE(failed.finish());
    EXPECT_FALSE(failed.failed()) << "the failure is an answer, not an error of the save";
    EXPECT_EQ(failed.value().verdict, Verdict::checkFailed);
    ASSERT_TRUE(failed.value().error);
    // Rethrowing shows that the original exception type is kept, which the choice of the error
    // text depends on.
    EXPECT_THROW(std::rethrow_exception(failed.value().error), std::runtime_error);
    EXPECT_FALSE(failed.value().hold);
    EXPECT_FALSE(gate->isBusy());
}

TEST_F(CreateRouteSaveGateTest, EachAnswerPutsItsLineUnderSave)
{
    const auto english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
    using Answer = CreateRouteSaveGate::Answer;
    struct Case {
        const char* name;
        Answer answer;
        std::optional<QString> text;
    };
    // Three verdicts give no text. For checkFailed the text follows the kept exception: a
    // PermissionDenied gives the localized permission line, a UserFacingException its own sentence
    // unchanged.
    const Case cases[] = {
        {"busy", Answer{.verdict = Verdict::busy}, std::nullopt},
        {"signed out", Answer{.verdict = Verdict::signedOut}, std::nullopt},
        {"allowed", Answer{.verdict = Verdict::allowed}, std::nullopt},
        {"no tag", Answer{.verdict = Verdict::formProblem, .problem = CreateRouteSaveProblem::needTag},
         QStringLiteral("Route not saved: at least one tag is required.")},
        {"limit", Answer{.verdict = Verdict::limitReached}, QStringLiteral("Daily limit of 30 routes reached.\nTry again tomorrow.")},
        {"refused", Answer{.verdict = Verdict::checkFailed,
                           .error = std::make_exception_ptr(firestore::FirestoreException(firestore::ErrorCode::PermissionDenied, QString()))},
         english->errorPermission()},
        {"a sentence of its own", Answer{.verdict = Verdict::checkFailed,
                                         .error = std::make_exception_ptr(UserFacingException(QStringLiteral("Sign in again.")))},
         QStringLiteral("Sign in again.")},
    };
    for (const Case& c : cases) EXPECT_EQ(CreateRouteSaveGate::errorText(*english, c.answer), c.text) << c.name;
}

TEST_F(CreateRouteSaveGateTest, APageGoneDuringTheWaitTakesItsGateAlong)
{
    const auto pending = save();
    // The check is suspended in the allowance when its gate goes, so whatever it does after the
    // wait must not reach into the gate object. The task pending also outlives the gate, so giving
    // up the hold of its allowed answer has to work without the gate as well.
    gate.reset();  // the page closed while the allowance was asked
    repository->answers[0].complete(true);
    ASSERT_TRUE(pending.finish());
    // The answer reaches nobody: the page's own wait (whileAlive) ends with the page.
    EXPECT_EQ(pending.value().verdict, Verdict::allowed);
}

}  // namespace
}  // namespace vrex
