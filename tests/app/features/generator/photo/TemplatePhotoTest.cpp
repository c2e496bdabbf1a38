// Preparing a template photo: the sizes it comes out at, upright by its orientation tag, a JPEG of
// quality 82 without metadata whose lens data travels beside it, a PNG re-encoded, and the
// whole-decode fallback held to its budget, so huge or hostile files end in the user's message.
#include "app/l10n/Locale.h"
#include "core/io/PhotoDecoding.h"
#include "core/localization/AppStrings.h"
#include "core/widgets/UserFacingException.h"
#include "features/generator/data/TemplatePhoto.h"
#include "tests/app/features/generator/photo/MadeJpegs.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/PeakMemory.h"

#include <QBuffer>
#include <QImageReader>
#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <cstdint>

using namespace vrex;
namespace made = vrex::testing::madeJpegs;
using vrex::testing::awaitTask;

namespace {

class TemplatePhotoTest : public ::testing::Test {
protected:
    void SetUp() override { AppStrings::update(l10n::Locale(u"en"), l10n::Locale(u"en")); }
    void TearDown() override { AppStrings::update(l10n::Locale(u"sk"), l10n::Locale(u"sk")); }
};

QImage decodedJpeg(const QByteArray& jpeg)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    return reader.read();
}

// The first value (the DC step) of the JPEG's first quantisation table: libjpeg's quality 82 turns
// the standard luminance step 16 into 6 (quality 75 into 8, 90 into 3).
int firstLuminanceStep(const QByteArray& jpeg)
{
    const qsizetype at = jpeg.indexOf("\xFF\xDB");
    if (at < 0 || at + 5 >= jpeg.size()) return -1;
    return static_cast<unsigned char>(jpeg.at(at + 5));
}

std::uint32_t pngCrc(const QByteArray& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

QByteArray bigEndian32(std::uint32_t v)
{
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i) b[3 - i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    return bigEndian32(static_cast<std::uint32_t>(data.size())) + type + data + bigEndian32(pngCrc(type + data));
}

// A PNG whose header states a picture of the given size, followed by a few bytes of picture data.
QByteArray pngClaiming(std::uint32_t width, std::uint32_t height)
{
    const QByteArray header = bigEndian32(width) + bigEndian32(height) + QByteArray("\x08\x06\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", QByteArray("\x78\x9C\x63\x60\x00\x00\x00\x02\x00\x01", 10)) + pngChunk("IEND", QByteArray());
}

// A real JPEG whose frame header is changed to state the given size.
QByteArray jpegClaiming(int width, int height)
{
    QByteArray jpeg = made::encoded(made::quadrants(64, 48), "jpeg");
    const qsizetype frame = jpeg.indexOf("\xFF\xC0");
    jpeg[frame + 5] = static_cast<char>(height >> 8);
    jpeg[frame + 6] = static_cast<char>(height & 0xFF);
    jpeg[frame + 7] = static_cast<char>(width >> 8);
    jpeg[frame + 8] = static_cast<char>(width & 0xFF);
    return jpeg;
}

void expectLoadFailed(const std::function<void()>& run)
{
    try {
        run();
        ADD_FAILURE() << "no failure";
    } catch (const UserFacingException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("The photo could not be loaded."));
    }
}

// The photo log's debug lines while it lives.
class PhotoLogLines {
public:
    PhotoLogLines()
    {
        lines().clear();
        QLoggingCategory::setFilterRules(QStringLiteral("vrex.generator.photo.debug=true"));
        previous_ = qInstallMessageHandler(&PhotoLogLines::capture);
    }
    ~PhotoLogLines()
    {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
    }
    static QStringList& lines()
    {
        static QStringList kept;
        return kept;
    }

private:
    static void capture(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        if (QByteArray(context.category ? context.category : "") == "vrex.generator.photo") lines() << message;
    }
    QtMessageHandler previous_ = nullptr;
};

}  // namespace

