// Pictures of the public profile in both modes: the overview, the statistics with the difficulty
// chart, the created tab and the unavailable page, checked for the colours and sizes that should be
// there (no stored reference images). VREX_PICTURES_DIR=<folder> keeps them as PNG.
#include "core/grade/GradeScaleProvider.h"
#include "core/holds/painters/FocusedThumb.h"
#include "core/profile/ProfileStats.h"
#include "core/profile/widgets/DifficultyBarChart.h"
#include "core/profile/widgets/GradeFrequencyChart.h"
#include "core/profile/widgets/MetricRow.h"
#include "core/profile/widgets/ProfileTabBar.h"
#include "core/profile/widgets/StatTile.h"
#include "core/routes/widgets/TappableGrade.h"
#include "core/routes/widgets/cards/RouteCard.h"
#include "core/routes/widgets/cards/RouteCardThumbnail.h"
#include "core/routes/widgets/cards/RouteRulesLine.h"
#include "core/social/shield/ContentMenu.h"
#include "core/widgets/GoneScreen.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/images/ImageDiskCache.h"
#include "core/widgets/images/ImageView.h"
#include "core/widgets/images/NetworkImageLoader.h"
#include "features/social/presentation/profile/CreatedTab.h"
#include "features/social/presentation/profile/OverviewTab.h"
#include "features/social/presentation/profile/ProfileTabsView.h"
#include "platform/storage/Storage.h"
#include "platform/storage/UploadTask.h"
#include "tests/app/features/social/profile/ProfileFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/TemporaryFolders.h"

#include <QBuffer>
#include <QHBoxLayout>

namespace vrex::testing {
namespace {

// Each test runs once per theme mode, taken from GetParam, so the expected colours have to come
// from colors() and not from one fixed palette.
class ProfilePicturesTest : public ProfileTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    bool dark() const { return GetParam() == ThemeMode::dark; }
    // Ends the picture names, so the light and dark runs do not overwrite each other's files.
    QString mode() const { return dark() ? QStringLiteral("dark") : QStringLiteral("light"); }
    const AppColors& colors() const { return dark() ? darkColors() : lightColors(); }

    // A photo of a wall in the viewer's folder of the file store, and its download address.
    QString storedWallPhoto()
    {
        QImage photo(480, 360, QImage::Format_RGB32);
        photo.fill(QColor(0xB8, 0xAE, 0x9E));
        QByteArray bytes;
        // The buffer writes into bytes, so the photo is encoded in memory and no file is needed on
        // disk.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, "JPEG", 90);
        const storage::Reference object = backend->storage().ref(QStringLiteral("users/%1/photos/wall.jpg").arg(me));
        storage::SettableMetadata jpeg;
        jpeg.contentType = QStringLiteral("image/jpeg");
        // The upload has to finish before the download address is asked for, since the address
        // belongs to a stored object.
        awaitTask(object.putData(bytes, jpeg).result());
        return awaitTask(object.getDownloadURL());
    }

