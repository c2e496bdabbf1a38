/*
 * Pins down how outdoor areas get their colours and how rock names are shown. Two tables of cases
 * drive the scale from a tint number to a colour and the choice of a tint for a new area, with one
 * row per rule. The remaining tests compare the soft green and the card mix in both modes, then
 * look up rock labels through a localization provided on a parent widget.
 */
#include "app/l10n/Locale.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/OutdoorColors.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vrex {
namespace {

struct TintCase {
    const char* name;
    std::optional<double> tint;
    QRgb colour;
};

class OutdoorTintTest : public ::testing::TestWithParam<TintCase> {};

TEST_P(OutdoorTintTest, FollowsThePalette)
{
    EXPECT_EQ(outdoorTint(GetParam().tint).rgba(), GetParam().colour)
        << std::hex << outdoorTint(GetParam().tint).rgba();
}

// The scale has stops at 0, 0.25, 0.5, 0.75 and 1. Values outside it take the nearest end, while
// an absent tint and NaN take the colour of 0. For 0.625 the share is (0.625 - 0.5) / 0.25 = 0.5,
// so red is (217 + 180) / 2 = 198.5, rounded to 199 (C7).
INSTANTIATE_TEST_SUITE_P(
    Scale, OutdoorTintTest,
    ::testing::Values(TintCase{"absent", std::nullopt, 0xFF2F8A5B}, TintCase{"negative", -1.0, 0xFF2F8A5B},
                      TintCase{"zero", 0.0, 0xFF2F8A5B}, TintCase{"quarter", 0.25, 0xFF7E9A2F},
                      TintCase{"half", 0.5, 0xFFD9892B}, TintCase{"threeQuarters", 0.75, 0xFFB4532A},
                      TintCase{"one", 1.0, 0xFF6E4A2E}, TintCase{"two", 2.0, 0xFF6E4A2E},
                      // Halfway from amber (D9,89,2B) to rust (B4,53,2A), channels rounded.
                      TintCase{"betweenAmberAndRust", 0.625, 0xFFC76E2B},
                      TintCase{"nan", std::numeric_limits<double>::quiet_NaN(), 0xFF2F8A5B}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct FreshTintCase {
    const char* name;
    std::vector<double> tints;
    double expected;
};

class FreshOutdoorTintTest : public ::testing::TestWithParam<FreshTintCase> {};

TEST_P(FreshOutdoorTintTest, TakesTheMiddleOfTheWidestGap)
{
    EXPECT_DOUBLE_EQ(freshOutdoorTint(GetParam().tints), GetParam().expected);
}

// A free stretch touching an end gives that end, not its middle: {0.2, 0.3} leaves 0.7 above, so
// the answer is 1.0, and the tie around 0.5 goes to 0.0. Inner gaps are halved after sorting, as
// (0.1 + 1.0) / 2 = 0.55.
INSTANTIATE_TEST_SUITE_P(
    Gaps, FreshOutdoorTintTest,
    ::testing::Values(FreshTintCase{"none", {}, 0.0}, FreshTintCase{"half", {0.5}, 0.0},
                      FreshTintCase{"ends", {0.0, 1.0}, 0.5}, FreshTintCase{"lowPair", {0.2, 0.3}, 1.0},
                      FreshTintCase{"unsorted", {1.0, 0.0, 0.1}, 0.55}, FreshTintCase{"quarter", {0.25}, 1.0},
                      FreshTintCase{"clamped", {-0.5, 2.0}, 0.5},
                      FreshTintCase{"roundedToFourPlaces", {0.0, 0.33333, 1.0}, 0.6667}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(OutdoorColorsTest, SoftGreenAndCardMixFollowTheMode)
{
    const QColor softDark = OutdoorColors::soft(true);
    EXPECT_EQ(softDark.rgb(), QColor::fromRgba(OutdoorColors::green).rgb());
    // The tolerance leaves room for an alpha rounded to steps of 1/255, about 0.004.
    EXPECT_NEAR(softDark.alphaF(), 0.22, 0.005);
    EXPECT_NEAR(OutdoorColors::soft(false).alphaF(), 0.11, 0.005);

    const QColor surface(0xFF, 0xFF, 0xFF);
    const QColor brown = QColor::fromRgba(0xFF6E4A2E);
    EXPECT_EQ(OutdoorColors::cardFor(surface, false, brown), lerpColor(surface, brown, 0.09));
    EXPECT_EQ(OutdoorColors::cardFor(surface, true, brown), lerpColor(surface, brown, 0.16));

    // The widget overloads take the mode from the ThemeHost on the parent, so dark must be set
    // before the child is asked.
    QWidget host;
    auto* child = new QWidget(&host);
    (new ThemeHost(&host, false))->setMode(ThemeMode::dark);
    EXPECT_EQ(OutdoorColors::soft(child), softDark);
    EXPECT_EQ(OutdoorColors::cardFor(child, brown), lerpColor(darkColors().surface, brown, 0.16));
}

TEST(RockLabelTest, KnownRocksInTheLanguageOthersUnchanged)
{
    QWidget host;
    localizationScope.provide(&host, Localization::of(l10n::Locale(u"en")));
    // Matching ignores outer spaces, case and diacritics. An unknown rock comes back exactly as
    // given, spaces included.
    EXPECT_EQ(rockLabel(&host, QStringLiteral("  Vápenec ")), QStringLiteral("Limestone"));
    EXPECT_EQ(rockLabel(&host, QStringLiteral("vapenec")), QStringLiteral("Limestone"));
    EXPECT_EQ(rockLabel(&host, QStringLiteral("ŽULA")), QStringLiteral("Granite"));
    EXPECT_EQ(rockLabel(&host, QStringLiteral("ilovec")), QStringLiteral("Claystone"));
    EXPECT_EQ(rockLabel(&host, QStringLiteral("Travertín")), QStringLiteral("Travertine"));
    EXPECT_EQ(rockLabel(&host, QStringLiteral("andezit")), QStringLiteral("Andesite"));
    EXPECT_EQ(rockLabel(&host, QStringLiteral(" Diabas ")), QStringLiteral(" Diabas "));
    EXPECT_EQ(rockLabel(&host, QString()), QString());
}

}  // namespace
}  // namespace vrex
