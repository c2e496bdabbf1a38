// The program's style draws every icon as the desktop's style does; it only reads the tool-bar
// extension icons later.
#include "host/HostStyle.h"

#include <QApplication>
#include <QImage>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <memory>

namespace vrex::host {
namespace {

// One icon to compare. The name becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores; size is the side of a square.
struct StandardIconCase {
    const char* name;
    QStyle::StandardPixmap icon;
    int size;
};

class HostStyleTest : public ::testing::TestWithParam<StandardIconCase> {};

TEST_P(HostStyleTest, DrawsTheIconsOfTheStyleItIsMadeOver)
{
    // A second Fusion style, made separately, serves as the reference.
    const std::unique_ptr<QStyle> desktop(QStyleFactory::create(QStringLiteral("Fusion")));
    HostStyle host(QStringLiteral("Fusion"));
    const QIcon expected = desktop->standardIcon(GetParam().icon);
    const QIcon drawn = host.standardIcon(GetParam().icon);
    const QSize size(GetParam().size, GetParam().size);
    // Two null icons would also compare equal below, so an icon must exist first.
    EXPECT_FALSE(drawn.isNull());
    EXPECT_EQ(drawn.actualSize(size), expected.actualSize(size));
    // Compared as images because QImage's equality looks at the pixels.
    EXPECT_EQ(drawn.pixmap(size).toImage(), expected.pixmap(size).toImage());
    EXPECT_EQ(drawn.pixmap(size, QIcon::Disabled).toImage(), expected.pixmap(size, QIcon::Disabled).toImage());
}

INSTANTIATE_TEST_SUITE_P(
    Icons, HostStyleTest,
    ::testing::Values(StandardIconCase{"horizontalExtension", QStyle::SP_ToolBarHorizontalExtensionButton, 16},
                      StandardIconCase{"verticalExtensionLarge", QStyle::SP_ToolBarVerticalExtensionButton, 32},
                      StandardIconCase{"otherIconsAsTheyAre", QStyle::SP_ArrowBack, 16}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(HostStyleInstallTest, TheApplicationGetsOneHostStyleOverTheStyleItHad)
{
    HostStyle::install();
    auto* installed = dynamic_cast<HostStyle*>(QApplication::style());
    ASSERT_NE(installed, nullptr);
    // The base must not be a HostStyle itself, or the styles would be stacked.
    EXPECT_EQ(dynamic_cast<const HostStyle*>(installed->baseStyle()), nullptr);
    // Installing again must keep the same object, not wrap it once more.
    HostStyle::install();
    EXPECT_EQ(QApplication::style(), installed);
}

}  // namespace
}  // namespace vrex::host
