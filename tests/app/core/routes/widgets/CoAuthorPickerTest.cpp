// The co-author sheet over streamed follow lists and profiles, with a repository whose refusal
// answers the test holds: who it lists, its loading, failed and empty lists, the search, and a
// choice that is refused, fails, is tapped twice or closes the sheet; pictures in both modes
// (VREX_PICTURES_DIR=<folder> keeps them as PNG).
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

namespace vrex {
namespace {

using testing::RoutedWindow;

// A repository whose refusal answers wait for the test.
class RefusalRepository : public testing::FakeRouteRepository {
public:
    struct Question {
        QString blocker;
        QString blocked;
        Completer<bool> answer;
    };
    QCoro::Task<bool> refusesCoAuthorship(QString blockerUid, QString blockedUid) override
    {
        questions.push_back({blockerUid, blockedUid, Completer<bool>()});
        const Completer<bool> answer = questions.back().answer;
        const bool refused = co_await answer.future();
        co_return refused;
    }
    std::vector<Question> questions;
};

AppUser personNamed(const QString& uid, const QString& displayName)
{
    AppUser user;
    user.uid = uid;
    user.displayName = displayName;
    return user;
}

class CoAuthorPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
    }
    void TearDown() override
    {
        picked.reset();
        window.reset();
        setCatalogueLookup({});
    }

    void open(QString creatorId, QSet<QString> excluded, ThemeMode mode = ThemeMode::light)
    {
        std::vector<providers::Override> overrides;
        overrides.push_back(currentUserProvider.overrideWithValue(std::optional<AppUser>(personNamed("me", "Me Myself"))));
        overrides.push_back(followingIdsProvider.overrideWith([this](providers::Ref&, const QString& uid) -> Stream<QStringList> {
            EXPECT_EQ(uid, "me");
            return following.stream();
        }));
        overrides.push_back(followerIdsProvider.overrideWith([this](providers::Ref&, const QString& uid) -> Stream<QStringList> {
            EXPECT_EQ(uid, "me");
            return followers.stream();
        }));
        overrides.push_back(userByIdProvider.overrideWith([this](providers::Ref&, const QString& uid) -> Stream<std::optional<AppUser>> {
            return profiles[uid].stream();
        }));
        overrides.push_back(routeRepositoryProvider.overrideWithValue(std::shared_ptr<RouteRepository>(repository)));
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode);
        window->window()->resize(480, 760);
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        picked = std::make_unique<testing::StartedTask<std::optional<AuthorRef>>>(
            showCoAuthorPicker(window->window(), std::move(creatorId), std::move(excluded)));
        testing::drainEvents();
    }

    CoAuthorPickerSheet* sheet() const
    {
        const auto top = window->router().rootNavigator().top();
        if (!top || !top->isModal()) return nullptr;
        return qobject_cast<CoAuthorPickerSheet*>(window->view().rootView()->hostOf(*top)->content());
    }
    void lists(const QStringList& followed, const QStringList& following_)
    {
        following.add(followed);
        followers.add(following_);
        testing::drainEvents();
    }
    void profile(const QString& uid, const QString& name)
    {
        profiles[uid].add(std::optional<AppUser>(personNamed(uid, name)));
        testing::drainEvents();
    }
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
            QTest::mouseClick(row->row(), Qt::LeftButton, {}, QPoint(20, 20));
            testing::drainEvents();
            return;
        }
        ADD_FAILURE() << "no row of " << uid.toStdString();
    }
    void type(const QString& text)
    {
        QLineEdit* input = sheet()->searchField()->input();
        input->selectAll();
        if (text.isEmpty()) QTest::keyClick(input, Qt::Key_Backspace);
        else QTest::keyClicks(input, text);
        testing::drainEvents();
    }

    std::shared_ptr<const l10n::AppLocalizations> english;
    StreamController<QStringList> following;
    StreamController<QStringList> followers;
    std::map<QString, StreamController<std::optional<AppUser>>> profiles;
    std::shared_ptr<RefusalRepository> repository = std::make_shared<RefusalRepository>();
    std::unique_ptr<RoutedWindow> window;
    std::unique_ptr<testing::StartedTask<std::optional<AuthorRef>>> picked;
    motion::ScopedDurationScale instant{0};
};

TEST_F(CoAuthorPickerTest, listsFollowedThenFollowersWithAProfileAndNeverTheUserOrTheRoutesAuthors)
{
    open("creator", {"creator", "co1"});
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->showing(), CoAuthorPickerSheet::Showing::loading);

    lists({"ann", "me", "creator", "both"}, {"both", "co1", "bea", "ghost"});
    EXPECT_EQ(sheet()->showing(), CoAuthorPickerSheet::Showing::people);
    EXPECT_EQ(sheet()->offeredIds(), (QStringList{"ann", "both", "bea", "ghost"}));
    // Rows wait for their profiles; "ghost" has none and never takes room.
    EXPECT_EQ(listedIds(), QStringList());
    profile("bea", "bea bystrá");
    profile("ann", "Ann Arbor");
    profile("both", "Boris Both");
    profiles["ghost"].add(std::nullopt);
    testing::drainEvents();
    EXPECT_EQ(listedIds(), (QStringList{"ann", "both", "bea"}));
    EXPECT_EQ(sheet()->rows()[2]->row()->shownName(), "Bea Bystrá");
    EXPECT_EQ(sheet()->messageText(), QString());
}

