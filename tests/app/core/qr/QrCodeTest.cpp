// The application's QR codes as a phone or the scanner would see them: drawn with round modules
// and eyes in the sheet's colours, then read back with the decoder.
#include "core/qr/QrCodeView.h"
#include "core/qr/QrDecoder.h"
#include "core/qr/QrMatrix.h"
#include "core/qr/QrPainter.h"
#include "core/theme/AppColors.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/Pictures.h"
#include "tests/support/TemporaryFolders.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

const QString friendLink = QStringLiteral("https://vrex.sk/friend/Xq3P9zUa0bLkT2mQe7RsVn1cDw84.0123456789abcdef0123456789abcdef");

// The view drawn at the sheet's size on a page of the background colour, with room around it.
QImage drawnView(const QString& text, const QColor& colour, const QColor& background, double opacity)
{
    QWidget page;
    page.setAutoFillBackground(true);
    QPalette palette = page.palette();
    palette.setColor(QPalette::Window, background);
    page.setPalette(palette);
    page.resize(230 + 2 * 40, 230 + 2 * 40);
    auto* view = new QrCodeView(&page);
    view->setGeometry(40, 40, 230, 230);
    view->setText(text);
    view->setColour(colour);
    view->setOpacity(opacity);
    return takePicture(page, QStringLiteral("qr-view"));
}

struct DrawnCase {
    const char* name;
    QColor colour;
    QColor background;
    double opacity;
};

class QrDrawnTest : public ::testing::TestWithParam<DrawnCase> {};

TEST_P(QrDrawnTest, theDrawnCodeReadsBackToTheExactLink)
{
    const DrawnCase& c = GetParam();
    const QImage image = drawnView(friendLink, c.colour, c.background, c.opacity);
    keepPicture(image, QStringLiteral("qr-") + QString::fromLatin1(c.name));
    EXPECT_EQ(decodeQrCodes(image), QStringList{friendLink});
    // The code really is drawn in its colour (over the background at its opacity).
    EXPECT_TRUE(showsColour(image, over(withOpacity(c.colour, c.opacity), c.background), {}, 6));
}

INSTANTIATE_TEST_SUITE_P(
    SheetLooks, QrDrawnTest,
    ::testing::Values(DrawnCase{"light", brand::blue, lightColors().background, 1.0},
                      DrawnCase{"dark", brand::white, darkColors().background, 1.0},
                      DrawnCase{"renewing-light", brand::blue, lightColors().background, 0.3},
                      DrawnCase{"renewing-dark", brand::white, darkColors().background, 0.3}),
    [](const ::testing::TestParamInfo<DrawnCase>& param) {
        return QString::fromLatin1(param.param.name).replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
    });

TEST(QrCodeTest, aCodeSavedAsPngAndLoadedAgainReadsTheSame)
{
    vrex::testing::TemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("friend.png"));
    for (const bool dark : {false, true}) {
        const QImage image = renderQrCode(friendLink, 300, dark ? brand::white : brand::blue,
                                          dark ? darkColors().background : brand::white);
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(image.save(path, "PNG"));
        const QImage loaded(path);
        ASSERT_FALSE(loaded.isNull());
        EXPECT_EQ(decodeQrCodes(loaded), QStringList{friendLink}) << (dark ? "dark" : "light");
    }
}

TEST(QrCodeTest, lightOnDarkIsReadThroughItsInverse)
{
    // The same code as white on black and black on white: both give the text.
    const QImage darkOnLight = renderQrCode(friendLink, 260, Qt::black, Qt::white);
    QImage lightOnDark = darkOnLight;
    lightOnDark.invertPixels();
    EXPECT_EQ(decodeQrCodes(darkOnLight), QStringList{friendLink});
    EXPECT_EQ(decodeQrCodes(lightOnDark), QStringList{friendLink});
}

TEST(QrCodeTest, theWorkerGivesWhatTheCallGives)
{
    const QImage image = renderQrCode(QStringLiteral("https://vrex.sk/walls/w1"), 200, brand::blue, brand::white);
    EXPECT_EQ(awaitTask(decodeQrCodesOnWorker(image)), QStringList{QStringLiteral("https://vrex.sk/walls/w1")});
}

TEST(QrCodeTest, picturesWithoutACodeGiveNothing)
{
    EXPECT_TRUE(decodeQrCodes(QImage()).isEmpty());
    QImage blank(200, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_TRUE(decodeQrCodes(blank).isEmpty());
}

TEST(QrCodeTest, theMatrixHoldsTheEyesInItsCornersAndRefusesWhatFitsNoCode)
{
    const std::optional<QrMatrix> matrix = QrMatrix::encode(friendLink);
    ASSERT_TRUE(matrix);
    const int n = matrix->size();
    EXPECT_GE(n, 21);
    EXPECT_EQ((n - 17) % 4, 0);  // a real version's size
    // Each eye: dark border, light ring, dark middle.
    for (const QPoint origin : {QPoint(0, 0), QPoint(n - 7, 0), QPoint(0, n - 7)}) {
        EXPECT_TRUE(matrix->isDark(origin.x(), origin.y()));
        EXPECT_FALSE(matrix->isDark(origin.x() + 1, origin.y() + 1));
        EXPECT_TRUE(matrix->isDark(origin.x() + 3, origin.y() + 3));
        EXPECT_TRUE(matrix->inFinder(origin.x() + 6, origin.y() + 6));
    }
    EXPECT_FALSE(matrix->inFinder(n - 1, n - 1));
    EXPECT_FALSE(matrix->isDark(-1, 0));
    EXPECT_FALSE(QrMatrix::encode(QString()).has_value());
    EXPECT_FALSE(QrMatrix::encode(QString(5000, QLatin1Char('x'))).has_value());
    EXPECT_TRUE(renderQrCode(QString(), 100, Qt::black, Qt::white).isNull());
}

TEST(QrCodeTest, textsBeyondAsciiComeBackUnchanged)
{
    const QString text = QStringLiteral("Ďakujem, priateľ — Привіт");
    EXPECT_EQ(decodeQrCodes(renderQrCode(text, 260, Qt::black, Qt::white)), QStringList{text});
}

}  // namespace
}  // namespace vrex::testing

namespace vrex {
namespace {

// Each level reads back as the same text in square modules; a lower level never needs more modules.
TEST(QrCodeTest, everyCorrectionLevelReadsBackInSquareModules)
{
    const QString link = QStringLiteral("https://vrex.sk/comp/Xk29fQ.granit%20hall");
    int previous = 0;
    for (const QrMatrix::Correction level : {QrMatrix::Correction::L, QrMatrix::Correction::M, QrMatrix::Correction::Q,
                                             QrMatrix::Correction::H}) {
        const std::optional<QrMatrix> matrix = QrMatrix::encode(link, level);
        ASSERT_TRUE(matrix);
        EXPECT_GE(matrix->size(), previous);
        previous = matrix->size();
        QImage image(4 * (matrix->size() + 8), 4 * (matrix->size() + 8), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        paintQrSquares(painter, QRectF(16, 16, 4 * matrix->size(), 4 * matrix->size()), *matrix, Qt::black);
        painter.end();
        EXPECT_EQ(decodeQrCodes(image), QStringList{link}) << static_cast<int>(level);
        // The top-left module is a full square: its outer corner pixel is dark.
        EXPECT_EQ(image.pixelColor(16, 16), QColor(Qt::black));
    }
    EXPECT_LT(QrMatrix::encode(link, QrMatrix::Correction::L)->size(), QrMatrix::encode(link, QrMatrix::Correction::H)->size());
}

}  // namespace
}  // namespace vrex
