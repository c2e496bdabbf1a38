/*
 * Draws one generated dyno route in six combinations of view and insights under both themes, saves
 * a picture of each and checks which layers the photo reports. The fixture's constructor looks for
 * a seed that yields a dyno and gathers the route's holds, band and dyno into one content object.
 * The test then copies that object for each shot and changes the view alone, so the pictures
 * differ by view, insights and theme.
 */
#include "features/generator/presentation/RoutePhoto.h"
#include "tests/app/features/generator/presentation/GeneratorPhotoFixture.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// A route generated on the sample wall, with its dyno, as a page shows it.
class RoutePhotoPicturesTest : public GeneratorPhotoTest {
protected:
    RoutePhotoPicturesTest()
    {
        GeneratorOptions options;
        options.dyno = true;
        // Tries seeds 1 to 39 and stops at the first route that succeeds and has a dyno. If none
        // does, the last attempt stays in route and the assertions at the start of the test fail.
        for (std::int64_t seed = 1; seed < 40; ++seed) {
            route = RouteGenerator::generate(wall, options, seed);
            if (!route.failure && route.dynoInfo) break;
        }
        content.photoUrl = url;
        content.points = holdsOf(route);
        content.band = bandOf(geometry, wall, route.options, route.path, route.areas);
        content.dyno = route.dynoInfo;
    }

    // Keep this order of members: the address feeds the template, which feeds the geometry and the
    // prepared wall, and the constructor's body needs them all.
    QString url = serveSampleWall();
    WallTemplate wallTemplate = sampleTemplate(url);
    WallGeometry geometry{wallTemplate};
    PreparedWall wall = PreparedWall::from(wallTemplate);
    GeneratedRoute route;
    RoutePhotoContent content;
};

TEST_F(RoutePhotoPicturesTest, pictures_of_a_generated_route_in_each_view_with_and_without_insights)
{
    ASSERT_FALSE(route.failure);
    ASSERT_TRUE(route.dynoInfo) << "a dyno route on the sample wall";
    ASSERT_TRUE(content.band);
    struct Shot {
        PhotoView view;
        bool insights;
    };
    const QList<Shot> shots{{PhotoView::route, false}, {PhotoView::dim50, false}, {PhotoView::plain, false},
                            {PhotoView::dim50, true}, {PhotoView::dim75, true}, {PhotoView::route, true}};
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        for (const Shot& shot : shots) {
            GeneratorPhotoHost& on = host(shot.insights, mode, true);
            RoutePhotoContent shown = content;
            shown.view = shot.view;
            RoutePhoto* photo = showPhoto(on, shown, QSize(600, 450));
            ASSERT_EQ(photo->phase(), RoutePhoto::Phase::shown);
            const QString name = QStringLiteral("generator-route-photo-%1%2-%3")
                                     .arg(photoViewName(shot.view), shot.insights ? u"-insights" : u"",
                                          mode == ThemeMode::dark ? u"dark" : u"light");
            takePicture(*photo, name);
            // Band and detailed dyno need both a dim view and insights, so here they are expected
            // for dim50 and dim75 with insights, but not for the route view with insights.
            const bool dimmed = shot.view != PhotoView::route && shot.view != PhotoView::plain;
            EXPECT_EQ(photo->layers().band, shot.insights && dimmed) << name.toStdString();
            EXPECT_EQ(photo->layers().detailedDyno, shot.insights && dimmed) << name.toStdString();
            EXPECT_EQ(photo->layers().dyno, shot.view != PhotoView::plain) << name.toStdString();
        }
    }
}

}  // namespace
}  // namespace vrex::testing
