// The profile's bar charts: where the difficulty bars and the grade frequency rows lie (no screen),
// the grade buckets, and both charts in a card in both modes. VREX_PICTURES_DIR=<folder> keeps
// their pictures as PNG.
#include "core/grade/GradeScaleProvider.h"
#include "core/profile/DifficultyBarsGeometry.h"
#include "core/profile/GradeFrequency.h"
#include "core/profile/widgets/DifficultyBarChart.h"
#include "core/profile/widgets/GradeFrequencyChart.h"
#include "core/widgets/VrexCard.h"
#include "tests/app/core/profile/ProfileCoreFixture.h"
#include "tests/support/Pictures.h"

namespace vrex::testing {
namespace {

TEST(DifficultyBarsGeometryTest, oneColumnPerLevelUpToTheHighestWithScaledAndFlatBars)
{
    // The highest level is 5, so levels 0 to 5 give six columns, each 300 / 6 = 50 wide. Levels
    // without sends keep their place on the axis.
    const std::vector<DifficultyColumn> columns = difficultyBarsGeometry({{2, 1}, {5, 3}}, QSizeF(300, 150), 10);
    ASSERT_EQ(columns.size(), 6u);
    for (const DifficultyColumn& column : columns) {
        EXPECT_DOUBLE_EQ(column.slot.width(), 50);
        EXPECT_DOUBLE_EQ(column.slot.left(), column.level * 50.0);
        // Bottom-aligned 4 above the label's box.
        EXPECT_DOUBLE_EQ(column.bar.bottom(), 136);
        // Of the height of 150 the label takes the last 10, so its box starts at 140 and the bars
        // stand on 136. The tallest bar is 110 high and begins at 26, which leaves room for the
        // 18-high count above it.
        EXPECT_DOUBLE_EQ(column.labelBox.top(), 140);
        EXPECT_DOUBLE_EQ(column.labelBox.height(), 10);
        const bool sent = column.level == 2 || column.level == 5;
        // A level without sends has an empty count box and a flat bar 2 high, so the axis stays
        // visible without showing a zero.
        EXPECT_EQ(column.countBox.isEmpty(), !sent) << column.level;
        if (!sent) {
            EXPECT_DOUBLE_EQ(column.bar.height(), 2) << column.level;
        }
    }
    // Heights are scaled to the largest count: 1 of 3 sends gives a third of 110, about 36.7.
    EXPECT_NEAR(columns[2].bar.height(), 110.0 / 3, 1e-9);
    EXPECT_DOUBLE_EQ(columns[5].bar.height(), 110);
    EXPECT_EQ(columns[5].count, 3);
    // The count's 18-high slot sits on the bar.
    EXPECT_DOUBLE_EQ(columns[5].countBox.bottom(), columns[5].bar.top());
    EXPECT_DOUBLE_EQ(columns[5].countBox.height(), 18);
    // A single send among hundreds keeps a 3 high bar.
    EXPECT_DOUBLE_EQ(difficultyBarsGeometry({{0, 1}, {1, 500}}, QSizeF(100, 150), 10)[0].bar.height(), 3);
    // Without counts there is no highest level, so there are no columns at all, not even one for
    // level 0.
    EXPECT_TRUE(difficultyBarsGeometry({}, QSizeF(100, 150), 10).empty());
}

TEST(GradeFrequencyTest, bucketsMergeSpellingsSkipUnknownAndGoEasiestFirst)
{
    struct Case {
        const char* name;
        std::map<QString, int> counts;
        GradeScale scale;
        std::vector<GradeBucketCount> expected;
    };
    // Spelling is evened out before counting, so 6A and 6a add up to 3. Votes on the other scale
    // are converted: V4 joins 6B for 1 + 5 = 6, and on the V scale 6A joins V3 for 1 + 2 = 3. The
    // unknown mark is left out even with spaces around it.
    const std::vector<Case> cases{
        {"two spellings, one bucket", {{"6A", 2}, {"6a", 1}, {"?", 4}}, GradeScale::font, {{"6A", 3}}},
        {"only unknown", {{"?", 4}, {" ? ", 1}}, GradeScale::font, {}},
        {"nothing", {}, GradeScale::font, {}},
        {"easiest first", {{"7A", 1}, {"5c", 2}, {"6B+", 3}}, GradeScale::font, {{"5C", 2}, {"6B+", 3}, {"7A", 1}}},
        {"a V grade in its Font bucket", {{"V4", 1}, {"6B", 5}}, GradeScale::font, {{"6B", 6}}},
        {"the V scale", {{"6A", 1}, {"V3", 2}, {"7A", 1}}, GradeScale::v, {{"V3", 3}, {"V6", 1}}},
    };
    for (const Case& c : cases) EXPECT_EQ(gradeFrequencyBuckets(c.counts, c.scale), c.expected) << c.name;
}

TEST(GradeFrequencyTest, rowsFillTheirTrackByShareWithASliverAtLeast)
{
    const std::vector<GradeFrequencyRow> rows = gradeFrequencyRows({{"6A", 1}, {"6B", 100}, {"6C", 50}}, 300);
    ASSERT_EQ(rows.size(), 3u);
    // Label 44, gap 8 and count 24 leave 224 of the 300 for the track, which begins straight after
    // the label.
    const double track = 300 - 44 - 8 - 24;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_DOUBLE_EQ(rows[i].labelBox.width(), 44);
        EXPECT_DOUBLE_EQ(rows[i].track.left(), 44);
        EXPECT_DOUBLE_EQ(rows[i].track.width(), track);
        EXPECT_DOUBLE_EQ(rows[i].track.height(), 22);
        EXPECT_DOUBLE_EQ(rows[i].countBox.right(), 300);
        EXPECT_DOUBLE_EQ(rows[i].countBox.width(), 24);
        EXPECT_DOUBLE_EQ(rows[i].track.top(), i * 30.0);
    }
    // Shares are measured against the largest count, not the sum. One of 100 would fill 1 %, so it
    // is raised to the minimum of 2 %, which is 4.48 of 224.
    EXPECT_NEAR(rows[0].fill.width(), track * 0.02, 1e-9);
    EXPECT_NEAR(rows[1].fill.width(), track, 1e-9);
    EXPECT_NEAR(rows[2].fill.width(), track / 2, 1e-9);
    // Three rows of 22 with two gaps of 8 make 82. No rows give 0; the gap must not be subtracted
    // there.
    EXPECT_DOUBLE_EQ(gradeFrequencyRowsHeight(3), 82);
    EXPECT_DOUBLE_EQ(gradeFrequencyRowsHeight(0), 0);
}

class ChartPicturesTest : public ProfileCoreTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    // GoogleTest runs the constructor before SetUp and the test body, so the mode is fixed before
    // the test builds its charts.
    ChartPicturesTest() { setMode(GetParam()); }
    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }
    const AppColors& colours() const { return GetParam() == ThemeMode::dark ? darkColors() : lightColors(); }
    // Adding the card to the layout gives it a parent widget, which owns it from then on, so tests
    // do not delete the card.
    QWidget* inCard(QWidget* chart)
    {
        auto* card = new VrexCard(chart, VrexCard::Options{.padding = QMargins(16, 16, 16, 16)});
        layout().addWidget(card);
        return card;
    }
};

