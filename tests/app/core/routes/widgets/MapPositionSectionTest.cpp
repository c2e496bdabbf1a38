// The position section of the route forms: its title by the kind of wall, the explanation behind
// its info dot in the page's language, and a press that moves the dot at once and reports it.
#include "core/routes/widgets/MapPositionSection.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/InfoDot.h"
#include "tests/app/core/routes/widgets/RouteMapFixture.h"

#include <QTest>

#include <vector>

using namespace vrex;
using vrex::testing::planOf;
using vrex::testing::runUntil;

namespace {

// Adds nothing to RouteMapTest; it gives these tests a suite name of their own while they use its
// page and server_.
class MapPositionSectionTest : public vrex::testing::RouteMapTest {};

}  // namespace

// The kind of wall is read from its id: "o-bratislava" and "sk-1234" count as outdoor areas.
// "Gym-7" shows that a hyphen alone does not make one, and "wall1" covers an id without a hyphen.
TEST_F(MapPositionSectionTest, theTitleSaysAreaMapForAnOutdoorAreaAndWallOtherwiseWithTheSameExplanation)
{
    const QString explanation = QStringLiteral(
        "A rough position sketch is enough for quick orientation.\n\nTap the map and mark where the route starts");
    struct Case {
        const char* wallId;
        const char* title;
    };
    const Case cases[] = {
        {"o-bratislava", "Place on the area map"},
        {"sk-1234", "Place on the area map"},
        {"wall1", "Start position on wall"},
        {"Gym-7", "Start position on wall"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wallId);
        // The page owns the section as its parent; the delete at the end of the loop keeps the
        // sections from piling up on it.
        auto* section = new MapPositionSection({.wallId = QString::fromLatin1(c.wallId), .imageUrl = server_.urlOf("plan.png")},
                                               page.get());
        EXPECT_EQ(section->title()->titleText()->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(section->title()->dot()->text(), explanation);
        EXPECT_EQ(section->title()->dot()->title(), QString::fromUtf8(c.title));
        // The same title also names the picker for assistive technology, so it must change with
        // the kind of wall too.
        EXPECT_EQ(section->picker()->accessibleName(), QString::fromUtf8(c.title));
        EXPECT_EQ(section->picker()->borderRadius(), 16);
        delete section;
    }
}

// The section is built first and the language provided afterwards, so the text can only be right
// if the section listens for the change.
TEST_F(MapPositionSectionTest, aNewLanguageRetitlesTheSectionInPlace)
{
    auto* section = new MapPositionSection({.wallId = QStringLiteral("wall1"), .imageUrl = server_.urlOf("plan.png")},
                                           page.get());
    localizationScope.provide(page.get(), Localization::of(l10n::Locale(u"sk")));
    vrex::testing::drainEvents();
    EXPECT_EQ(section->title()->titleText()->text(), QStringLiteral("Poloha štartu na stene"));
    // The title must still come first and the picker second; a title added again at the end would
    // have the right text in the wrong place.
    EXPECT_EQ(section->layout()->indexOf(section->title()), 0);
    EXPECT_EQ(section->layout()->indexOf(section->picker()), 1);
}

TEST_F(MapPositionSectionTest, aPressMovesTheDotAtOnceAndReportsThePoint)
{
    // Scripted before the section exists, so the answer is ready when the picker asks for the
    // picture. 500 by 250 gives an aspect ratio of 2.
    server_.script("plan.png", {{200, planOf(500, 250)}});
    std::vector<std::pair<double, double>> changes;
    auto* section = new MapPositionSection({.wallId = QStringLiteral("wall1"),
                                            .imageUrl = server_.urlOf("plan.png"),
                                            .mapX = 0.1,
                                            .mapY = 0.1,
                                            .onChanged = [&](double x, double y) { changes.emplace_back(x, y); }},
                                           page.get());
    MapPositionPicker* picker = section->picker();
    // The ratio is known only once the picture has loaded, and heightForWidth() below depends on
    // it.
    ASSERT_TRUE(runUntil([&] { return picker->aspectRatio().has_value(); }));
    // As tall as a form's column lays it out at its width.
    section->setGeometry(0, 0, 401, section->heightForWidth(401));
    page->resize(401, 400);
    page->show();
    vrex::testing::drainEvents();
    // 8 under the title, 16 left under the picture.
    EXPECT_EQ(picker->y(), section->title()->height() + mapPositionSectionMetrics::titleGap);
    EXPECT_EQ(picker->width(), 401);
    // 401 / 2 is 200.5, which is rounded up to 201.
    EXPECT_EQ(picker->height(), 201);
    EXPECT_EQ(section->height(), picker->y() + 201 + mapPositionSectionMetrics::bottomGap);

    // A press without a release is enough to report. Counted from 0, the last pixels of the 401 by
    // 201 picture are 400 and 200, so 300 and 50 lie at exactly 0.75 and 0.25.
    QTest::mousePress(picker, Qt::LeftButton, {}, QPoint(300, 50));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_DOUBLE_EQ(changes[0].first, 0.75);
    EXPECT_DOUBLE_EQ(changes[0].second, 0.25);
    // The picker shows the new point without the host passing it back in.
    EXPECT_EQ(picker->position(), (RouteMapPosition{0.75, 0.25}));
}
