// Pictures of the sign-in page, its spinning button and the account-exists dialog in both modes,
// and of the providers' marks, checked for the colours and places that should be there (no stored
// reference images). VREX_PICTURES_DIR=<folder> keeps them as PNG.
#include "core/theme/ProgressRing.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/WrapRow.h"
#include "features/accounts/domain/AuthFailure.h"
#include "features/accounts/presentation/BrandLogo.h"
#include "features/accounts/presentation/LegalLink.h"
#include "features/accounts/presentation/ProviderMarks.h"
#include "tests/app/features/accounts/login/LoginFixture.h"
#include "tests/support/Pictures.h"

#include <QPainter>

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

namespace googleColours {
const QColor red(0xEA, 0x43, 0x35);
const QColor yellow(0xFB, 0xBC, 0x05);
const QColor green(0x34, 0xA8, 0x53);
const QColor blue(0x42, 0x85, 0xF4);
}  // namespace googleColours

class LoginPicturesTest : public LoginTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    LoginPicturesTest()
    {
        theme->setMode(GetParam());
        clock.advance(300ms);
        settle();
    }
    bool dark() const { return GetParam() == ThemeMode::dark; }
    QString mode() const { return dark() ? QStringLiteral("dark") : QStringLiteral("light"); }
    const AppColors& colors() const { return dark() ? darkColors() : lightColors(); }
    QRect placeInWindow(const QWidget* widget) const { return QRect(widget->mapTo(scope, QPoint(0, 0)), widget->size()); }
};

TEST_P(LoginPicturesTest, thePageShowsItsPartsCentredOnTheAccentWash)
{
    const QImage image = takePicture(*scope, "login-" + mode());
    LoginScreen* page = screen();

    // The wash: strongest in the top-left corner, the page colour in the middle of the diagonal.
    const QColor corner = over(withOpacity(colors().accent, loginScreenMetrics::washStart), colors().background);
    EXPECT_TRUE(nearColour(image.pixel(1, 1), corner, 4)) << std::hex << image.pixel(1, 1);
    const int farX = image.width() - 2;
    const QColor middle = colors().background;
    EXPECT_FALSE(nearColour(image.pixel(1, 1), middle, 2));
    EXPECT_TRUE(nearColour(image.pixel(farX, 1), middle, 3)) << std::hex << image.pixel(farX, 1);

    // Every part lies inside the window, in this order from the top, centred across.
    const QWidget* parts[] = {page->brandLogo(), page->findChild<StyledText*>("loginTitle"),
                              page->findChild<StyledText*>("loginSubtitle"), page->googleButton(),
                              page->findChild<StyledText*>("loginEulaNotice"), page->legalLinks()};
    int lastBottom = 0;
    for (const QWidget* part : parts) {
        const QRect r = placeInWindow(part);
        EXPECT_TRUE(image.rect().contains(r)) << part->objectName().toStdString();
        EXPECT_GE(r.top(), lastBottom) << part->objectName().toStdString();
        EXPECT_LE(std::abs(r.center().x() - image.width() / 2), 2) << part->objectName().toStdString();
        lastBottom = r.bottom();
    }
    EXPECT_TRUE(image.rect().contains(placeInWindow(page->languageButton())));

    // The logo: a white tile with the logo inside its padding.
    BrandLogo* logo = page->brandLogo();
    const QRect tile = logo->tileRect().translated(placeInWindow(logo).topLeft());
    EXPECT_EQ(tile.width(), 190);
    EXPECT_TRUE(nearColour(image.pixel(tile.left() + tile.width() / 10, tile.center().y()), brand::white, 2));
    EXPECT_TRUE(showsColour(image, argb(0xFF1769CC), tile.adjusted(30, 30, -30, -30), 60));
    // Its accent shadow tints the page below it, more near the tile than further down.
    const auto blueness = [&](int y) {
        const QRgb pixel = image.pixel(tile.center().x(), y);
        return qBlue(pixel) - qRed(pixel);
    };
    EXPECT_GT(blueness(tile.bottom() + 10), blueness(tile.bottom() + 40) + 3);

    // The Google button: the surface with its border, the four colours of the mark and the label.
    GoogleButton* button = page->googleButton();
    const QRect box = placeInWindow(button);
    EXPECT_EQ(box.height(), googleButtonMetrics::height);
    EXPECT_TRUE(nearColour(image.pixel(box.left() + 20, box.top() + 8), colors().surface, 2));
    EXPECT_TRUE(nearColour(image.pixel(box.center().x(), box.top()), colors().border, 12));
    for (const QColor& colour : {googleColours::red, googleColours::yellow, googleColours::green, googleColours::blue})
        EXPECT_TRUE(showsColour(image, colour, box, 20)) << colour.name().toStdString();
    EXPECT_TRUE(showsColour(image, colors().textPrimary, box, 40));

    // The title in the main text colour, the links in the accent.
    EXPECT_TRUE(showsColour(image, colors().textPrimary, placeInWindow(page->findChild<StyledText*>("loginTitle")), 30));
    EXPECT_TRUE(showsColour(image, colors().accent, placeInWindow(page->termsLink()), 40));
    EXPECT_TRUE(showsColour(image, colors().accent, placeInWindow(page->privacyLink()), 40));
    // The round language button on the surface colour.
    const QRect language = placeInWindow(page->languageButton());
    EXPECT_TRUE(nearColour(image.pixel(language.left() + 8, language.center().y()), colors().surface, 3));
    EXPECT_TRUE(showsColour(image, colors().textSecondary, language, 40));
}