TEST_P(ChartPicturesTest, theDifficultyBarsWithTheirCountsAndLabels)
{
    layout().setContentsMargins(16, 16, 16, 16);
    auto* chart = new UserDifficultyBarChart({{2, 1}, {5, 3}, {6, 7}, {8, 2}});
    layout().addWidget(chart);
    // The layout has to settle before the picture is taken and the geometry read, or the two would
    // not match.
    settle();
    const QImage image = takePicture(view(), "profile-difficulty-bars-" + mode());
    DifficultyBars* bars = chart->bars();
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->height(), 150);
    const std::vector<DifficultyColumn> columns = bars->columns();
    ASSERT_EQ(columns.size(), 9u);
    // Bar positions are relative to the chart, but the picture shows the whole view, so pixel
    // lookups need this offset.
    const QPoint origin = bars->mapTo(&view(), QPoint(0, 0));
    EXPECT_TRUE(nearColour(image.pixel(columns[6].bar.center().toPoint() + origin), brand::blue, 4));
    // Level 0 has no sends. The wide tolerance of 40 makes sure that its flat bar is clearly not
    // blue, rather than just a slightly different blue.
    EXPECT_FALSE(nearColour(image.pixel(columns[0].bar.center().toPoint() + origin), brand::blue, 40));
    // The labels fit under their bars inside the chart.
    for (const DifficultyColumn& column : columns) EXPECT_LE(column.labelBox.bottom(), bars->height() + 0.5);
    EXPECT_EQ(bars->label(3), QStringLiteral("6A"));
}

TEST_P(ChartPicturesTest, theGradeFrequencyRowsAndTheNoVotesLine)
{
    layout().setContentsMargins(16, 16, 16, 16);
    layout().setSpacing(12);
    // The votes fall into four rows: 5C with 1, 6A with 2 + 1 = 3, 6B with the five V4 votes, and
    // 7A with 9. The unknown ones make no row.
    auto* chart = new GradeFrequencyChart({{"6A", 2}, {"6a", 1}, {"?", 4}, {"7A", 9}, {"5c", 1}, {"V4", 5}});
    inCard(chart);
    auto* none = new GradeFrequencyChart({{"?", 4}});
    inCard(none);
    settle();
    const QImage image = takePicture(view(), "profile-grade-frequency-" + mode());
    const std::vector<GradeFrequencyRow> rows = chart->rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].bucket, (GradeBucketCount{"5C", 1}));
    EXPECT_EQ(rows[3].bucket, (GradeBucketCount{"7A", 9}));
    EXPECT_EQ(chart->height(), 22 * 4 + 8 * 3);
    const QPoint origin = chart->mapTo(&view(), QPoint(0, 0));
    // The largest fills its track in the blue at 45 %, the track's end of a smaller row stays plain.
    const QColor fill = over(withOpacity(brand::blue, 0.45), colours().border);
    // Both samples lie 8 pixels inside the track's right end. The 7A row is full there, while 5C
    // fills only a ninth of its track and shows the plain border colour.
    EXPECT_TRUE(nearColour(image.pixel(QPoint(int(rows[3].track.right()) - 8, int(rows[3].track.center().y())) + origin), fill, 6));
    EXPECT_TRUE(nearColour(image.pixel(QPoint(int(rows[0].track.right()) - 8, int(rows[0].track.center().y())) + origin),
                           colours().border, 6));
    EXPECT_TRUE(none->showsNoVotes());
    EXPECT_FALSE(chart->showsNoVotes());
    EXPECT_GT(none->height(), 0);

    // The V scale regroups at once.
    gradeScaleScope.provide(&page(), GradeScale::v);
    settle();
    // The same chart object is read again after the scale has changed. Its easiest vote, 5c, now
    // counts as V2 and so comes first.
    EXPECT_EQ(chart->buckets().front().bucket, QStringLiteral("V2"));
}

// Runs the picture tests once per theme. The suffix has to be unique and plain letters, as
// GoogleTest makes it part of the test name.
INSTANTIATE_TEST_SUITE_P(Modes, ChartPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const auto& shown) { return shown.param == ThemeMode::dark ? "dark" : "light"; });

}  // namespace
}  // namespace vrex::testing
