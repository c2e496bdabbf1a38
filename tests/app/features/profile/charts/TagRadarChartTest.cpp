// The tag chart's card in both modes over a session on the embedded backend: the radar, the chips
// of one or two tags (censored) with their hint, and the empty hint for no tags and a failed list.
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/StyledText.h"
#include "features/profile/presentation/charts/TagCountChip.h"
#include "features/profile/presentation/charts/TagRadarChart.h"
#include "features/profile/presentation/charts/TagRadarPainter.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/app/features/profile/charts/TagReadsEngine.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Pictures.h"

#include <QVBoxLayout>

namespace vrex::testing {
namespace {

// Shows the tag chart in a small themed window and checks what it draws from seeded records, once
// in light and once in dark mode. Each test seeds routes with their sent records, calls show(),
// then runs events until the chart holds a radar, chips or a hint. The chart is given only a uid
// and reads through the default Firestore, so SetUp installs the backend there and one test swaps
// in a TagReadsEngine. A test that shows a second chart deletes the scope first, since show()
// overwrites the pointer.
class TagRadarChartTest : public ServicesTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        backend->installAsDefault();
        me = signInAs(QStringLiteral("radar"));
    }
    void TearDown() override
    {
        // The widgets go first, so the chart is gone before held reads are let through. Deleting a
        // null scope does nothing, which covers tests that never got as far as show().
        delete scope;
        drainEvents();
        if (engine) engine->release();
        drainEvents();
    }

    // Writes the route before its record, so a chart that is already listening finds the route
    // when the record arrives.
    void seedSentRoute(const QString& routeId, const QStringList& tags)
    {
        firestore::ValueList stored;
        for (const QString& tag : tags) stored.push_back(Value(tag));
        seed(QStringLiteral("walls/w1/routes/%1").arg(routeId),
             ValueMap{{"name", routeId}, {"grade", "6A"}, {"wallId", "w1"}, {"tags", Value(stored)}});
        seed(QStringLiteral("userRouteStats/%1_%2").arg(me, routeId),
             ValueMap{{"uid", me}, {"routeId", routeId}, {"wallId", "w1"}, {"sent", true}, {"attempts", 1}});
    }

    // Builds a new window and container each time, so nothing carries over from an earlier chart.
    // Without a profanity value none is provided, and the chart runs on its default.
    TagRadarChart* show(const QString& uid, std::optional<bool> profanity = std::nullopt)
    {
        scope = new providers::ProviderScope(providers::ProviderContainer::create({}), nullptr);
        auto* root = new QWidget;
        (new ThemeHost(root, false))->setMode(GetParam());
        localizationScope.provide(root, Localization::of(l10n::Locale(u"en")));
        if (profanity) profanityScope.provide(root, *profanity);
        auto* column = new QVBoxLayout(root);
        column->setContentsMargins(16, 16, 16, 16);
        // Created only after theme, language and filter are provided on root, so they are in place
        // when the chart joins the tree.
        auto* chart = new TagRadarChart(uid);
        column->addWidget(chart);
        column->addStretch(1);
        scope->setChild(root);
        scope->resize(420, 340);
        scope->show();
        drainEvents();
        return chart;
    }
    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }
    static QStringList chipTexts(const TagRadarChart* chart)
    {
        QStringList texts;
        for (const TagCountChip* chip : chart->chips()) texts << chip->text();
        return texts;
    }

    QString me;
    // A QPointer turns null when the scope is deleted, so TearDown can delete it again after a
    // test has done so.
    QPointer<providers::ProviderScope> scope;
    // Set only by the test that needs refused queries; otherwise null, hence the check in
    // TearDown.
    std::shared_ptr<TagReadsEngine> engine;
};

TEST_P(TagRadarChartTest, manyTagsShowTheRadarInItsBox)
{
    const QStringList tags{"Crimp", "Sloper", "Pinch", "Pocket", "Mantel", "Dynamické", "Previs", "Madlo"};
    // i % 8 has covered all eight tags by i = 7. The step of 5 mixes in a second one: i = 3 gives
    // Pocket and, from 15 % 8 = 7, Madlo. For even i both picks are the same tag.
    for (int i = 0; i < 12; ++i) seedSentRoute(QStringLiteral("r%1").arg(i), {tags[i % tags.size()], tags[(i * 5) % tags.size()], "✨"});
    TagRadarChart* chart = show(me);
    ASSERT_TRUE(runUntil([&] { drainEvents(); return chart->radar() != nullptr; }));
    const QImage image = takePicture(*scope, "profile-tags-radar-" + mode());

    // Eight and not nine: the ✨ on every route is left out.
    EXPECT_EQ(chart->counts().size(), 8u);
    EXPECT_EQ(chart->counts().front().tag, QStringLiteral("Crimp"));
    EXPECT_EQ(chart->hint(), nullptr);
    EXPECT_TRUE(chart->chips().empty());
    TagRadarView* radar = chart->radar();
    EXPECT_EQ(radar->height(), 220);
    // The data dots in the brand blue; the first axis straight up from the centre.
    const RadarGeometry geometry = radar->geometry();
    EXPECT_NEAR(geometry.points.front().x(), radar->width() / 2.0, 1e-6);
    EXPECT_LT(geometry.points.front().y(), radar->height() / 2.0);
    // The geometry is in the radar's own coordinates, while the picture is of the whole scope, so
    // the radar's position is added.
    const QPoint dot = geometry.points.front().toPoint() + placeOf(radar, scope).topLeft();
    EXPECT_TRUE(nearColour(image.pixel(dot), brand::blue, 12));
    // The labels, as stored, fit inside the card.
    for (const RadarLabel& label : geometry.labels) EXPECT_TRUE(QRectF(radar->rect()).contains(label.centre)) << label.text.toStdString();
}