TEST_P(LoginPicturesTest, whileSigningInTheButtonShowsTheSpinnerInsteadOfMarkAndLabel)
{
    motion::ScopedDurationScale turning(1);  // the spinner runs on the clock
    clickGoogle();
    ASSERT_TRUE(signInsAsked(1));
    clock.advance(1000ms);  // the arc long enough to see
    GoogleButton* button = google();
    const QRect box = placeInWindow(button);
    const QImage image = takePicture(*scope, "login-signing-in-" + mode(), box.adjusted(-8, -8, 8, 8));
    const QRect inner = QRect(QPoint(8, 8), box.size());
    EXPECT_TRUE(showsColour(image, colors().accent, inner, 30));
    EXPECT_FALSE(showsColour(image, googleColours::red, inner, 20));
    EXPECT_FALSE(showsColour(image, colors().textPrimary, inner, 20));
    // The background stays.
    EXPECT_TRUE(nearColour(image.pixel(inner.left() + 20, inner.top() + 8), colors().surface, 2));
}

TEST_P(LoginPicturesTest, theAccountExistsDialogAsksOnTheThemesSurface)
{
    clickGoogle();
    ASSERT_TRUE(signInsAsked(1));
    repository->calls[0]->answer.completeError(std::make_exception_ptr(AuthAccountExistsFailure(
        "account-exists-with-different-credential: x", "apple.com", QString("jana.novakova@example.com"),
        auth::GoogleAuthProvider::credential("id"))));
    ASSERT_TRUE(runUntil([&] { return topDialog() != nullptr; }));
    clock.advance(300ms);
    settle();
    QWidget* frame = topDialog()->parentWidget();
    const QRect inWindow = placeInWindow(frame);
    const QImage image = takePicture(*scope, "login-account-exists-" + mode(), inWindow.adjusted(-16, -16, 16, 16));
    const QRect dialog = QRect(QPoint(16, 16), inWindow.size());
    EXPECT_TRUE(nearColour(image.pixel(dialog.left() + 14, dialog.center().y()), colors().surface, 3));
    EXPECT_TRUE(showsColour(image, brand::blue, dialog, 8));
    EXPECT_TRUE(showsColour(image, colors().textPrimary, dialog, 40));
    // Nothing cut off.
    for (const char* name : {"accountExistsCancel", "accountExistsContinue"}) {
        const auto* part = topDialog()->findChild<ActionButton*>(name);
        ASSERT_NE(part, nullptr);
        const QRect r(part->mapTo(frame, QPoint(0, 0)), part->size());
        EXPECT_TRUE(QRect(QPoint(0, 0), frame->size()).contains(r)) << name;
    }
    const auto* body = topDialog()->bodyArea()->findChild<StyledText*>();
    ASSERT_NE(body, nullptr);
    EXPECT_GE(body->height(), body->heightForWidth(body->width()));
    pressDialogButton("accountExistsCancel");
}

INSTANTIATE_TEST_SUITE_P(Modes, LoginPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const ::testing::TestParamInfo<ThemeMode>& param) {
                             return std::string(param.param == ThemeMode::dark ? "dark" : "light");
                         });

TEST(ProviderMarksTest, theGoogleGAndTheAppleFillTheirSquares)
{
    constexpr int side = 96;
    QImage marks(2 * side + 24, side, QImage::Format_ARGB32_Premultiplied);
    marks.fill(Qt::white);
    {
        QPainter painter(&marks);
        paintGoogleMark(painter, QRectF(0, 0, side, side));
        paintAppleMark(painter, QRectF(side + 24, 0, side, side), Qt::black);
    }
    keepPicture(marks, "provider-marks");

    // The G: a ring in its four colours, open at the top right, closed by the blue bar.
    const auto at = [&](double x, double y) { return marks.pixel(static_cast<int>(x * side), static_cast<int>(y * side)); };
    EXPECT_TRUE(nearColour(at(0.5, 0.1), googleColours::red, 4));            // top
    EXPECT_TRUE(nearColour(at(0.1, 0.5), googleColours::yellow, 4));         // left
    EXPECT_TRUE(nearColour(at(0.5, 0.9), googleColours::green, 4));          // bottom
    EXPECT_TRUE(nearColour(at(0.75, 0.5), googleColours::blue, 4));          // the bar
    EXPECT_TRUE(nearColour(at(0.9, 0.62), googleColours::blue, 4));          // below the bar
    EXPECT_TRUE(nearColour(at(0.38, 0.5), Qt::white, 4));                    // the middle is open
    EXPECT_TRUE(nearColour(at(0.9, 0.3), Qt::white, 4));                     // the opening
    EXPECT_TRUE(nearColour(at(0.02, 0.02), Qt::white, 4));

    // The apple: a filled body with a bite on the right and a leaf above.
    const auto apple = [&](double x, double y) {
        return marks.pixel(side + 24 + static_cast<int>(x * side), static_cast<int>(y * side));
    };
    EXPECT_TRUE(nearColour(apple(0.5, 0.6), Qt::black, 4));
    EXPECT_TRUE(nearColour(apple(0.92, 0.53), Qt::white, 4));  // the bite
    EXPECT_TRUE(nearColour(apple(0.12, 0.53), Qt::black, 4));
    EXPECT_TRUE(nearColour(apple(0.6, 0.12), Qt::black, 30));  // the leaf
    EXPECT_TRUE(nearColour(apple(0.4, 0.17), Qt::white, 4));   // beside the leaf, above the body
}

}  // namespace
}  // namespace vrex::testing
