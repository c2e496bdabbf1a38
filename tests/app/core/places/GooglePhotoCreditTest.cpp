#include "core/places/GooglePhotoCredit.h"
#include "tests/support/Pictures.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

TEST(GooglePhotoCredit, readsGoogleMapsAndTheAuthorUnlessThereIsNone)
{
    EXPECT_EQ(GooglePhotoCredit::creditText(QStringLiteral(" Jana Nováková ")), QStringLiteral("Google Maps · Jana Nováková"));
    EXPECT_EQ(GooglePhotoCredit::creditText(QStringLiteral("Google")), QStringLiteral("Google Maps"));
    EXPECT_EQ(GooglePhotoCredit::creditText(QStringLiteral("   ")), QStringLiteral("Google Maps"));
    EXPECT_EQ(GooglePhotoCredit::creditText(QString()), QStringLiteral("Google Maps"));

    GooglePhotoCredit credit(QStringLiteral("Peter"));
    EXPECT_EQ(credit.accessibleName(), QStringLiteral("Google Maps · Peter"));
    credit.setAuthorName(QStringLiteral("Google"));
    EXPECT_EQ(credit.accessibleName(), QStringLiteral("Google Maps"));
    EXPECT_GE(credit.sizeHint().height(), 10);
}

// The mark's four colours are where the arcs put them, and the bar runs from the centre right.
TEST(GooglePhotoCredit, theMarkPaintsItsFourColoursInTheirPlaces)
{
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paintGoogleCreditMark(painter, QRectF(0, 0, 100, 100));
    }
    const auto near = [&image](int x, int y, QRgb expected) {
        const QColor c = image.pixelColor(x, y);
        const QColor e = QColor::fromRgba(expected);
        return std::abs(c.red() - e.red()) < 40 && std::abs(c.green() - e.green()) < 40 && std::abs(c.blue() - e.blue()) < 40;
    };
    // Ring centre radius: (100 - 24) / 2 = 38 around (50, 50).
    EXPECT_TRUE(near(50, 12, 0xFFEA4335));   // top: red
    EXPECT_TRUE(near(12, 50, 0xFFFBBC05));   // left: yellow
    EXPECT_TRUE(near(50, 88, 0xFF34A853));   // bottom: green
    EXPECT_TRUE(near(85, 62, 0xFF4285F4));   // lower right: blue
    EXPECT_TRUE(near(75, 50, 0xFF4285F4));   // the bar
    EXPECT_TRUE(near(52, 50, 0xFF4285F4));   // the bar starts at the centre
    EXPECT_TRUE(near(85, 30, 0xFFFFFFFF));   // the opening of the G above the bar
}

TEST(GooglePhotoCredit, drawsOverAPhotoWithoutClipping)
{
    QWidget host;
    host.resize(240, 40);
    auto* credit = new GooglePhotoCredit(QStringLiteral("Jana Nováková"), &host);
    credit->move(8, 14);
    credit->resize(credit->sizeHint());
    QImage image(host.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x3A, 0x55, 0x70));
    host.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // The white disc behind the mark.
    const QColor disc = image.pixelColor(8 + 1, 14 + credit->height() / 2);
    EXPECT_GT(disc.red(), 150);
    keepPicture(image, QStringLiteral("google_photo_credit"));
    EXPECT_LE(credit->width(), 240);
}

}  // namespace
}  // namespace vrex::testing
