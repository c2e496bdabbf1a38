// The disco backdrop and the phase pulse: the grid's lines and twinkling crossings, the values at
// rest, clamping, reduced motion, switching off and on, a beat change without a restart, the
// backdrop's own time, mouse input passing through, and pictures in light and dark.
#include "core/theme/AppTheme.h"
#include "features/training/presentation/backdrop/DiscoBackdrop.h"
#include "features/training/presentation/backdrop/PhasePulse.h"
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"
#include "platform/scopes/ReducedMotion.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Pictures.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

const QColor kWorkColour(0x22, 0xC5, 0x5E);

class DiscoBackdropTest : public ::testing::Test {
protected:
    void SetUp() override { motion::setReducedMotionSource(&scopes::ReducedMotion::enabled); }
    void TearDown() override
    {
        scopes::ReducedMotion::setEnabled(false);
        motion::setReducedMotionSource({});
    }
    void settle()
    {
        for (int i = 0; i < 3; ++i) drainEvents();
    }

    clock::ManualClock clock;
    clock::ScopedClock scopedClock{clock};
    // The effects run in real time here (the tests' default is instant motion, where loops stay off).
    motion::ScopedDurationScale realTime{1};
};

TEST_F(DiscoBackdropTest, TheGridAt100By60)
{
    const DiscoGridLayout grid = DiscoGridPainter::layout(QSizeF(100, 60));
    EXPECT_EQ(grid.columns, std::vector<double>({0, 28, 56, 84}));
    EXPECT_EQ(grid.rows, std::vector<double>({0, 28, 56}));
    ASSERT_EQ(grid.sparkles.size(), 2u);  // of 12 crossings, the third and the sixth
    EXPECT_EQ(grid.sparkles[0].at, QPointF(0, 56));
    EXPECT_EQ(grid.sparkles[1].at, QPointF(28, 56));
}

TEST_F(DiscoBackdropTest, AtIntensityZeroTheBackdropRestsAndStillShows)
{
    struct Case {
        double intensity;
        double pulse;
    };
    // Clamped: below 0 is 0, whatever the pulse.
    for (const Case c : {Case{0, 0}, Case{0, 1}, Case{-3, 1}}) {
        const DiscoGridFrame frame{kWorkColour, c.pulse, 0, c.intensity};
        EXPECT_DOUBLE_EQ(DiscoGridPainter::rowAlpha(frame), 0.064);
        EXPECT_DOUBLE_EQ(DiscoGridPainter::vignetteEdgeAlpha(frame), 0.1);
        EXPECT_DOUBLE_EQ(DiscoGridPainter::sparkleHalfWidth(frame, 27923), 1.2);
        EXPECT_DOUBLE_EQ(DiscoGridPainter::columnAlpha(frame, 90, 100), 0.08);  // at t 0 the band is off the left
    }
    // Inside the band: up to 0.33 on its centre line.
    const DiscoGridFrame centred{kWorkColour, 0, 4 * 0.8, 0};  // sweep 0.5
    EXPECT_DOUBLE_EQ(DiscoGridPainter::sweep(centred), 0.5);
    EXPECT_NEAR(DiscoGridPainter::columnAlpha(centred, 50, 100), 0.33, 1e-12);
    // The band leaves on the right and comes back from the left every 6.4 s.
    EXPECT_NEAR(DiscoGridPainter::sweep({kWorkColour, 0, 6.4, 0}), -0.3, 1e-12);
    // Above 1 is 1.
    const DiscoGridFrame loud{kWorkColour, 1, 0, 7};
    EXPECT_DOUBLE_EQ(DiscoGridPainter::rowAlpha(loud), 0.8 * 0.38);
    EXPECT_DOUBLE_EQ(DiscoGridPainter::vignetteEdgeAlpha(loud), 0.35);
}

TEST_F(DiscoBackdropTest, ThePulseRestsAtIntensityZero)
{
    for (const double intensity : {0.0, -1.0}) {
        const PulseShadow glow = PulseShadowPainter::glow(intensity, 1);
        EXPECT_DOUBLE_EQ(glow.alpha, 0.18);
        EXPECT_DOUBLE_EQ(glow.blur, 18);
        EXPECT_DOUBLE_EQ(glow.spread, 1);
        const PulseShadow rim = PulseShadowPainter::rim(intensity, 1);
        EXPECT_DOUBLE_EQ(rim.alpha, 0.25);
        EXPECT_DOUBLE_EQ(rim.blur, 3);
        EXPECT_DOUBLE_EQ(rim.spread, 0.5);
    }
    const PulseShadow widest = PulseShadowPainter::glow(4, 1);
    EXPECT_DOUBLE_EQ(widest.alpha, 0.63);
    EXPECT_DOUBLE_EQ(widest.blur, 52);
    EXPECT_DOUBLE_EQ(widest.spread, 8);
}