    // The order of these three matters: the settings take their path from the folder, and the
    // scoped object installs the settings. Destruction runs backwards, so the settings are
    // uninstalled before they and the folder go away.
    vrex::testing::TemporaryDir imageCacheDir;
    ImageCacheSettings imageCache{imageCacheDir.filePath(QStringLiteral("images"))};
    ScopedImageCacheSettings installedImageCache{imageCache};
};

TEST_P(ProfilePicturesTest, theOverviewShowsTheHeaderTabsAndTrainingCard)
{
    // Writes over the plain record from SetUp before the page opens, so the first loaded profile
    // already has its bio, website and training.
    seedUser(other, QStringLiteral("Bara Novak"),
             ValueMap{{"bio", "Crimps, slopers and long days at the crag."}, {"trainingDurationSeconds", 3725},
                      {"completedTrainings", 7}, {"website", "https://bara.example.com/blog"}});
    openProfile(other, GetParam());
    ASSERT_TRUE(runUntil([&] { return screen() && screen()->view() == UserProfileScreen::View::profile; }));
    settle();
    const QImage image = takePicture(*scope, "profile-overview-" + mode());
    // The page colour in the side margin beside the cards.
    EXPECT_TRUE(nearColour(image.pixel(4, image.height() - 40), colors().background, 8));
    // The chosen tab's bar in the brand blue.
    auto* tabs = screen()->profile()->tabBar();
    const QRect bar = placeOf(tabs, scope);
    // Searches the left third, where the first of the three tabs lies. QRect's bottom is its last
    // row, so starting at bottom - 3 with height 4 covers exactly the lowest four rows.
    EXPECT_TRUE(showsColour(image, brand::blue, QRect(bar.left(), bar.bottom() - 3, bar.width() / 3, 4), 10));
    QWidget* training = screen()->profile()->overview()->trainingCard();
    ASSERT_NE(training, nullptr);
    const QRect card = placeOf(training, scope);
    // The page can be taller than the window, so a card that runs past the lower edge passes too;
    // otherwise it has to lie inside the picture, with one row of slack at the bottom.
    EXPECT_TRUE(image.rect().contains(card.adjusted(0, 0, 0, -1)) || card.bottom() > image.height());
}

TEST_P(ProfilePicturesTest, theStatisticsShowTilesMetricsAndTheDifficultyBars)
{
    // No router or backend data is needed here: the widgets get fixed numbers. The window is still
    // built in the fixture's own container, scope, root and theme, so that closeWindow takes it
    // down like any other.
    container = makeContainer();
    scope = new providers::ProviderScope(container, nullptr);
    root = new QWidget;
    theme = new ThemeHost(root, false);
    theme->setMode(GetParam());
    // Provided on the root before the widgets are added below it, so they find the English texts
    // from there.
    localizationScope.provide(root, Localization::of(l10n::Locale(u"en")));
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    const AppColors& c = colors();
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(8);
    tiles->addWidget(new StatTile("12", english->profileSends(), Glyph::checkCircle, c.success));
    tiles->addWidget(new StatTile("31", english->profileAttempts(), Glyph::repeat, c.accent));
    tiles->addWidget(new StatTile("4", english->profileFlashes(), Glyph::flash, c.warning));
    column->addLayout(tiles);
    auto* rows = new QWidget;
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->addWidget(new MetricRow(english->profileFlashRate(), "33%"));
    rowsLayout->addWidget(new MetricRow(english->profileAvgAttempts(), "2.6"));
    column->addWidget(new VrexCard(rows, VrexCard::Options{.padding = QMargins(16, 16, 16, 12)}));
    // Pairs of column and count. Column 3 holds the largest count, 200, and sets the scale for the
    // others; columns 0, 1, 4 and 6 are left out and so stand for empty ones.
    auto* chart = new UserDifficultyBarChart({{2, 1}, {3, 200}, {5, 60}, {7, 5}});
    column->addWidget(chart);
    auto* frequency = new GradeFrequencyChart({{"6A", 3}, {"6B", 5}, {"?", 2}, {"V4", 1}});
    column->addWidget(frequency);
    column->addStretch(1);
    scope->setChild(root);
    scope->resize(560, 720);
    scope->show();
    settle();
    const QImage image = takePicture(*scope, "profile-statistics-" + mode());

    DifficultyBars* bars = chart->bars();
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->height(), 150);
    EXPECT_EQ(bars->columnCount(), 8);
    // The largest count gets the full bar of 110, less than the widget's height of 150.
    EXPECT_DOUBLE_EQ(bars->barRect(3).height(), 110);
    // In proportion, 1 of 200 would be 110 / 200 = 0.55 high and hardly visible, so a column with
    // any count is raised to 3.
    EXPECT_DOUBLE_EQ(bars->barRect(2).height(), 3);
    // An empty column keeps a stub of 2, lower than the smallest counted bar, so the two can be
    // told apart.
    EXPECT_DOUBLE_EQ(bars->barRect(0).height(), 2);
    EXPECT_EQ(bars->label(3), QStringLiteral("6A"));
    // The full bar in the brand blue; an empty one in the border colour, faded.
    const QRect full = bars->barRect(3).toAlignedRect().translated(placeOf(bars, scope).topLeft());
    EXPECT_TRUE(nearColour(image.pixel(full.center()), brand::blue, 4));
    // The tiles: their tinted squares.
    EXPECT_TRUE(showsColour(image, c.success, QRect(), 20));
    EXPECT_TRUE(showsColour(image, c.warning, QRect(), 20));
    // The frequency chart leaves "?" out and merges the V grade into its Font bucket.
    const auto buckets = frequency->buckets();
    ASSERT_EQ(buckets.size(), 2u);
    EXPECT_EQ(buckets[0], (GradeBucketCount{"6A", 3}));
    // The 5 counted as 6B and the 1 counted as V4 make 6. The 2 under "?" show up in neither
    // bucket.
    EXPECT_EQ(buckets[1], (GradeBucketCount{"6B", 6}));

    // The V scale relabels the columns at once; the bars stay.
    gradeScaleScope.provide(root, GradeScale::v);
    settle();
    // Column 3 is the same difficulty in both scales, 6A in Font and V3 in V. A label is a matter
    // of display, so the counts and the bar heights do not move.
    EXPECT_EQ(bars->label(3), QStringLiteral("V3"));
    EXPECT_DOUBLE_EQ(bars->barRect(3).height(), 110);
}

