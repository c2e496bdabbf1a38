/*
 * Covers how route tags are recognised, ordered and drawn, and how two list streams are merged
 * into one. A tag is reduced to a compact form, looked up among the known spellings in several
 * languages and shown as a translated label, while an unknown tag is shown as it was written. The
 * fake catalogue answers with the key of a text, so the expected labels are keys. The stream tests
 * feed a primary and a secondary source by hand and compare the complete sequence of merged lists,
 * so an extra or missing emission fails them.
 */
#include "core/utils/MergeStreams.h"
#include "core/utils/RouteTagLabel.h"
#include "core/utils/RouteTagUtils.h"

#include "tests/app/core/FakeCatalogue.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vrex;

TEST(RouteTags, labelsOfEveryKnownForm)
{
    FakeCatalogue catalogue;
    const RouteTagStringsOf<FakeCatalogue> strings(catalogue);
    // Case, outer blanks, inner blanks, hyphens and marks such as "!" make no difference to the
    // lookup. "robota nig" and "Krawędziówka" match no known form and come back unchanged.
    const std::pair<QString, QString> cases[] = {
        {" previs ", "tagOverhang"},   {"PREVIS", "tagOverhang"},    {"Dynamicke", "tagDynamic"},
        {"нависание", "tagOverhang"},  {" Нависання ", "tagOverhang"}, {"Boulder", "Boulder"},
        {"Práca  nôh", "tagFootwork"}, {"práca-nôh", "tagFootwork"}, {"robota nig", "robota nig"},
        {"робота ніг", "tagFootwork"}, {"Krawędziówka", "Krawędziówka"}, {"krawedziowka", "tagCrimp"},
        {"Madlo", "tagJug"},           {"jug", "tagJug"},            {"Galette", "tagSloper"},
        {"MANTLE", "tagMantle"},       {"dyno!", "tagDynamic"},      {"пінч", "tagPinch"},
        {"Trou", "tagPocket"},         {"Crimp", "tagCrimp"},        {"✨", "routeGeneratorTag"},
        {" ✨", "routeGeneratorTag"},   {"", ""},
    };
    for (const auto& [tag, label] : cases) EXPECT_EQ(RouteTagUtils::localizedLabel(strings, tag), label) << tag.toStdString();
    // The letter "ę" is dropped, not turned into "e", whereas "ó" becomes "o". That is why the
    // Polish word with its accents misses the entry that "krawedziowka" hits.
    EXPECT_EQ(RouteTagUtils::compactForm("krawędziówka"), "krawdziowka");
    EXPECT_EQ(RouteTagUtils::compactForm(" Práca  nôh "), "pracanoh");
    EXPECT_EQ(RouteTagUtils::canonical("overhang"), "Previs");
    EXPECT_EQ(RouteTagUtils::canonical("dynamique"), QString::fromUtf8("Dynamické"));
    EXPECT_EQ(RouteTagUtils::canonicalTags().size(), 9);
}

TEST(RouteTags, generatorTagGoesLast)
{
    // The other tags keep their order, and so do the generator tags among themselves. Blanks are
    // ignored for the comparison only; the strings come back untrimmed.
    EXPECT_EQ(RouteTagUtils::ordered({"✨", "Crimp", " ✨ ", "Previs"}), (QStringList{"Crimp", "Previs", "✨", " ✨ "}));
    EXPECT_TRUE(RouteTagUtils::isGeneratorTag("✨ "));
    EXPECT_FALSE(RouteTagUtils::isGeneratorTag("✨✨"));
}

TEST(RouteTagLabel, generatorTagIsASparkleSizedFromTheStyle)
{
    FakeCatalogue catalogue;
    const RouteTagStringsOf<FakeCatalogue> strings(catalogue);
    EXPECT_EQ(RouteTagLabel::iconSizeFor({}), 15);
    EXPECT_EQ(RouteTagLabel::iconSizeFor({18.0, Qt::red}), 21);

    RouteTagLabel sparkle("✨", {std::nullopt, Qt::red}, strings);
    EXPECT_TRUE(sparkle.showsIcon());
    EXPECT_EQ(sparkle.size(), QSize(15, 15));
    EXPECT_EQ(sparkle.accessibleName(), "routeGeneratorTag");
    const QImage icon = sparkle.pixmap().toImage();
    // Samples a point expected inside the sparkle, pixel (6, 8) for a 15 by 15 image. Using shares
    // of the size keeps the point in place when the pixmap has more pixels than the label, as on a
    // high-density screen.
    EXPECT_EQ(icon.pixelColor(icon.width() * 42 / 100, icon.height() * 58 / 100).rgb(), QColor(Qt::red).rgb());

    RouteTagLabel text("previs", {14.0, Qt::blue}, strings);
    EXPECT_FALSE(text.showsIcon());
    EXPECT_EQ(text.text(), "tagOverhang");
    EXPECT_EQ(text.font().pixelSize(), 14);
    EXPECT_EQ(text.palette().color(QPalette::WindowText), QColor(Qt::blue));
}

