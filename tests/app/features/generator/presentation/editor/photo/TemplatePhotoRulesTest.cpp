// The photo step's and the geometry panels' rules without widgets: section, total and reach edits
// with their limits, the number prompt's comma, the route photo list, the crop's lens rule, the
// whole-photo test and the lens line.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "features/generator/domain/WallGeometry.h"
#include "features/generator/presentation/editor/TemplateEditorState.h"
#include "features/generator/presentation/editor/panels/AskTemplateNumber.h"
#include "features/generator/presentation/editor/photo/TemplatePhotoPanel.h"
#include "features/generator/presentation/editor/photo/TemplateRoutePhotoPicker.h"
#include "platform/clock/Clock.h"

#include <gtest/gtest.h>

#include <functional>

namespace vrex {
namespace {

// These cases run the editor state and its helper functions directly, without a page or a backend.
// For the geometry edits a template is put into a TemplateEditorState with changed(), one edit is
// applied, and the result is read back from wallTemplate(). A profile of n sections has n + 1
// bounds, which run from the floor, the larger value, up to the ceiling, and the sections follow
// the same order. WallGeometry turns the profile, photo size and lens into metres, and it supplies
// the expected radius where a fixed number would only repeat its arithmetic.
struct Profile {
    QList<double> bounds;
    QList<WallSection> sections;
};

// The new template's profile: 1.5 m vertical at the floor, 3.0 m at 30° to the ceiling.
Profile defaultProfile() { return {{0.93, 0.62, 0.07}, {{1.5, 0}, {3.0, 30}}}; }

// Builds a template with a photo size but no lens data, so the geometry falls back to its assumed
// 18 mm unless a test sets a focal length.
WallTemplate templateOf(const Profile& profile)
{
    WallTemplateData data;
    data.id = QStringLiteral("t1");
    data.wallId = QStringLiteral("w1");
    data.name = QStringLiteral("Cave");
    data.photoUrl = QStringLiteral("https://files.example/cave.jpg");
    data.photoW = 1536;
    data.photoH = 2048;
    data.bounds = profile.bounds;
    data.sections = profile.sections;
    return WallTemplate(data);
}

class TemplateGeometryEditsTest : public ::testing::Test {
protected:
    // Declared before the scope that refers to it, so it is destroyed after that scope. The time
    // moves only when a test advances it, so a pending autosave stays pending while the cases look
    // at it.
    clock::ManualClock clock;
    clock::ScopedClock scoped{clock};
};

// A new total scales all lengths by one factor and then limits each of them. For 40 the total is
// first cut to 30, so the factor is 30 / 4.5: 1.5 becomes 10, and 3.0 would become 20 but stops at
// 15. The rest is not handed to the other section, so the wall ends at 25 m. For 0.5 the total is
// raised to 1, which gives 1/3 and 2/3.
TEST_F(TemplateGeometryEditsTest, SectionTotalAndReachEditsKeepTheirLimits)
{
    // The cases start from the profile a new template gets.
    const WallTemplate fresh = TemplateEditorState({.wallId = QStringLiteral("w1")}).newTemplate();
    // Ties the table to the real starting profile: if the editor's default changes, this fails
    // before the cases do.
    ASSERT_EQ(fresh.bounds(), defaultProfile().bounds);
    ASSERT_EQ(fresh.sections(), defaultProfile().sections);

    using Edit = std::function<void(TemplateEditorState&)>;
    // Adding a section halves the one with the larger span on the photo, both in bounds and in
    // length, and both halves keep its angle. In the default profile the spans are 0.31 and 0.55,
    // so the upper one is cut at (0.62 + 0.07) / 2 = 0.345 and its 3.0 m become 1.5 and 1.5. With
    // equal spans the lower section is chosen.
    struct Case {
        const char* name;
        Profile start;
        Edit edit;
        // None: the edit changes nothing.
        std::optional<Profile> expected;
    };
    // Three different lengths and angles, to show which neighbour takes over. Removing the middle
    // section drops the bound at 0.3, adds its 2 m to the upper one's 3 m and keeps the upper
    // angle of 20. Only the topmost section merges downwards, as it has none above it.
    const Profile three{{0.9, 0.6, 0.3, 0.1}, {{1, 0}, {2, 10}, {3, 20}}};
    Profile eight{{}, {}};
    // Nine bounds, from 0.9 down to 0.1, for the eight sections below.
    for (int i = 0; i <= 8; ++i) eight.bounds.append(0.9 - i * 0.1);
    for (int i = 0; i < 8; ++i) eight.sections.append({1, 5});
    // Lengths are kept within 0.2..15 m and angles within -30..75 degrees; a value outside moves
    // to the nearest limit and is not rejected. An empty argument leaves that property alone, so
    // setting a length does not touch the angle. An index past the last section, a ninth section
    // and the removal of the only one change nothing.
    const Case cases[] = {
        {"a length", defaultProfile(), [](auto& s) { s.setSection(0, 2.0, std::nullopt); }, Profile{{0.93, 0.62, 0.07}, {{2.0, 0}, {3.0, 30}}}},
        {"an angle above 75", defaultProfile(), [](auto& s) { s.setSection(1, std::nullopt, 90.0); }, Profile{{0.93, 0.62, 0.07}, {{1.5, 0}, {3.0, 75}}}},
        {"length and angle below", defaultProfile(), [](auto& s) { s.setSection(1, 40.0, -50.0); }, Profile{{0.93, 0.62, 0.07}, {{1.5, 0}, {15, -30}}}},
        {"minus on 0.2 m", Profile{{0.93, 0.62, 0.07}, {{0.2, 0}, {3.0, 30}}}, [](auto& s) { s.setSection(0, 0.2 - 0.1, std::nullopt); },
         Profile{{0.93, 0.62, 0.07}, {{0.2, 0}, {3.0, 30}}}},
        {"entered -3", defaultProfile(), [](auto& s) { s.setSection(0, -3.0, std::nullopt); }, Profile{{0.93, 0.62, 0.07}, {{0.2, 0}, {3.0, 30}}}},
        {"no such section", defaultProfile(), [](auto& s) { s.setSection(2, 1.0, 1.0); }, std::nullopt},
        {"add splits the larger span", defaultProfile(), [](auto& s) { s.addSection(); },
         Profile{{0.93, 0.62, 0.345, 0.07}, {{1.5, 0}, {1.5, 30}, {1.5, 30}}}},
        {"add on equal spans splits the lower", Profile{{0.93, 0.5, 0.07}, {{1.5, 0}, {3.0, 30}}}, [](auto& s) { s.addSection(); },
         Profile{{0.93, 0.715, 0.5, 0.07}, {{0.75, 0}, {0.75, 0}, {3.0, 30}}}},
        {"no ninth section", eight, [](auto& s) { s.addSection(); }, std::nullopt},
        {"merge the top into the one below", defaultProfile(), [](auto& s) { s.removeSection(1); }, Profile{{0.93, 0.07}, {{4.5, 0}}}},
        {"merge the floor into the one above", defaultProfile(), [](auto& s) { s.removeSection(0); }, Profile{{0.93, 0.07}, {{4.5, 30}}}},
        {"merge a middle one upwards", three, [](auto& s) { s.removeSection(1); }, Profile{{0.9, 0.6, 0.1}, {{1, 0}, {5, 20}}}},
        {"no merge of the only section", Profile{{0.93, 0.07}, {{4, 30}}}, [](auto& s) { s.removeSection(0); }, std::nullopt},
        {"a total of 40 is 30, each at most 15", defaultProfile(), [](auto& s) { s.setTotal(40); },
         Profile{{0.93, 0.62, 0.07}, {{10, 0}, {15, 30}}}},
        {"a total spread proportionally", defaultProfile(), [](auto& s) { s.setTotal(9); }, Profile{{0.93, 0.62, 0.07}, {{3, 0}, {6, 30}}}},
        {"a total below 1 m is 1 m", defaultProfile(), [](auto& s) { s.setTotal(0.5); },
         Profile{{0.93, 0.62, 0.07}, {{1.0 / 3, 0}, {2.0 / 3, 30}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new state for each case, so neither the template nor the save state carries over from
        // the case before.
        TemplateEditorState state({.wallId = QStringLiteral("w1"), .templateId = QStringLiteral("t1")});
        state.changed(templateOf(c.start));
        const QByteArray before = state.wallTemplate()->signature();
        c.edit(state);
        const WallTemplate& after = *state.wallTemplate();
        // An edit without an expected profile must leave the signature as it was. Minus at 0.2 m
        // is not such a case: its lengths stay the same, yet it is listed with a profile and its
        // save state is checked as well.
        if (!c.expected) {
            EXPECT_EQ(after.signature(), before);
            continue;
        }
        // The sizes are asserted first, because the loop below indexes the expected list by the
        // actual one.
        ASSERT_EQ(after.bounds().size(), c.expected->bounds.size());
        for (int i = 0; i < after.bounds().size(); ++i) EXPECT_NEAR(after.bounds()[i], c.expected->bounds[i], 1e-9) << "bound " << i;
        ASSERT_EQ(after.sections().size(), c.expected->sections.size());
        for (int i = 0; i < after.sections().size(); ++i) {
            EXPECT_NEAR(after.sections()[i].lengthM, c.expected->sections[i].lengthM, 1e-9) << "section " << i;
            EXPECT_NEAR(after.sections()[i].angleDeg, c.expected->sections[i].angleDeg, 1e-9) << "section " << i;
        }
        // Every edit goes through the autosave.
        EXPECT_EQ(state.saveState(), TemplateSaveState::pending);
    }
}

TEST_F(TemplateGeometryEditsTest, TheReachRadiusIsClampedAndItsDefaultSpansArmLength)
{
    TemplateEditorState state({.wallId = QStringLiteral("w1"), .templateId = QStringLiteral("t1")});
    state.changed(templateOf(defaultProfile()));
    // The radius is kept within 0.05..0.75: 0.9 becomes 0.75, 0.01 becomes 0.05, and 0.42 passes
    // unchanged. The centre must not move with it.
    for (const auto& [given, kept] : {std::pair{0.9, 0.75}, std::pair{0.01, 0.05}, std::pair{0.42, 0.42}}) {
        state.setReach(given);
        EXPECT_DOUBLE_EQ(state.wallTemplate()->reach().r, kept) << given;
        EXPECT_DOUBLE_EQ(state.wallTemplate()->reach().x, ReachCircle{}.x);
    }
    const ReachCircle reach = state.wallTemplate()->reach();
    const double armSpan = WallGeometry(*state.wallTemplate()).radiusForMeters(reach.x, reach.y);
    EXPECT_DOUBLE_EQ(state.defaultReachRadius(), armSpan);
    state.setReach(state.defaultReachRadius());
    // Checks the way back: the default radius, turned into metres again, gives the arm length of
    // 1.75 m to within 2 cm.
    EXPECT_NEAR(WallGeometry(*state.wallTemplate()).reachMeters(), 1.75, 0.02);

    // A wall so small on the photo that 1.75 m needs more than the largest circle.
    WallTemplateData tiny = templateOf({{0.97, 0.03}, {{0.5, 0}}}).data();
    tiny.reach.y = 0.5;
    state.changed(WallTemplate(tiny));
    // The premise of the last check: even the largest circle covers less than 1.75 m here, so the
    // default has to end at the limit.
    ASSERT_LT(WallGeometry(*state.wallTemplate()).reachMeters(ReachCircle{0.5, 0.5, 0.75}), 1.75);
    state.setReach(state.defaultReachRadius());
    EXPECT_NEAR(state.wallTemplate()->reach().r, 0.75, 1e-6);
}

TEST(TemplateNumberPrompt, ShowsAndReadsTheDecimalComma)
{
    EXPECT_EQ(templateNumberText(3.5), QStringLiteral("3,5"));
    EXPECT_EQ(templateNumberText(4), QStringLiteral("4,0"));
    EXPECT_EQ(templateNumberText(2.74), QStringLiteral("2,7"));
    // Spaces at the ends are dropped, and a comma and a point are both read as the decimal sign.
    // Text after the number or a second comma makes the whole input invalid, so "2,5 m" is not
    // read as 2.5. The limits are not applied here: -3 and 40 come through and are cut later by
    // the edit itself.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"2,75", 2.75}, {" 3.5 ", 3.5}, {"-3", -3.0}, {"+4", 4.0}, {"40", 40.0},
        {"abc", std::nullopt}, {"", std::nullopt}, {"   ", std::nullopt}, {"1,2,3", std::nullopt}, {"2,5 m", std::nullopt},
    };
    for (const auto& [text, number] : cases) EXPECT_EQ(parseTemplateNumber(QString::fromUtf8(text)), number) << text;
}

// The column count is the smallest that keeps tiles at 160 px or less. A width of 184 leaves 160
// inside the margins, exactly one tile; 185 leaves 161, which takes two. At 520 the inner 496 is
// three tiles and two gaps, and at 700 one more column than four is needed. Even a width of 40
// gets one column.
TEST(TemplateRoutePhotos, ListsEachStoredFileOnceInRouteOrder)
{
    const auto route = [](QStringList urls) {
        ClimbingRoute r;
        r.imageUrls = std::move(urls);
        return r;
    };
    // Two URLs are the same file when the parts before the question mark match, and the first one
    // seen is kept with its query. The second a.jpg, the second b.jpg and the second c.jpg are
    // therefore dropped, and empty URLs and routes without photos add nothing.
    const std::vector<ClimbingRoute> routes{
        route({QStringLiteral("https://f/a.jpg?token=1"), QString(), QStringLiteral("https://f/b.jpg")}),
        route({}),
        route({QStringLiteral("https://f/a.jpg?token=2"), QStringLiteral("https://f/c.jpg?alt=media"), QStringLiteral("https://f/b.jpg")}),
        route({QStringLiteral("https://f/c.jpg?alt=media&token=9"), QStringLiteral("https://f/d.jpg")}),
    };
    EXPECT_EQ(templateRoutePhotoUrls(routes),
              (QStringList{QStringLiteral("https://f/a.jpg?token=1"), QStringLiteral("https://f/b.jpg"),
                           QStringLiteral("https://f/c.jpg?alt=media"), QStringLiteral("https://f/d.jpg")}));
    EXPECT_TRUE(templateRoutePhotoUrls({}).isEmpty());
    // Tiles at most 160 px wide with 8 px gaps inside 12 px margins.
    for (const auto& [width, columns] : {std::pair{700, 5}, std::pair{184, 1}, std::pair{185, 2}, std::pair{520, 3}, std::pair{40, 1}})
        EXPECT_EQ(templateRoutePhotoColumns(width), columns) << width;
}

TEST(TemplateCrop, TheLensNarrowsByTheKeptShareAndAWholeCropIsNone)
{
    // An edge may lie up to 0.0005 from the frame and still count as untouched; 0.001 at a single
    // edge is already a crop.
    const std::pair<CropRect, bool> whole[] = {
        {CropRect{}, true}, {CropRect{0.0004, 0.0005, 0.9996, 0.9995}, true},
        {CropRect{0.001, 0, 1, 1}, false}, {CropRect{0, 0, 1, 0.999}, false},
    };
    for (const auto& [crop, keeps] : whole) EXPECT_EQ(TemplateEditorState::keepsWholePhoto(crop), keeps) << crop.l << " " << crop.b;

    // The camera model and the wide-lens flag are set so that the checks below can tell whether
    // they survive the crop.
    const auto withFocal = [](std::optional<double> focal35) {
        WallTemplateData data = templateOf(defaultProfile()).data();
        data.focal35 = focal35;
        data.camModel = QStringLiteral("Pixel 7");
        data.wideLens = true;
        return WallTemplate(data);
    };
    struct Case {
        const char* name;
        std::optional<double> before;
        CropRect crop;
        double focal35;
    };
    // The focal length is divided by the kept share: 24 / 1 = 24, 24 / 0.5 = 48, and 18 / 0.5 = 36
    // where the lens is assumed. 80 / 0.5 would be 160 and stops at 120.
    const Case cases[] = {
        {"left half: the full height stays", 24, {0, 0, 0.5, 1}, 24},
        {"central quarter", 24, {0.25, 0.25, 0.75, 0.75}, 48},
        {"no lens data: the geometry's 18 mm", std::nullopt, {0.25, 0.25, 0.75, 0.75}, 36},
        {"capped at 120", 80, {0.25, 0.25, 0.75, 0.75}, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WallTemplate before = withFocal(c.before);
        // The size is given in fractions of a pixel and is stored rounded to the nearest whole
        // one: 767.6 becomes 768 and 1024.2 becomes 1024.
        const WallTemplate after = TemplateEditorState::withCroppedPhoto(before, QStringLiteral("https://f/new.jpg"), QSizeF(767.6, 1024.2), c.crop);
        // A focal length is stored even if the template had none. Otherwise the geometry would go
        // on assuming 18 mm for a picture that now shows a narrower view.
        ASSERT_TRUE(after.focal35());
        EXPECT_DOUBLE_EQ(*after.focal35(), c.focal35);
        EXPECT_EQ(after.photoUrl(), QStringLiteral("https://f/new.jpg"));
        EXPECT_EQ(after.photoW(), 768);
        EXPECT_EQ(after.photoH(), 1024);
        // The camera record and what is drawn on the photo stay.
        EXPECT_EQ(after.camModel(), before.camModel());
        EXPECT_TRUE(after.wideLens());
        EXPECT_EQ(after.bounds(), before.bounds());
        EXPECT_DOUBLE_EQ(after.reach().y, before.reach().y);
        // Only the radius is recomputed, from the template as it is after the crop with its new
        // size and lens.
        EXPECT_DOUBLE_EQ(after.reach().r, WallGeometry(after).radiusForMeters(after.reach().x, after.reach().y));
    }
}

TEST(TemplateLens, TheLineNamesTheCameraOrSaysThereIsNone)
{
    const auto english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
    const auto line = [&](std::optional<QString> make, std::optional<QString> model, std::optional<double> mm, std::optional<double> eq) {
        WallTemplateData data;
        data.camMake = std::move(make);
        data.camModel = std::move(model);
        data.focalMm = mm;
        data.focal35 = eq;
        return templateLensLine(WallTemplate(data), english->tedEquivAbbr(), english->tedNoLens());
    };
    EXPECT_EQ(line(std::nullopt, std::nullopt, std::nullopt, std::nullopt), QStringLiteral("Photo without lens data"));
    // Zero focal lengths count as missing, so the line does not show "0 mm".
    EXPECT_EQ(line(std::nullopt, std::nullopt, 0.0, 0.0), QStringLiteral("Photo without lens data"));
    EXPECT_EQ(line(QStringLiteral("Google"), QStringLiteral("Pixel 7"), 6.81, 24.0), QString::fromUtf8("Google Pixel 7 · 6.8 mm (24 mm equiv.)"));
    // Missing parts are left out together with their separators: no camera name, no dot and no
    // real focal length, just the equivalent in brackets.
    EXPECT_EQ(line(std::nullopt, std::nullopt, std::nullopt, 36.0), QStringLiteral("(36 mm equiv.)"));
}

}  // namespace
}  // namespace vrex