TEST_F(CoAuthorPickerTest, theSearchHidesRowsWithoutTheNobodyMessage)
{
    open("me", {"me"});
    lists({"ann", "bea"}, {});
    profile("ann", "Ann Arbor");
    profile("bea", "Bea Bystrá");

    type("  BYS ");
    EXPECT_EQ(listedIds(), (QStringList{"bea"}));
    type("zzz");
    EXPECT_EQ(listedIds(), QStringList());
    EXPECT_EQ(sheet()->messageText(), QString());
    type("");
    EXPECT_EQ(listedIds(), (QStringList{"ann", "bea"}));
}

TEST_F(CoAuthorPickerTest, failedFollowListsAndNobodyToAddShowTheirTexts)
{
    struct Case {
        const char* label;
        bool fail;
        QStringList followed;
        CoAuthorPickerSheet::Showing showing;
        QString message;
    };
    const Case cases[] = {
        {"a follow list failed", true, {}, CoAuthorPickerSheet::Showing::failed, "Unknown error."},
        {"only the route's authors", false, {"creator"}, CoAuthorPickerSheet::Showing::nobody,
         "Nobody to add yet. Follow someone or connect by QR code first."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        open("creator", {"creator"});
        following.add(c.followed);
        if (c.fail) followers.addError(std::make_exception_ptr(std::runtime_error("offline")));
        else followers.add({});
        testing::drainEvents();
        EXPECT_EQ(sheet()->showing(), c.showing);
        EXPECT_EQ(sheet()->messageText(), c.message);
        EXPECT_TRUE(sheet()->searchField()->isEnabled());
        picked.reset();
        window.reset();
        following = {};
        followers = {};
    }
}

TEST_F(CoAuthorPickerTest, aRefusingPersonStaysOutAndASecondTapWhileAskingDoesNothing)
{
    open("creator", {"creator"});
    lists({"ann", "bea"}, {});
    profile("ann", "Ann Arbor");
    profile("bea", "bea");

    tap("ann");
    tap("bea");  // the first question is still open
    ASSERT_EQ(repository->questions.size(), 1u);
    EXPECT_EQ(repository->questions[0].blocker, "ann");
    EXPECT_EQ(repository->questions[0].blocked, "creator");
    EXPECT_TRUE(sheet()->busy());

    repository->questions[0].answer.complete(true);
    testing::drainEvents();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_FALSE(sheet()->busy());
    EXPECT_EQ(sheet()->errorText(), "This person does not want to be your co-author.");
    EXPECT_FALSE(picked->isDone());

    // Another person can be chosen; the error goes at once, and the stored name comes back.
    tap("bea");
    ASSERT_EQ(repository->questions.size(), 2u);
    EXPECT_EQ(sheet()->errorText(), QString());
    repository->questions[1].answer.complete(false);
    ASSERT_TRUE(picked->finish());
    EXPECT_EQ(picked->value(), (std::optional<AuthorRef>(AuthorRef{"bea", "bea"})));
}

TEST_F(CoAuthorPickerTest, aRefusalQuestionThatFailsAddsNobodyAndShowsWhy)
{
    open("creator", {"creator"});
    lists({"ann"}, {});
    profile("ann", "Ann Arbor");

    tap("ann");
    ASSERT_EQ(repository->questions.size(), 1u);
    repository->questions[0].answer.completeError(std::make_exception_ptr(UserFacingException("No connection.")));
    testing::drainEvents();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_FALSE(picked->isDone());
    EXPECT_FALSE(sheet()->busy());
    EXPECT_EQ(sheet()->errorText(), "No connection.");

    // Asked again on the next tap.
    tap("ann");
    ASSERT_EQ(repository->questions.size(), 2u);
    repository->questions[1].answer.complete(false);
    ASSERT_TRUE(picked->finish());
    EXPECT_EQ(picked->value(), (std::optional<AuthorRef>(AuthorRef{"ann", "Ann Arbor"})));
}

TEST_F(CoAuthorPickerTest, closingTheSheetWhileAskingDropsTheAnswer)
{
    open("creator", {"creator"});
    lists({"ann"}, {});
    profile("ann", "Ann Arbor");
    tap("ann");
    window->router().rootNavigator().pop();
    testing::drainEvents();
    ASSERT_TRUE(picked->finish());
    EXPECT_EQ(picked->value(), std::nullopt);
    repository->questions[0].answer.complete(false);
    testing::drainEvents();
    EXPECT_EQ(picked->value(), std::nullopt);
}

class CoAuthorPickerPictureTest : public CoAuthorPickerTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }
};

TEST_P(CoAuthorPickerPictureTest, theSheetWithPeopleAndARefusal)
{
    open("creator", {"creator"}, GetParam());
    lists({"ann", "bea"}, {"cyril"});
    profile("ann", "Ann Arbor");
    profile("bea", "Bea Bystrá");
    profile("cyril", "cyril czerny");
    tap("bea");
    repository->questions[0].answer.complete(true);
    testing::drainEvents();
    ASSERT_NE(sheet(), nullptr);
    testing::takePicture(*window->window(), QStringLiteral("co-author-picker-") + mode());
    EXPECT_EQ(listedIds(), (QStringList{"ann", "bea", "cyril"}));
}

std::string coAuthorPickerModeName(const ::testing::TestParamInfo<ThemeMode>& mode)
{
    return mode.param == ThemeMode::dark ? "dark" : "light";
}

INSTANTIATE_TEST_SUITE_P(Modes, CoAuthorPickerPictureTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         coAuthorPickerModeName);

}  // namespace
}  // namespace vrex
