// Pictures of the wide window with the side bar, in English and Slovak, light and dark, checked for
// the colours the frame promises (no stored reference images); the side bar's labels in every language.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/account/AccountProviders.h"
#include "core/localization/SupportedLocales.h"
#include "core/platform/mac/frame/MacSidebar.h"
#include "core/theme/ThemeScope.h"
#include "tests/app/core/frame/FrameFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/TextCheck.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

using testing::FrameOptions;
using testing::FrameSession;

struct PictureCase {
    const char* language;
    const char* mode;
};

class MacFramePicturesTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(MacFramePicturesTest, TheWideWindowWithTheSideBar)
{
    const PictureCase c = GetParam();
    FrameOptions options;
    options.location = QStringLiteral("/walls");
    options.locale = l10n::Locale(QString::fromLatin1(c.language));
    options.storedMode = QString::fromLatin1(c.mode);
    options.size = QSize(1240, 800);
    AppUser signedIn;
    signedIn.uid = QStringLiteral("u1");
    signedIn.displayName = QStringLiteral("Adam Ondra");
    signedIn.email = QStringLiteral("adam@example.com");
    const std::optional<AppUser> user = signedIn;
    options.overrides.push_back(authStateProvider.overrideWith(
        [user](providers::Ref&) { return Stream<std::optional<AppUser>>::value(user); }));
    options.overrides.push_back(unseenInvitesCountProvider.overrideWith([](providers::Ref&) { return 2; }));
    FrameSession session(options);
    ASSERT_TRUE(testing::runUntil([&] { return session.frame().sidebar() && session.frame().sidebar()->footer(); }));

    const QImage picture = testing::takePicture(
        *session.window(), QStringLiteral("frame-%1-%2").arg(QString::fromLatin1(c.language), QString::fromLatin1(c.mode)));
    const bool dark = QLatin1String(c.mode) == QLatin1String("dark");
    const AppColors& colours = dark ? darkColors() : lightColors();
    const SidebarColours side = sidebarColours(colours, dark);

    // The side bar's own tint fills its empty parts; the page background lies beside it.
    EXPECT_TRUE(testing::nearColour(picture.pixel(116, 760 - 120), side.background)) << c.language << c.mode;
    EXPECT_FALSE(testing::nearColour(picture.pixel(116, 760 - 120), colours.background, 1));
    // The walls row is selected: its rounded background, and the accent of its icon.
    const SidebarRow* walls = session.frame().sidebar()->rows()[1];
    const QRect row = testing::placeOf(walls, session.window());
    const QColor selected = testing::over(side.selectedRow, side.background);
    EXPECT_TRUE(testing::showsColour(picture, selected, QRect(row.right() - 12, row.top() + 4, 8, row.height() - 8)));
    EXPECT_TRUE(testing::showsColour(picture, colours.accent, QRect(row.left(), row.top(), 40, row.height()), 24));
    // The meetups count in red.
    const QRect meetups = testing::placeOf(session.frame().sidebar()->rows()[3], session.window());
    EXPECT_TRUE(testing::showsColour(picture, brand::errorRed, QRect(meetups.left(), meetups.top(), 48, meetups.height()), 24));
}

INSTANTIATE_TEST_SUITE_P(Languages, MacFramePicturesTest,
                         ::testing::Values(PictureCase{"en", "light"}, PictureCase{"en", "dark"},
                                           PictureCase{"sk", "light"}, PictureCase{"sk", "dark"}),
                         [](const ::testing::TestParamInfo<PictureCase>& param) {
                             return std::string(param.param.language) + "_" + param.param.mode;
                         });

}  // namespace
}  // namespace vrex

namespace vrex {
namespace {

// Every entry of the side bar, lit and not, in each of the app's languages: the label shows whole
// in the row's width (a longer one in a smaller size of the side bar's text).
TEST(SidebarRowLabels, showWholeInEveryLanguage)
{
    for (const SupportedLocale& supported : supportedLocales()) {
        const auto catalogue = l10n::lookupAppLocalizations(supported.locale);
        std::vector<AppNavDestination> entries = appNavDestinations(*catalogue, 0);
        entries.push_back(AppNavDestination{catalogue->competition_panel(), NavIcon::competitionPanel, 0});
        for (const AppNavDestination& entry : entries) {
            for (const bool lit : {false, true}) {
                SCOPED_TRACE(supported.locale.languageCode().toStdString() + " " + entry.label.toStdString() +
                             (lit ? " lit" : ""));
                QWidget bar;
                ThemeHost theme(&bar, false);
                bar.resize(macSidebarMetrics::width, macSidebarMetrics::rowHeight);
                auto* row = new SidebarRow(entry, lit, [] {}, &bar);
                row->setGeometry(macSidebarMetrics::sideMargin, 0, macSidebarMetrics::width - 2 * macSidebarMetrics::sideMargin,
                                 macSidebarMetrics::rowHeight);
                bar.show();
                EXPECT_EQ(row->shownLabel(), entry.label);
                EXPECT_TRUE(testing::paintAndFindCutTexts(bar).empty());
            }
        }
    }
}

}  // namespace
}  // namespace vrex