TEST_F(DiscoBackdropTest, ThePaintedGridAtRest)
{
    QImage image(100, 60, QImage::Format_ARGB32_Premultiplied);
    DiscoGridPainter::render(image, DiscoGridPainter::layout(image.size()), {QColor(Qt::white), 0, 0, 0});
    // Near the centre, inside the clear part of the vignette.
    EXPECT_NEAR(qAlpha(image.pixel(56, 35)), 20, 1);  // a vertical line at 0.08
    EXPECT_NEAR(qAlpha(image.pixel(45, 28)), 16, 1);  // a horizontal line at 0.064
    EXPECT_EQ(qAlpha(image.pixel(45, 35)), 0);        // between the lines
    EXPECT_NEAR(qAlpha(image.pixel(99, 1)), 26, 2);   // a corner: the vignette's edge at 0.1
    // A twinkling crossing at (28, 56) draws more than the lines alone.
    EXPECT_GT(qAlpha(image.pixel(28, 57)), qAlpha(image.pixel(84, 57)));
}

TEST_F(DiscoBackdropTest, ReducedMotionShowsOnlyTheContent)
{
    scopes::ReducedMotion::setEnabled(true);
    DiscoBackdrop backdrop;
    backdrop.setContent(new QLabel(QStringLiteral("Work")));
    backdrop.setInputs({true, kWorkColour, 800ms, 1});
    backdrop.resize(200, 120);
    backdrop.show();
    settle();
    EXPECT_FALSE(backdrop.isOn());
    EXPECT_FALSE(backdrop.isAnimating());
    EXPECT_FALSE(backdrop.gridLayer()->isVisible());
    EXPECT_EQ(clock.pendingTimers(), 0);

    scopes::ReducedMotion::setEnabled(false);
    settle();
    EXPECT_TRUE(backdrop.isOn());
    EXPECT_TRUE(backdrop.gridLayer()->isVisible());

    // Asked for while it runs: the next frame steps aside.
    scopes::ReducedMotion::setEnabled(true);
    clock.advance(16ms);
    settle();
    EXPECT_FALSE(backdrop.gridLayer()->isVisible());
    EXPECT_FALSE(backdrop.isAnimating());
}

TEST_F(DiscoBackdropTest, OffAndOnAgainTheTimeRunsOn)
{
    DiscoBackdrop backdrop;
    backdrop.setContent(new QLabel(QStringLiteral("Rest")));
    backdrop.resize(200, 120);
    backdrop.show();
    backdrop.setInputs({true, kWorkColour, 1000ms, 0.5});
    clock.advance(2000ms);
    EXPECT_NEAR(backdrop.frame().seconds, 2.0, 1e-9);

    backdrop.setInputs({false, kWorkColour, 1000ms, 0.5});
    EXPECT_FALSE(backdrop.isAnimating());
    EXPECT_FALSE(backdrop.gridLayer()->isVisible());
    clock.advance(3000ms);
    backdrop.setInputs({true, kWorkColour, 1000ms, 0.5});
    EXPECT_TRUE(backdrop.isAnimating());
    EXPECT_TRUE(backdrop.gridLayer()->isVisible());
    EXPECT_NEAR(backdrop.frame().seconds, 5.0, 1e-9);
}

TEST_F(DiscoBackdropTest, ABeatChangeDoesNotRestartTheBackdrop)
{
    DiscoBackdrop backdrop;
    backdrop.resize(200, 120);
    backdrop.show();
    backdrop.setInputs({true, kWorkColour, 1000ms, 0.5});
    clock.advance(256ms);
    const double before = backdrop.frame().pulse;
    EXPECT_GT(before, 0.0);
    backdrop.setInputs({true, kWorkColour, 2000ms, 0.8});
    EXPECT_DOUBLE_EQ(backdrop.frame().pulse, before);
    clock.advance(16ms);
    EXPECT_GT(backdrop.frame().pulse, before);  // on from where it was, at the slower pace
}

