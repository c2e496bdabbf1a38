// Pictures of the follow button in each state and size and of the online dot, in both modes,
// checked for the colours that should be there (no stored reference images). VREX_PICTURES_DIR=<folder>
// keeps them as PNG.
#include "core/social/follows/OnlineDot.h"
#include "core/theme/ProgressRing.h"
#include "platform/firestore/FirestoreException.h"
#include "tests/app/core/social/follows/FollowsFixture.h"
#include "tests/support/Pictures.h"

#include <QGridLayout>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

using Look = FollowButton::Look;

// Draws the follow button and the online dot in a real window, takes a picture and compares single
// pixels and areas with the theme's colours. Each test runs once per theme mode; the parameter
// picks the window's mode, the expected palette and the picture's name. Widgets are found by
// object name and their rectangles turned into window coordinates, which serve as pixel positions
// in the picture. Translucent colours are first laid over the page background, because that
// mixture is what the picture holds.
class FollowPicturesTest : public FollowsTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    bool dark() const { return GetParam() == ThemeMode::dark; }
    QString mode() const { return dark() ? QStringLiteral("dark") : QStringLiteral("light"); }
    const AppColors& colors() const { return dark() ? darkColors() : lightColors(); }
    // Relative to scope, the same widget that takePicture draws.
    QRect placeInWindow(const QWidget* widget) const { return placeOf(widget, scope); }
};

TEST_P(FollowPicturesTest, theButtonInEveryStateAndBothSizes)
{
    motion::ScopedDurationScale turning(1);  // the spinners run, so their arcs show
    const auto scripted = std::make_shared<ScriptedFollowRepository>();
    signInAs("a");
    container = makeContainer(scripted);
    // Each name is at once the user id, the key of its scripted flag and the button's object name.
    const QStringList users{"follow", "following", "busy", "loading", "error"};
    openWindow([users]() -> QWidget* {
        auto* page = new QWidget;
        auto* grid = new QGridLayout(page);
        grid->setContentsMargins(24, 24, 24, 24);
        grid->setHorizontalSpacing(24);
        grid->setVerticalSpacing(16);
        for (int row = 0; row < users.size(); ++row) {
            for (int column = 0; column < 2; ++column) {
                // Column 0 holds the regular buttons and column 1 the compact ones, so the third
                // row has "busy" and "busy-compact".
                auto* button = new FollowButton(users[row], column == 1);
                button->setObjectName(users[row] + (column == 1 ? QStringLiteral("-compact") : QString()));
                grid->addWidget(button, row, column, Qt::AlignLeft | Qt::AlignVCenter);
            }
        }
        // Row 5 and column 2 hold no button and take the spare space, which keeps the buttons at
        // their own size.
        grid->setRowStretch(users.size(), 1);
        grid->setColumnStretch(2, 1);
        return page;
    }, GetParam(), QSize(360, 330));
    // "loading" gets no value on purpose: without one its buttons keep the spinner pill.
    scripted->flags["follow"].add(false);
    scripted->flags["following"].add(true);
    scripted->flags["busy"].add(false);
    scripted->flags["error"].addError(
        std::make_exception_ptr(firestore::FirestoreException(firestore::ErrorCode::Unavailable, "down")));
    settle();
    // The scripted call is never answered, so this button is still busy when the picture is taken.
    click(find<FollowButton>("busy"));
    ASSERT_TRUE(find<FollowButton>("busy")->busy());
    clock.advance(1000ms);
    settle();

    const QImage image = takePicture(*scope, "follow-button-" + mode());
    const auto box = [&](const char* name) { return placeInWindow(find<FollowButton>(name)); };
    const QColor blue = followButtonMetrics::followFill;
    for (const char* name : {"follow", "follow-compact"}) {
        SCOPED_TRACE(name);
        const QRect r = box(name);
        // Six pixels in from the left at half height lies on the fill, before the label begins.
        EXPECT_TRUE(nearColour(image.pixel(r.left() + 6, r.center().y()), blue, 2));
        // Text edges are smoothed into the fill, so the label gets a wider tolerance than the flat
        // colour.
        EXPECT_TRUE(showsColour(image, brand::white, r, 30)) << "white label";
    }
    for (const char* name : {"following", "following-compact"}) {
        SCOPED_TRACE(name);
        const QRect r = box(name);
        EXPECT_FALSE(showsColour(image, blue, r, 10));
        EXPECT_TRUE(nearColour(image.pixel(r.left() + 8, r.center().y()), colors().background, 2)) << "transparent";
        // The outline is partly transparent, so the expected colour is its mixture with the page,
        // not textMuted itself.
        const QColor outline = over(withOpacity(colors().textMuted, followButtonMetrics::outlineOpacity), colors().background);
        // The middle of the top row lies on the outline itself; the wide tolerance leaves room for
        // a smoothed line.
        EXPECT_TRUE(nearColour(image.pixel(r.center().x(), r.top()), outline, 24)) << std::hex << image.pixel(r.center().x(), r.top());
        EXPECT_TRUE(showsColour(image, colors().textSecondary, r, 30)) << "the label";
    }
    const QColor pill = over(withOpacity(colors().border, followButtonMetrics::pillOpacity), colors().background);
    for (const char* name : {"loading", "error", "loading-compact", "error-compact"}) {
        SCOPED_TRACE(name);
        const QRect r = box(name);
        EXPECT_TRUE(nearColour(image.pixel(r.left() + 5, r.center().y()), pill, 2)) << std::hex << image.pixel(r.left() + 5, r.center().y());
    }
    EXPECT_TRUE(showsColour(image, colors().accent, box("loading"), 40)) << "the spinner";
    EXPECT_TRUE(showsColour(image, colors().textSecondary, box("error"), 40)) << "the refresh icon";
    // Busy: the spinner in the label's white before the label, on the blue.
    const QRect busy = box("busy");
    // Both buttons have a false flag and so the same label; the busy one must grow by more than
    // the spinner's width, which leaves room for a gap.
    EXPECT_GT(busy.width(), box("follow").width() + followButtonMetrics::regular.spinnerSize);
    // A strip 14 pixels wide, from 16 to 29 pixels in from the left edge, so the white found is
    // the spinner's and not the label's.
    EXPECT_TRUE(showsColour(image, brand::white, QRect(busy.left() + 16, busy.top(), 14, busy.height()), 30));
}