TEST_P(ProfilePicturesTest, theCreatedTabShowsItsCards)
{
    // Drops decoded images that an earlier test in this process may have left, so that this run
    // loads the photo for itself.
    clearDecodedImageMemory();
    // Seeded before the page opens. storedWallPhoto uploads the photo while the map is being
    // built, so its address is ready when the route is written.
    seed(QStringLiteral("walls/w1/routes/r1"),
         ValueMap{{"wallId", "w1"}, {"name", "Blue traverse"}, {"grade", "6B+"}, {"creatorId", other},
                  {"creatorName", "Bara Novak"}, {"createdAt", now()}, {"tags", Value::list({"Crimp"})},
                  {"imageUrls", Value::list({storedWallPhoto()})},
                  {"points", Value::list({Value(ValueMap{{"x", 0.3}, {"y", 0.6}, {"type", "start"}, {"size", "large"}}),
                                          Value(ValueMap{{"x", 0.7}, {"y", 0.2}, {"type", "top"}, {"size", "large"}})})}});
    openProfile(other, GetParam(), QSize(720, 520));
    ASSERT_TRUE(runUntil([&] { return screen() && screen()->view() == UserProfileScreen::View::profile; }));
    // The tab's content is made when the tab is first shown, so the card can be looked for only
    // from here on.
    screen()->profile()->showTab(2);
    RouteCard* card = nullptr;
    // The card is looked up afresh on each try, because a new list can replace the cards. A
    // picture taken before the thumbnail is focused and its photo shown would hold a placeholder,
    // so both are waited for.
    ASSERT_TRUE(runUntil([&] {
        auto* created = screen()->profile()->createdTab();
        card = created ? created->findChild<RouteCard*>() : nullptr;
        if (!card || !card->thumbnail()->thumb()->isFocused()) return false;
        auto* photo = card->thumbnail()->thumb()->findChild<ImageView*>();
        return photo && photo->phase() == ImageView::Phase::shown;
    }));
    settle();
    const QImage image = takePicture(*scope, "profile-created-" + mode());
    const QRect place = placeOf(card, scope);
    EXPECT_TRUE(image.rect().contains(place));
    EXPECT_EQ(card->shownName(), QStringLiteral("Blue traverse"));
    EXPECT_EQ(card->rulesLine()->shownTags(), QStringList{QStringLiteral("Crimp")});
    ASSERT_NE(card->authorsLine(), nullptr);
    // The start hold is painted over the photo, so its colour is looked for inside the thumbnail.
    // fromRgba is used because the plain QColor constructor ignores the alpha of a QRgb.
    EXPECT_TRUE(showsColour(image, QColor::fromRgba(holdTypeArgb(HoldType::start)), placeOf(card->thumbnail(), scope), 40));
    EXPECT_TRUE(showsColour(image, colors().accent, placeOf(card->grade(), scope), 30));
    EXPECT_TRUE(card->reportButton()->isOffered()) << "someone else's route";
}

TEST_P(ProfilePicturesTest, theUnavailablePageOfABlockedUserOffersUnblock)
{
    // The viewer is the blocker here, which is the direction that offers unblock; the second
    // button checked below depends on it.
    seedBlock(me, other);
    openProfile(other, GetParam(), QSize(720, 520));
    ASSERT_TRUE(runUntil([&] { return screen() && screen()->view() == UserProfileScreen::View::gone; }));
    GoneScreen* gone = screen()->goneScreen();
    // The page rises into place on the app's clock.
    for (int i = 0; i < 10 && gone->columnOpacity() < 1; ++i) {
        // The clock is manual, so the page stays where it is until time is advanced. The loop
        // allows ten steps of 100 ms, one second in all, and stops as soon as the column is
        // opaque.
        clock.advance(std::chrono::milliseconds(100));
        settle();
    }
    EXPECT_DOUBLE_EQ(gone->columnOpacity(), 1);
    const QImage image = takePicture(*scope, "profile-gone-" + mode());
    // Both buttons have to fit into the 720 by 520 window without scrolling.
    EXPECT_TRUE(image.rect().contains(placeOf(gone->primaryButton(), scope)));
    EXPECT_TRUE(image.rect().contains(placeOf(gone->secondaryButton(), scope)));
    EXPECT_TRUE(showsColour(image, colors().textPrimary, QRect(), 40));
}

INSTANTIATE_TEST_SUITE_P(Modes, ProfilePicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const ::testing::TestParamInfo<ThemeMode>& param) {
                             // The suffix becomes part of the test's name, which ends in /light or
                             // /dark. GoogleTest wants such suffixes unique and made of letters,
                             // digits and underscores.
                             return std::string(param.param == ThemeMode::dark ? "dark" : "light");
                         });

}  // namespace
}  // namespace vrex::testing