TEST_F(DiscoBackdropTest, MouseInputPassesThroughTheGrid)
{
    DiscoBackdrop backdrop;
    auto* page = new QWidget;
    auto* button = new QPushButton(QStringLiteral("Start"), page);
    button->setGeometry(10, 10, 80, 30);
    backdrop.setContent(page);
    backdrop.setInputs({true, kWorkColour, 1000ms, 1});
    backdrop.resize(200, 120);
    backdrop.show();
    settle();
    EXPECT_TRUE(backdrop.gridLayer()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(backdrop.childAt(20, 20), button);
    EXPECT_EQ(backdrop.gridLayer()->geometry(), backdrop.rect());
}

TEST_F(DiscoBackdropTest, ThePulseGlowsUnderItsCardAndStopsWhenOff)
{
    QWidget page;
    page.resize(300, 200);
    auto* card = new QLabel(QStringLiteral("00:07"));
    auto* pulse = new PhasePulse(card, &page);
    pulse->setGeometry(80, 60, 140, 80);
    pulse->setInputs({true, kWorkColour, 1000ms, 1, 20});
    page.show();
    settle();
    ASSERT_NE(pulse->glowLayer(), nullptr);
    EXPECT_TRUE(pulse->glowLayer()->isVisible());
    EXPECT_TRUE(pulse->glowLayer()->testAttribute(Qt::WA_TransparentForMouseEvents));
    const int reach = PulseShadowPainter::reach(1);
    EXPECT_EQ(pulse->glowLayer()->geometry(), pulse->geometry().adjusted(-reach, -reach, reach, reach));
    EXPECT_EQ(page.childAt(100, 100), card);  // the card stays on top of its glow

    clock.advance(496ms);  // mid-beat: the widest glow
    EXPECT_GT(pulse->glowShadow().blur, 50.0);
    pulse->setInputs({false, kWorkColour, 1000ms, 1, 20});
    EXPECT_FALSE(pulse->isAnimating());
    EXPECT_FALSE(pulse->glowLayer()->isVisible());
    pulse->setInputs({true, kWorkColour, 1000ms, 1, 20});
    EXPECT_TRUE(pulse->isAnimating());
    EXPECT_TRUE(pulse->glowLayer()->isVisible());

    scopes::ReducedMotion::setEnabled(true);
    settle();
    EXPECT_FALSE(pulse->glowLayer()->isVisible());
    EXPECT_FALSE(pulse->isAnimating());
}

// A timer page: a backdrop with a glowing card on it.
struct PulsePage {
    explicit PulsePage(bool dark)
    {
        const std::shared_ptr<const AppTheme> theme = dark ? AppTheme::darkTheme() : AppTheme::lightTheme();
        root = std::make_unique<QWidget>();
        root->resize(480, 320);
        QPalette palette = root->palette();
        palette.setColor(QPalette::Window, theme->colors.background);
        root->setPalette(palette);
        root->setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(root.get());
        layout->setContentsMargins(0, 0, 0, 0);
        backdrop = new DiscoBackdrop;
        layout->addWidget(backdrop);
        auto* content = new QWidget;
        auto* card = new QLabel(QStringLiteral("00:07"));
        card->setAlignment(Qt::AlignCenter);
        QPalette cardPalette = card->palette();
        cardPalette.setColor(QPalette::Window, theme->scheme.surface);
        cardPalette.setColor(QPalette::WindowText, theme->scheme.onSurface);
        card->setPalette(cardPalette);
        card->setAutoFillBackground(true);
        pulse = new PhasePulse(card, content);
        pulse->setGeometry(140, 100, 200, 120);
        backdrop->setContent(content);
    }
    std::unique_ptr<QWidget> root;
    DiscoBackdrop* backdrop = nullptr;
    PhasePulse* pulse = nullptr;
};

TEST_F(DiscoBackdropTest, PicturesOfTheBackdropAndThePulse)
{
    for (const bool dark : {false, true}) {
        const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
        PulsePage page(dark);
        page.backdrop->setInputs({true, kWorkColour, 1000ms, 1});
        page.pulse->setInputs({true, kWorkColour, 1000ms, 1, 20});
        page.root->show();
        clock.advance(3200ms + 496ms);  // the band in the middle, the beat at its height
        settle();
        const QImage picture = takePicture(*page.root, QStringLiteral("training_backdrop_pulse") + suffix);
        // The glow's colour shows beside the card; the grid's around it.
        const QColor glowSeen = picture.pixelColor(page.pulse->geometry().right() + 6, 160);
        EXPECT_GT(glowSeen.green(), glowSeen.red() + 20) << suffix.toStdString();

        page.backdrop->setInputs({true, kWorkColour, 1000ms, 0});
        page.pulse->setInputs({true, kWorkColour, 1000ms, 0, 20});
        clock.advance(16ms);
        settle();
        takePicture(*page.root, QStringLiteral("training_backdrop_rest") + suffix);
    }
}

}  // namespace
}  // namespace vrex::testing
