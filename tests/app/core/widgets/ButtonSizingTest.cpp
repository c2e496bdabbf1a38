// The natural size of the kit's buttons: the content inside the padding, whole pixels, at least the
// minimum height; the soft and the theme-styled buttons size themselves by it.
#include "core/widgets/ActionButton.h"
#include "core/widgets/ButtonSizing.h"
#include "core/widgets/SoftButton.h"

#include <gtest/gtest.h>

using namespace vrex;

TEST(ButtonSizing, theContentInsideThePaddingAtLeastTheMinimumHeight)
{
    struct Case {
        double width;
        double height;
        QMargins padding;
        int minHeight;
        QSize size;
    };
    const Case cases[] = {
        {100, 20, QMargins(16, 10, 16, 10), 48, QSize(132, 48)},  // the minimum height holds
        {100.2, 20, QMargins(16, 10, 16, 10), 0, QSize(133, 40)}, // rounded up
        {0, 18.4, QMargins(32, 16, 32, 16), 52, QSize(64, 52)},
        {50, 40.5, QMargins(24, 10, 24, 10), 40, QSize(98, 61)},  // a tall content raises it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(buttonNaturalSize(c.width, c.height, c.padding, c.minHeight), c.size) << c.width << " " << c.height;
    }
}

TEST(ButtonSizing, theKitsButtonsKeepTheirMinimumHeightsWhateverTheirLabel)
{
    for (const QString& label : {QString(), QStringLiteral("Try again"), QStringLiteral("A much longer label here")}) {
        VrexSoftButton soft(label, [] {}, QIcon());
        EXPECT_EQ(soft.sizeHint().height(), 48) << label.toStdString();
        ActionButton outlined(label, [] {}, [](const AppTheme& t) { return t.outlinedButton; });
        EXPECT_EQ(outlined.sizeHint().height(), 52) << label.toStdString();
    }
}
