/*
 * Runs the co-author widgets against provider overrides fed by the test, so that no real account,
 * follow list or repository takes part. openWindow() builds the routed window; open() also starts
 * the sheet and keeps its result in picked. After that, lists() and profile() push data through
 * the stream controllers, tap() and type() act on the sheet as a user would, and
 * repository->questions collects what the sheet asks. Helpers that push or act drain the event
 * loop before they return, so a test can check the result on its next line. sheet() needs an open
 * window, and the row helpers need an open sheet.
 */
#pragma once

// The co-author widgets inside a routed window of a signed-in session ("me"): follow lists and
// profiles the test streams, and a repository whose refusal answers the test holds; helpers to open
// the co-author sheet, find it and use its rows.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/routes/RouteProviders.h"
#include "core/routes/widgets/CoAuthorPicker.h"
#include "core/social/follows/FollowProviders.h"
#include "core/social/people/PersonPicker.h"
#include "core/widgets/UserFacingException.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/controls/SearchField.h"
#include "platform/async/Completer.h"
#include "platform/async/Stream.h"
#include "platform/motion/MotionSettings.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/app/core/routes/providers/FakeRouteRepository.h"
#include "tests/support/Pictures.h"
#include "tests/support/StartedTask.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace vrex::testing {

// A repository whose refusal answers wait for the test.
class RefusalRepository : public FakeRouteRepository {
public:
    // One call of refusesCoAuthorship. The call stays suspended until the test completes answer,
    // with true for a refusal and false for consent.
    struct Question {
        QString blocker;
        QString blocked;
        Completer<bool> answer;
    };
    QCoro::Task<bool> refusesCoAuthorship(QString blockerUid, QString blockedUid) override
    {
        // The question is recorded before the coroutine suspends, so a test can look it up while
        // it is still open.
        questions.push_back({blockerUid, blockedUid, Completer<bool>()});
        // A copy is awaited, not the element in the vector: another question may arrive during the
        // wait and make push_back move the elements. The copies share their state, so completing
        // questions[0].answer still wakes this call.
        const Completer<bool> answer = questions.back().answer;
        const bool refused = co_await answer.future();
        co_return refused;
    }
    std::vector<Question> questions;
};

// Sets the uid and the display name; the other fields keep their defaults.
inline AppUser personNamed(const QString& uid, const QString& displayName)
{
    AppUser user;
    user.uid = uid;
    user.displayName = displayName;
    return user;
}

class CoAuthorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // The lookup captures this fixture, so it must not outlive it; TearDown() replaces it with
        // an empty one.
        setCatalogueLookup([this](const QWidget*) { return english; });
    }
    // The task goes before the window, because showCoAuthorPicker was handed a widget of that
    // window. The catalogue lookup goes last, so texts can still be resolved while widgets are
    // being destroyed.
    void TearDown() override
    {
        picked.reset();
        window.reset();
        setCatalogueLookup({});
    }

    // Must run before anything that uses window. A test may call it again after resetting picked
    // and window, as the table tests of the sheet do.
    void openWindow(ThemeMode mode = ThemeMode::light)
    {
        std::vector<providers::Override> overrides;
        overrides.push_back(currentUserProvider.overrideWithValue(std::optional<AppUser>(personNamed("me", "Me Myself"))));
        // The expectation inside the override fails the test if follow lists are requested for
        // anyone but the signed-in user.
        overrides.push_back(followingIdsProvider.overrideWith([this](providers::Ref&, const QString& uid) -> Stream<QStringList> {
            EXPECT_EQ(uid, "me");
            return following.stream();
        }));
        overrides.push_back(followerIdsProvider.overrideWith([this](providers::Ref&, const QString& uid) -> Stream<QStringList> {
            EXPECT_EQ(uid, "me");
            return followers.stream();
        }));
        overrides.push_back(userByIdProvider.overrideWith([this](providers::Ref&, const QString& uid) -> Stream<std::optional<AppUser>> {
            // operator[] creates the controller on first use, so it makes no difference whether
            // the widget subscribes or the test calls profile() first for a uid to have one.
            return profiles[uid].stream();
        }));
        overrides.push_back(routeRepositoryProvider.overrideWithValue(std::shared_ptr<RouteRepository>(repository)));
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode);
        window->window()->resize(480, 760);
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
    }
    // Leaves the sheet open with its lists still loading, since nothing has been added to the
    // follow streams yet. The outcome is read later through picked.
    void open(QString creatorId, QSet<QString> excluded, ThemeMode mode = ThemeMode::light)
    {
        openWindow(mode);
        picked = std::make_unique<vrex::testing::StartedTask<std::optional<AuthorRef>>>(
            showCoAuthorPicker(window->window(), std::move(creatorId), std::move(excluded)));
        vrex::testing::drainEvents();
    }

    // Null when no modal route is on top or its content is another widget. Tests use this both to
    // see that the sheet is still open and to reach it, so they assert on it before going on.
    CoAuthorPickerSheet* sheet() const
    {
        const auto top = window->router().rootNavigator().top();
        if (!top || !top->isModal()) return nullptr;
        return qobject_cast<CoAuthorPickerSheet*>(window->view().rootView()->hostOf(*top)->content());
    }
    // The first list goes to the people the user follows, the second to the user's followers. Both
    // arrive before events run, so the sheet sees them together.
    void lists(const QStringList& followed, const QStringList& following_)
    {
        following.add(followed);
        followers.add(following_);
        vrex::testing::drainEvents();
    }
    void profile(const QString& uid, const QString& name)
    {
        profiles[uid].add(std::optional<AppUser>(personNamed(uid, name)));
        vrex::testing::drainEvents();
    }
    // Rows exist for offered people before they can be seen, so this keeps those that report
    // listed(), in row order.
    QStringList listedIds() const
    {
        QStringList ids;
        for (const CoAuthorFriendRow* row : sheet()->rows())
            if (row->listed()) ids.push_back(row->uid());
        return ids;
    }
    void tap(const QString& uid)
    {
        for (const CoAuthorFriendRow* row : sheet()->rows()) {
            if (row->uid() != uid) continue;
            // The click lands near the row's top left corner, at a point that does not depend on
            // how wide the row is.
            QTest::mouseClick(row->row(), Qt::LeftButton, {}, QPoint(20, 20));
            vrex::testing::drainEvents();
            // Returns at once, because the drained events may have changed the rows or closed the
            // sheet, and the loop must not go on over them.
            return;
        }
        ADD_FAILURE() << "no row of " << uid.toStdString();
    }
    void type(const QString& text)
    {
        QLineEdit* input = sheet()->searchField()->input();
        // With everything selected, the first key replaces the old text, so each call sets the
        // whole search and does not append to it.
        input->selectAll();
        // An empty text has no keys to send; Backspace deletes the selection instead.
        if (text.isEmpty()) QTest::keyClick(input, Qt::Key_Backspace);
        else QTest::keyClicks(input, text);
        vrex::testing::drainEvents();
    }

    std::shared_ptr<const l10n::AppLocalizations> english;
    StreamController<QStringList> following;
    StreamController<QStringList> followers;
    std::map<QString, StreamController<std::optional<AppUser>>> profiles;
    std::shared_ptr<RefusalRepository> repository = std::make_shared<RefusalRepository>();
    std::unique_ptr<RoutedWindow> window;
    std::unique_ptr<vrex::testing::StartedTask<std::optional<AuthorRef>>> picked;
    // Scales animation durations to zero while the fixture lives, so that draining events is
    // enough to see a sheet opened or closed.
    motion::ScopedDurationScale instant{0};
};

}  // namespace vrex::testing