TEST_F(TemplatePhotoTest, comesOutAtMost2048PixelsOnItsLongestSide)
{
    struct Case {
        int width, height;
        int preparedWidth, preparedHeight;
    };
    const Case cases[] = {{4000, 3000, 2048, 1536}, {1024, 768, 1024, 768}, {3000, 4000, 1536, 2048}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const QByteArray file = made::encoded(made::quadrants(c.width, c.height), "jpeg", 90);
        ASSERT_EQ(firstLuminanceStep(file), 3);
        const TemplatePhoto photo = awaitTask(prepareTemplatePhoto(file), 20000);
        EXPECT_EQ(photo.width, c.preparedWidth);
        EXPECT_EQ(photo.height, c.preparedHeight);
        const QImage prepared = decodedJpeg(photo.bytes);
        EXPECT_EQ(prepared.size(), QSize(c.preparedWidth, c.preparedHeight));
        // Encoded again at quality 82, also when the size is kept.
        EXPECT_EQ(firstLuminanceStep(photo.bytes), 6);
        EXPECT_FALSE(photo.exif);
        const DecodedTemplatePhoto decoded = decodeTemplatePhoto(file, kPhotoDecodeBudgetBytes);
        EXPECT_EQ(decoded.unchanged, c.width <= 2048 && c.height <= 2048);
        EXPECT_EQ(decoded.rgba.size(), qsizetype(decoded.width) * decoded.height * 4);
        // The picture itself, not a blank: the top left quadrant stays red.
        EXPECT_GT(QColor(prepared.pixel(prepared.width() / 4, prepared.height() / 4)).red(), 200);
    }
}

TEST_F(TemplatePhotoTest, isTurnedUprightAndItsLensDataTravelsBesideTheJpeg)
{
    made::TiffBlock tiff(false);
    tiff.make("Google").model("Pixel 7").orientation(6).focal(681, 100).focal35Short(24);
    const QByteArray file = made::jpegWith(made::quadrants(4000, 3000), made::exifSegment(tiff.bytes()));
    const TemplatePhoto photo = awaitTask(prepareTemplatePhoto(file), 20000);

    EXPECT_EQ(QSize(photo.width, photo.height), QSize(1536, 2048));
    ASSERT_TRUE(photo.exif);
    EXPECT_EQ(photo.exif->describe(QStringLiteral("equiv.")), QString::fromUtf8("Google Pixel 7 · 6.8 mm (24 mm equiv.)"));
    // The JPEG carries no metadata: nothing turns it a second time.
    EXPECT_FALSE(readExif(photo.bytes));
    EXPECT_LT(photo.bytes.indexOf("Exif"), 0);

    // A quarter turn clockwise: the stored top left (red) is now the top right, the stored bottom
    // left (blue) the top left.
    const QImage prepared = decodedJpeg(photo.bytes);
    ASSERT_EQ(prepared.size(), QSize(1536, 2048));
    const QColor topRight = prepared.pixel(prepared.width() * 3 / 4, prepared.height() / 4);
    const QColor topLeft = prepared.pixel(prepared.width() / 4, prepared.height() / 4);
    EXPECT_GT(topRight.red(), 200);
    EXPECT_LT(topRight.green(), 60);
    EXPECT_GT(topLeft.blue(), 200);
    EXPECT_LT(topLeft.red(), 60);
}

TEST_F(TemplatePhotoTest, aPngHasNoLensDataAndIsStillScaledAndEncoded)
{
    const QByteArray file = made::encoded(made::quadrants(2500, 1000), "png");
    const TemplatePhoto photo = awaitTask(prepareTemplatePhoto(file), 20000);
    EXPECT_FALSE(photo.exif);
    EXPECT_TRUE(photo.bytes.startsWith("\xFF\xD8"));
    EXPECT_EQ(QSize(photo.width, photo.height), QSize(2048, 819));
    EXPECT_EQ(decodedJpeg(photo.bytes).size(), QSize(2048, 819));
    EXPECT_EQ(firstLuminanceStep(photo.bytes), 6);
}