TEST_P(TagRadarChartTest, oneOrTwoTagsShowCensoredChipsAndTheHint)
{
    seedSentRoute(QStringLiteral("a"), {"Crimp", "✨"});
    seedSentRoute(QStringLiteral("b"), {"Crimp", "Sloper"});
    TagRadarChart* chart = show(me);
    // Crimp is on both routes and Sloper on one; with ✨ skipped that makes two tags, one short of
    // a radar.
    ASSERT_TRUE(runUntil([&] { drainEvents(); return chart->chips().size() == 2; }));
    takePicture(*scope, "profile-tags-chips-" + mode());
    EXPECT_EQ(chipTexts(chart), (QStringList{"Crimp · 2", "Sloper · 1"}));
    ASSERT_NE(chart->hint(), nullptr);
    EXPECT_EQ(chart->hint()->text(), QStringLiteral("The chart appears once you have sent routes with at least 3 different tags."));
    EXPECT_EQ(chart->radar(), nullptr);
    // Eight apart, on one line.
    const auto chips = chart->chips();
    // Measured from the right edge of the first chip to the left edge of the second.
    EXPECT_EQ(chips[1]->x() - (chips[0]->x() + chips[0]->width()), 8);
    EXPECT_EQ(chips[0]->y(), chips[1]->y());
}

TEST_P(TagRadarChartTest, chipsAndRadarLabelsCensorTagsOnlyWhileTheFilterIsOn)
{
    // A single tag keeps the chart in its chip form, so the mask is checked there first and on the
    // radar labels below.
    seedSentRoute(QStringLiteral("a"), {"idiot"});
    for (const auto& [filter, expected] : {std::pair{true, "i**** · 1"}, std::pair{false, "idiot · 1"}}) {
        // Null on the first pass, where the delete does nothing; on the second it removes the
        // chart shown with the filter on.
        delete scope;
        TagRadarChart* chart = show(me, filter);
        ASSERT_TRUE(runUntil([&] { drainEvents(); return chart->chips().size() == 1; }));
        EXPECT_EQ(chipTexts(chart), QStringList{QString::fromUtf8(expected)}) << filter;
    }
    // Brings the total to three tags, the least that draws a radar. The masked tag stays first
    // because its route is met first.
    seedSentRoute(QStringLiteral("b"), {"Crimp", "Sloper"});
    for (const auto& [filter, expected] : {std::pair{true, "i****"}, std::pair{false, "idiot"}}) {
        delete scope;
        TagRadarChart* chart = show(me, filter);
        ASSERT_TRUE(runUntil([&] { drainEvents(); return chart->radar() != nullptr; }));
        // The counts keep the tag as stored; only what is shown is masked.
        EXPECT_EQ(chart->counts().front().tag, QStringLiteral("idiot"));
        EXPECT_EQ(chart->radar()->geometry().labels.front().text, QString::fromUtf8(expected)) << filter;
    }
}

TEST_P(TagRadarChartTest, noTagsAFailedListOrNoUserShowTheEmptyHint)
{
    TagRadarChart* chart = show(me);
    ASSERT_TRUE(runUntil([&] { drainEvents(); return chart->hint() != nullptr; }));
    // More rounds let a late snapshot arrive, so the hint checked below is the settled state and
    // not a passing one.
    for (int i = 0; i < 5; ++i) drainEvents();
    takePicture(*scope, "profile-tags-empty-" + mode());
    EXPECT_EQ(chart->hint()->text(), QStringLiteral("Climb some routes and your climbing focus will show up here."));
    EXPECT_EQ(chart->radar(), nullptr);
    EXPECT_TRUE(chart->chips().empty());
    // The same 220 as the radar, so the card keeps its height whichever of the two it shows.
    EXPECT_EQ(chart->hint()->parentWidget()->height(), 220);

    // The records query refused: the same empty card, and no route read.
    seedSentRoute(QStringLiteral("a"), {"Crimp", "Sloper", "Pinch"});
    engine = std::make_shared<TagReadsEngine>(backend->firestoreEngine().shared_from_this());
    engine->failQueries = true;
    // Replaces the default that the chart picks up, so it must happen before the next show().
    firestore::Firestore::install(firestore::Firestore(engine));
    delete scope;
    chart = show(me);
    // A fixed number of rounds, because nothing marks the end of the wait: the card is expected to
    // stay empty.
    for (int i = 0; i < 10; ++i) drainEvents();
    ASSERT_NE(chart->hint(), nullptr);
    EXPECT_EQ(chart->hint()->objectName(), QStringLiteral("tagRadarEmptyHint"));
    // Route paths are built from the records, so without records there is nothing to read.
    EXPECT_EQ(engine->totalReads(), 0);

    // Without a uid nothing is asked at all.
    engine->failQueries = false;
    delete scope;
    chart = show(QString());
    for (int i = 0; i < 10; ++i) drainEvents();
    EXPECT_EQ(chart->hint()->objectName(), QStringLiteral("tagRadarEmptyHint"));
    EXPECT_EQ(engine->totalReads(), 0);
    // Puts the plain backend back as the default in place of this test's gated engine.
    backend->installAsDefault();
}

// Runs every test once per theme; the generated suffix makes the failing mode readable in the
// test's name.
INSTANTIATE_TEST_SUITE_P(Modes, TagRadarChartTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const auto& shown) { return shown.param == ThemeMode::dark ? "dark" : "light"; });

}  // namespace
}  // namespace vrex::testing