namespace {

using List = std::vector<QString>;

// Collects what a stream delivers. The callbacks hold a pointer to the recorder, so it must stay
// in place and outlive the subscription; the tests declare it first for that reason.
struct Recorder {
    std::vector<List> lists;
    int errors = 0;
    int done = 0;
    StreamSubscription listen(const Stream<List>& stream)
    {
        return stream.listen([this](const List& l) { lists.push_back(l); }, [this](std::exception_ptr) { ++errors; },
                             [this] { ++done; });
    }
};

std::exception_ptr failure() { return std::make_exception_ptr(std::runtime_error("offline")); }

}  // namespace

TEST(MergeListStreams, waitsForThePrimaryThenMergesEveryChange)
{
    StreamController<List> primary;
    StreamController<List> secondary;
    Recorder r;
    auto sub = r.listen(mergeListStreams(primary.stream(), secondary.stream()));
    EXPECT_TRUE(primary.hasListener());
    EXPECT_TRUE(secondary.hasListener());

    // The secondary's list is held back until the primary has delivered, then appended after the
    // primary's entries.
    secondary.add({"o1"});
    EXPECT_TRUE(r.lists.empty());
    primary.add({"i1", "i2"});
    secondary.add({"o1", "o2"});
    // An empty primary list is a real value, not a sign of waiting: the merge emits the
    // secondary's entries alone.
    primary.add({});
    EXPECT_EQ(r.lists, (std::vector<List>{{"i1", "i2", "o1"}, {"i1", "i2", "o1", "o2"}, {"o1", "o2"}}));

    sub.cancel();
    // Cancelling the merged subscription must release both sources, or they would go on feeding a
    // listener that is gone.
    EXPECT_FALSE(primary.hasListener());
    EXPECT_FALSE(secondary.hasListener());
}

TEST(MergeListStreams, secondaryErrorsNeverHideThePrimary)
{
    StreamController<List> primary;
    StreamController<List> secondary;
    Recorder r;
    auto sub = r.listen(mergeListStreams(primary.stream(), secondary.stream()));
    // Before the primary's first list this error emits nothing, and the primary then comes through
    // alone.
    secondary.addError(failure());
    primary.add({"A"});
    secondary.add({"o"});
    secondary.addError(failure());
    // The third list comes from the second error: the last good secondary list is kept and emitted
    // again, and the error itself is swallowed.
    EXPECT_EQ(r.lists, (std::vector<List>{{"A"}, {"A", "o"}, {"A", "o"}}));
    EXPECT_EQ(r.errors, 0);
}

TEST(MergeListStreams, primaryErrorsPassOnAndEndsDoNot)
{
    StreamController<List> primary;
    StreamController<List> secondary;
    Recorder r;
    auto sub = r.listen(mergeListStreams(primary.stream(), secondary.stream()));
    secondary.add({"o"});
    primary.addError(failure());
    EXPECT_EQ(r.errors, 1);
    EXPECT_TRUE(r.lists.empty());
    // The primary's error ends nothing: the subscription goes on, and the secondary's list from
    // before the error is still used.
    primary.add({"A"});
    EXPECT_EQ(r.lists, (std::vector<List>{{"A", "o"}}));

    primary.close();
    secondary.close();
    // Even with both sources closed the merged stream reports no end and stays active.
    EXPECT_EQ(r.done, 0);
    EXPECT_TRUE(sub.isActive());
}

TEST(MergeListStreams, nothingIsSubscribedUntilListenedAndEachListenStartsAfresh)
{
    int primaryListens = 0;
    // The function runs once per listener and delivers its list at once, during the listen call.
    // The empty function it returns means there is nothing to clean up.
    const auto primary = Stream<List>::fromSource([&](std::shared_ptr<StreamSink<List>> sink) {
        ++primaryListens;
        sink->add({"p"});
        return std::function<void()>{};
    });
    const auto merged = mergeListStreams(primary, Stream<List>::value({"s"}));
    EXPECT_EQ(primaryListens, 0);
    Recorder a;
    Recorder b;
    auto subA = a.listen(merged);
    auto subB = b.listen(merged);
    EXPECT_EQ(primaryListens, 2);
    // One complete list per listener, with no earlier {"p"} on its own, although both sources
    // deliver immediately.
    EXPECT_EQ(a.lists, (std::vector<List>{{"p", "s"}}));
    EXPECT_EQ(b.lists, a.lists);
}
