// A new climber on a route's page in the real window, with the real application library and its
// embedded backend, through the controls alone: three attempts counted, the send confirmed with a
// difficulty opinion, a comment posted and the share picture saved; a grade given to an ungraded
// route. Each arrives in the database (or the downloads folder) as the climber's own.
#include "platform/firestore/QueryDefinition.h"
#include "platform/router/Router.h"
#include "tests/host/RealAppFixture.h"
#include "tests/support/TemporaryFolders.h"

#include <QDir>
#include <QImage>
#include <QPlainTextEdit>

#include <any>

namespace vrex::host {
namespace {

using firestore::Value;
using firestore::ValueMap;

const QString kDetailWallId = QStringLiteral("wDetail01");
const QString kDetailRouteId = QStringLiteral("rDetail01");

// Sets a variable of the process's environment (read by the app library too) for a scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        if (had_) qputenv(name_, old_);
        else qunsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

class RouteDetailJourneyTest : public testing::RealAppFixture {
protected:
    void TearDown() override
    {
        pushed_.reset();
        RealAppFixture::TearDown();
    }
    void open(const QString& path)
    {
        QWidget* home = shown(QStringLiteral("HomeScreen"));
        router::Router* router = home ? router::Router::maybeOf(home) : nullptr;
        ASSERT_NE(router, nullptr);
        pushed_.emplace(router->push(path));
    }
    void seedWallAndRoute(const QString& routeId, const QString& grade)
    {
        const Value created(QDateTime::currentDateTimeUtc());
        seed(QStringLiteral("walls/") + kDetailWallId, {{"name", "Boulder Bar"},
                                                        {"creatorId", "owner"},
                                                        {"createdAt", created},
                                                        {"routeCount", std::int64_t{1}},
                                                        {"hidden", false}});
        seed(QStringLiteral("walls/") + kDetailWallId + QStringLiteral("/routes/") + routeId,
             {{"name", "Crimp line"},
              {"grade", Value(grade)},
              {"wallId", Value(kDetailWallId)},
              {"creatorId", "owner"},
              {"creatorName", "Owen Setter"},
              {"createdAt", created},
              {"hidden", false}});
    }
    std::optional<ValueMap> ascent() const
    {
        return stored(QStringLiteral("userRouteStats/") + uid + QLatin1Char('_') + kDetailRouteId);
    }
    std::size_t commentsOfRoute() const
    {
        firestore::QueryDefinition query;
        query.collectionPath =
            QStringLiteral("walls/") + kDetailWallId + QStringLiteral("/routes/") + kDetailRouteId + QStringLiteral("/comments");
        const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
        return server().documentsOf(query).size();
    }
    static std::int64_t number(const std::optional<ValueMap>& data, const QString& field)
    {
        if (!data) return -1;
        const auto* value = data->value(field).getIf<std::int64_t>();
        return value ? *value : -1;
    }
    static bool flag(const std::optional<ValueMap>& data, const QString& field)
    {
        if (!data) return false;
        const auto* value = data->value(field).getIf<bool>();
        return value && *value;
    }
    static QString text(const std::optional<ValueMap>& data, const QString& field)
    {
        if (!data) return {};
        const auto* value = data->value(field).getIf<QString>();
        return value ? *value : QString();
    }

private:
    std::optional<QCoro::Task<std::any>> pushed_;
};

TEST_F(RouteDetailJourneyTest, aNewClimberCountsAttemptsSendsWithAnOpinionAndComments)
{
    startWindow();
    signInAsNewPerson();
    seedWallAndRoute(kDetailRouteId, QStringLiteral("6A"));

    open(QStringLiteral("/walls/") + kDetailWallId + QStringLiteral("/route/") + kDetailRouteId);
    ASSERT_TRUE(waitFor(QStringLiteral("routeAttemptsPanel")));

    // Three attempts, each tap at once on the card and summed into the climber's record.
    for (int tap = 0; tap < 3; ++tap) click(QStringLiteral("routeAttemptsPlus"));
    ASSERT_TRUE(waitUntil([&] { return number(ascent(), QStringLiteral("attempts")) == 3; }));
    EXPECT_EQ(text(ascent(), QStringLiteral("uid")), uid);
    EXPECT_FALSE(flag(ascent(), QStringLiteral("sent")));

    // The send, with the opinion that it felt harder.
    click(QStringLiteral("routeSendButton"));
    ASSERT_TRUE(waitFor(QStringLiteral("SendRouteSheet")));
    click(QStringLiteral("opinion-harder"));
    click(QStringLiteral("sendConfirm"));
    ASSERT_TRUE(waitUntil([&] { return flag(ascent(), QStringLiteral("sent")); }));
    EXPECT_EQ(text(ascent(), QStringLiteral("difficultyOpinion")), QStringLiteral("harder"));
    EXPECT_EQ(number(ascent(), QStringLiteral("attempts")), 3);
    ASSERT_TRUE(waitFor(QStringLiteral("routeCancelClimb")));

    // A comment through the composer.
    ASSERT_TRUE(waitFor(QStringLiteral("commentField")));
    auto* field = qobject_cast<QPlainTextEdit*>(shown(QStringLiteral("commentField")));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Heel hook on the volume"));
    click(QStringLiteral("commentSend"));
    ASSERT_TRUE(waitUntil([&] { return commentsOfRoute() == 1; }));

    // The share picture of the send, saved as a PNG into the downloads folder of the person's home.
    vrex::testing::TemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QDir folder(QDir(home.path()).filePath(QStringLiteral("Downloads")));
    const ScopedEnvironment inHome("HOME", home.path().toUtf8());
    click(QStringLiteral("routePostCardSurface"));
    ASSERT_TRUE(waitFor(QStringLiteral("RoutePostSheet")));
    ASSERT_TRUE(waitFor(QStringLiteral("routePostPicture")));
    click(QStringLiteral("routePostDownload"));
    ASSERT_TRUE(waitUntil([&] { return !folder.entryList({QStringLiteral("*.png")}, QDir::Files).isEmpty(); }));
    const QStringList pictures = folder.entryList({QStringLiteral("*.png")}, QDir::Files);
    QImage picture(folder.filePath(pictures.first()));
    EXPECT_FALSE(picture.isNull());
    ASSERT_TRUE(waitFor(QStringLiteral("routePostMessageText")));
}

TEST_F(RouteDetailJourneyTest, aNewClimberGradesAnUngradedRoute)
{
    startWindow();
    signInAsNewPerson();
    const QString routeId = QStringLiteral("rDetail02");
    seedWallAndRoute(routeId, QStringLiteral("?"));

    open(QStringLiteral("/walls/") + kDetailWallId + QStringLiteral("/route/") + routeId);
    ASSERT_TRUE(waitFor(QStringLiteral("routeGradePill")));
    click(QStringLiteral("routeGradePill"));
    // The note that a grade given is seen by all, then the wheel, confirmed on its first grade.
    click(QStringLiteral("confirm"));
    click(QStringLiteral("gradeWheelConfirm"));
    const QString path = QStringLiteral("walls/") + kDetailWallId + QStringLiteral("/routes/") + routeId;
    ASSERT_TRUE(waitUntil([&] { return text(stored(path), QStringLiteral("grade")) == QStringLiteral("6A"); }));
}

}  // namespace
}  // namespace vrex::host
