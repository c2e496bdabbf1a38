// The route's QR sheet in a routed window over the embedded backend with the app's rules on the
// manual clock: the short link it makes sure of, its code read back from a picture, the copied
// state (2 s, restarted by a second copy, no timer left once closed), the keyboard, the web link
// when the slug leads to another route, the title's forms, and pictures in both modes.
#include "tests/app/features/routes/detail/ShortLinkFixture.h"

#include "core/qr/QrCodeView.h"
#include "core/qr/QrDecoder.h"
#include "features/routes/presentation/detail/RouteLinkRow.h"
#include "features/routes/presentation/detail/RouteQrSheet.h"
#include "features/routes/presentation/detail/RouteQrTitle.h"
#include "platform/scopes/Haptics.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// Each case runs in light and in dark mode and goes the same way: `openWindow` builds the window,
// `open` shows the sheet on it, and the checks then compare the sheet with the link service, the
// clipboard, the clock's timers or the stored documents. `open` needs the window, so it comes
// second, and a document that the sheet should find must be seeded before it. Input and clock
// steps are followed by `settle`, since their results may arrive through queued events.
class RouteQrSheetTest : public ShortLinkWindowTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    void SetUp() override
    {
        ShortLinkWindowTest::SetUp();
        // The observer is static and captures this fixture, so it has to be removed before the
        // fixture is destroyed.
        scopes::Haptics::setObserver([this](scopes::HapticKind kind) { haptics.push_back(kind); });
    }
    void TearDown() override
    {
        // Cleared before the base closes the window, so nothing that happens during closing
        // reaches `haptics`.
        scopes::Haptics::setObserver({});
        ShortLinkWindowTest::TearDown();
    }

    // Gives null when no such sheet is on top, hence the assertion after each call. The ids are
    // fixed, so the slug to expect is `slugOf("r1", "w1")`: route first there, wall first in
    // `showRouteQrSheet`.
    RouteQrSheet* open(const QString& name = QStringLiteral("Crimp line"), const QString& grade = QStringLiteral("6A"))
    {
        home = window->place(new QWidget);
        showRouteQrSheet(home, QStringLiteral("w1"), QStringLiteral("r1"), name, grade);
        settle();
        return onTop<RouteQrSheet>();
    }
    bool dark() const { return GetParam() == ThemeMode::dark; }
    QString mode() const { return modeName(GetParam()); }
    // The code as a camera sees it: its square with the sheet around it.
    QImage codePicture(RouteQrSheet* sheet, const QString& name)
    {
        // 16 px more on each side make the 220 px square a 252 px picture; a QR reader needs a
        // plain margin to find the code.
        const QRect area = placeOf(sheet->codeButton(), window->window());
        return takePicture(*window->window(), name, area.adjusted(-16, -16, 16, 16));
    }
    // Takes milliseconds despite its name: `seconds(1500ms)` is one and a half seconds.
    void seconds(std::chrono::milliseconds time)
    {
        clock.advance(time);
        settle();
    }

    QWidget* home = nullptr;
    // Collected over the whole case and not emptied between copies, so an exact comparison only
    // fits right after the first one.
    std::vector<scopes::HapticKind> haptics;
};

TEST_P(RouteQrSheetTest, showsTheShortLinkAsACodeThatReadsBackAndMakesSureOfIt)
{
    openWindow(GetParam());
    RouteQrSheet* sheet = open();
    ASSERT_NE(sheet, nullptr);
    const QString link = service()->routeUrl("r1", "w1");
    EXPECT_EQ(sheet->link(), link);
    // Spelled out as well, because the sheet and the service could otherwise agree on a wrong
    // address.
    EXPECT_EQ(link, QStringLiteral("https://vrex.sk/r/") + slugOf("r1", "w1"));
    EXPECT_EQ(sheet->linkRow()->link(), service()->routeDisplayUrl("r1", "w1"));
    EXPECT_EQ(sheet->title()->text(), QStringLiteral("Crimp line 6A"));
    EXPECT_LE(sheet->width(), routeQrSheetMetrics::maxWidth);
    EXPECT_EQ(sheet->codeButton()->size(), QSize(220, 220));
    EXPECT_EQ(sheet->code()->colour(), dark() ? brand::white : brand::blue);
    EXPECT_EQ(sheet->linkRow()->pillText(), english->commonCopyShort());

    // The short-link document was written without the sheet waiting for it.
    const std::optional<ValueMap> written = stored(linkPath(slugOf("r1", "w1")));
    ASSERT_TRUE(written.has_value());
    // Compares the whole map, so a missing or an extra field fails too. `updatedAt` can equal
    // `now()` because this case doesn't advance the clock.
    EXPECT_EQ(*written, (ValueMap{{"wallId", "w1"}, {"routeId", "r1"}, {"updatedAt", now()}, {"routeName", "Crimp line"},
                                  {"routeGrade", "6A"}}));

    takePicture(*window->window(), "route-qr-sheet-" + mode());
    const QImage code = codePicture(sheet, "route-qr-code-" + mode());
    EXPECT_EQ(decodeQrCodes(code), QStringList{link});
    // Decoding doesn't depend on the exact colour, so the picture is checked for it separately.
    EXPECT_TRUE(showsColour(code, dark() ? brand::white : brand::blue, {}, 8));
}