TEST_F(TemplatePhotoTest, theWholeDecodeScalesWithinItsBudgetAndRefusesMore)
{
    const QByteArray large = made::encoded(made::quadrants(3000, 2000), "png");
    const DecodedTemplatePhoto scaled = decodeTemplatePhotoWhole(large, kPhotoDecodeBudgetBytes);
    EXPECT_EQ(QSize(scaled.width, scaled.height), QSize(2048, 1365));
    EXPECT_FALSE(scaled.unchanged);
    ASSERT_EQ(scaled.rgba.size(), qsizetype(2048) * 1365 * 4);
    // Red, green, blue, alpha in that order: the top left pixel is opaque red.
    EXPECT_EQ(static_cast<unsigned char>(scaled.rgba[0]), 255);
    EXPECT_EQ(static_cast<unsigned char>(scaled.rgba[1]), 0);
    EXPECT_EQ(static_cast<unsigned char>(scaled.rgba[3]), 255);

    const DecodedTemplatePhoto small = decodeTemplatePhotoWhole(made::encoded(made::quadrants(640, 480), "png"), kPhotoDecodeBudgetBytes);
    EXPECT_EQ(QSize(small.width, small.height), QSize(640, 480));
    EXPECT_TRUE(small.unchanged);

    // 3000 x 2000 takes 24 MB decoded: more than a budget of 8 MiB, by either way.
    const qint64 smallBudget = 8LL * 1024 * 1024;
    expectLoadFailed([&] { decodeTemplatePhotoWhole(large, smallBudget); });
    expectLoadFailed([&] { decodeTemplatePhoto(large, smallBudget); });
}

TEST_F(TemplatePhotoTest, hugeOrHostileFilesEndInTheUsersMessageWithoutTheirMemory)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"png stating 40000 x 40000", pngClaiming(40000, 40000)},
        {"jpeg stating 60000 x 60000", jpegClaiming(60000, 60000)},
        {"png stating 2^31 - 1 wide", pngClaiming(0x7FFFFFFFu, 1)},
        {"no image", QByteArray("not a photo at all")},
        {"empty", QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhotoLogLines log;
        const vrex::testing::PeakMemory peak;
        expectLoadFailed([&] { awaitTask(prepareTemplatePhoto(c.bytes)); });
        EXPECT_LT(peak.riseBytes(), kPhotoDecodeBudgetBytes + 32LL * 1024 * 1024);
        // The fast way failed first and the whole decode was tried (and held to the budget).
        ASSERT_FALSE(PhotoLogLines::lines().isEmpty());
        EXPECT_TRUE(PhotoLogLines::lines().front().startsWith(QStringLiteral("Image descriptor failed, full decode: ")))
            << PhotoLogLines::lines().front().toStdString();
    }
}

TEST_F(TemplatePhotoTest, theSlovakMessageComesFromTheCurrentCatalogue)
{
    AppStrings::update(l10n::Locale(u"sk"), l10n::Locale(u"sk"));
    try {
        awaitTask(prepareTemplatePhoto(QByteArray("garbage")));
        ADD_FAILURE() << "no failure";
    } catch (const UserFacingException& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Fotku sa nepodarilo načítať."));
    }
}

TEST(TemplatePhotoEncoding, refusesPixelsThatDoNotMatchTheSize)
{
    EXPECT_THROW(encodeTemplatePhotoJpeg(QByteArray(10, 0), 2, 2, 82), std::invalid_argument);
    const QByteArray jpeg = encodeTemplatePhotoJpeg(QByteArray(2 * 2 * 4, char(0x80)), 2, 2, 82);
    EXPECT_EQ(decodedJpeg(jpeg).size(), QSize(2, 2));
}