TEST_P(FollowPicturesTest, theDotIsGreenOnlineAndMutedOffline)
{
    signInAs("a");
    container = makeContainer(realRepository());
    openWindow([]() -> QWidget* {
        auto* page = new QWidget;
        auto* row = new QHBoxLayout(page);
        row->setContentsMargins(16, 16, 16, 16);
        // The dots get their state straight from the constructor; no follow or presence data is
        // needed.
        auto* on = new OnlineDot(true);
        on->setObjectName(QStringLiteral("on"));
        auto* off = new OnlineDot(false);
        off->setObjectName(QStringLiteral("off"));
        row->addWidget(on);
        row->addWidget(off);
        row->addStretch(1);
        return page;
    }, GetParam(), QSize(80, 50));
    const QImage image = takePicture(*scope, "online-dot-" + mode());
    struct Case {
        const char* name;
        QColor colour;
    };
    // The online colour is the same in both modes, while the offline one comes from the mode's
    // palette.
    for (const Case& c : {Case{"on", onlineDotMetrics::onlineColour}, Case{"off", colors().textMuted}}) {
        SCOPED_TRACE(c.name);
        OnlineDot* dot = find<OnlineDot>(c.name);
        EXPECT_EQ(dot->dotColour(), c.colour);
        // circle() is in the dot's own coordinates, so it is moved by the dot's place in the
        // window before pixels are read.
        const QRectF circle = dot->circle().translated(placeInWindow(dot).topLeft());
        EXPECT_EQ(circle.width(), 12);
        EXPECT_TRUE(nearColour(image.pixel(circle.center().toPoint()), c.colour, 2)) << std::hex << image.pixel(circle.center().toPoint());
        // The ring in the page colour at the circle's edge; the shadow darkens below it.
        const QPoint edge(static_cast<int>(circle.center().x()), static_cast<int>(circle.top()));
        // The tolerance is loose because a pixel on the circle's edge can be a blend of
        // neighbouring colours.
        EXPECT_TRUE(nearColour(image.pixel(edge), colors().background, 40)) << std::hex << image.pixel(edge);
        // One pixel past the bottom edge: a circle ending at 30.0 is sampled at 31.
        const QPoint below(static_cast<int>(circle.center().x()), static_cast<int>(circle.bottom()) + 1);
        const QColor shadowed = image.pixel(below);
        // Compares lightness instead of a fixed colour, so one check serves both modes; it needs a
        // page colour lighter than pure black.
        EXPECT_LT(shadowed.lightness(), colors().background.lightness());
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, FollowPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const ::testing::TestParamInfo<ThemeMode>& param) {
                             // Becomes the end of the test's name in place of an index; GoogleTest
                             // requires such names to be unique and made of letters, digits or
                             // underscores.
                             return std::string(param.param == ThemeMode::dark ? "dark" : "light");
                         });

}  // namespace
}  // namespace vrex::testing