TEST_P(RouteQrSheetTest, copiedLastsTwoSecondsAfterTheLastCopyAndLeavesNoTimerOnceClosed)
{
    openWindow(GetParam());
    // Two baselines: this one without the sheet, for after it closes, and `openTimers` with the
    // sheet open and nothing copied, for after the copied state ends.
    const int idleTimers = clock.pendingTimers();
    RouteQrSheet* sheet = open();
    ASSERT_NE(sheet, nullptr);
    settle();
    const int openTimers = clock.pendingTimers();
    QGuiApplication::clipboard()->clear();

    QTest::mouseClick(sheet->linkRow(), Qt::LeftButton);
    settle();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), sheet->link());
    EXPECT_TRUE(sheet->copied());
    EXPECT_EQ(sheet->linkRow()->pillText(), english->commonCopiedShort());
    // Already at its end value because the fixture scales motion durations to 0.
    EXPECT_DOUBLE_EQ(sheet->linkRow()->copiedAmount(), 1.0);
    EXPECT_EQ(haptics, std::vector<scopes::HapticKind>{scopes::HapticKind::lightImpact});
    const QImage copied = takePicture(*window->window(), "route-qr-sheet-copied-" + mode(),
                                      placeOf(sheet->linkRow(), window->window()));
    const QColor success = dark() ? darkColors().success : lightColors().success;
    EXPECT_TRUE(showsColour(copied, success, {}, 40));

    // A second copy, from the code by the keyboard, 1.5 s later restarts the two seconds.
    seconds(1500ms);
    EXPECT_TRUE(sheet->copied());
    // The first copy left the same link here, so without clearing, the check below would pass even
    // if the key did nothing.
    QGuiApplication::clipboard()->clear();
    sheet->codeButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(sheet->codeButton(), Qt::Key_Return);
    settle();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), sheet->link());
    // Now 3 s after the first copy but 1.5 s after the second: a timer that wasn't restarted would
    // have ended the state at 2 s. The next 500 ms reach exactly 2 s, where it must be off.
    seconds(1500ms);
    EXPECT_TRUE(sheet->copied()) << "2 s count from the last copy";
    seconds(500ms);
    EXPECT_FALSE(sheet->copied());
    EXPECT_EQ(sheet->linkRow()->pillText(), english->commonCopyShort());
    EXPECT_EQ(clock.pendingTimers(), openTimers);

    // Space on the row copies too; Escape closes the sheet within the two seconds, and its timer
    // goes with it.
    sheet->linkRow()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(sheet->linkRow(), Qt::Key_Space);
    settle();
    EXPECT_TRUE(sheet->copied());
    EXPECT_EQ(clock.pendingTimers(), openTimers + 1);
    // The clock hasn't moved since the copy, so its timer is still pending here and only closing
    // the sheet can remove it.
    QTest::keyClick(sheet->linkRow(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(onTop<RouteQrSheet>(), nullptr) << "Escape closed the sheet";
    EXPECT_EQ(clock.pendingTimers(), idleTimers);
}

TEST_P(RouteQrSheetTest, aSlugHeldByAnotherRouteGivesWayToTheWebLink)
{
    const ValueMap held{{"wallId", "w9"}, {"routeId", "r9"}, {"updatedAt", now()}};
    // Seeded before the sheet opens, so its slug already leads to r9 on w9 when it looks.
    seed(linkPath(slugOf("r1", "w1")), held);
    openWindow(GetParam());
    RouteQrSheet* sheet = open();
    ASSERT_NE(sheet, nullptr);
    settle();
    const QString web = service()->routeWebUrl("r1", "w1");
    EXPECT_TRUE(sheet->showsWebLink());
    EXPECT_EQ(sheet->link(), web);
    EXPECT_EQ(sheet->linkRow()->link(), service()->routeWebDisplayUrl("r1", "w1"));
    // Equality with the seeded map shows that the sheet neither overwrote the document nor merged
    // fields into it.
    EXPECT_EQ(*stored(linkPath(slugOf("r1", "w1"))), held) << "the other route keeps its link";
    EXPECT_EQ(decodeQrCodes(codePicture(sheet, "route-qr-code-web-" + mode())), QStringList{web});
    sheet->linkRow()->activate();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), web);
}

// The lambda supplies the test name's suffix, which must be unique and may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Modes, RouteQrSheetTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const ::testing::TestParamInfo<ThemeMode>& param) {
                             return param.param == ThemeMode::dark ? std::string("dark") : std::string("light");
                         });

TEST(RouteQrTitle, joinsTheNameAndTheGradeLabelWithOneBlank)
{
    // The blank comes with the grade: an empty name still gives " 6A", while an empty grade leaves
    // no blank at the end.
    const struct {
        const char* name;
        const char* grade;
        const char* text;
    } cases[] = {{"Crimp line", "6A", "Crimp line 6A"}, {"", "6A", " 6A"}, {"Crimp line", "", "Crimp line"}};
    for (const auto& c : cases) {
        const RouteQrTitle title(QString::fromUtf8(c.name), QString::fromUtf8(c.grade));
        EXPECT_EQ(title.text(), QString::fromUtf8(c.text));
    }
}

}  // namespace
}  // namespace vrex::testing
