// The EXIF reader on made files: both byte orders, values stored inline, an XMP block before the
// EXIF one, the make folded into the model, values that read as none, and damaged files (every
// truncation, mutated bytes and hostile offsets) that never throw or read outside the bytes.
#include "features/generator/domain/ExifReader.h"
#include "tests/app/features/generator/photo/MadeJpegs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

using namespace vrex;
namespace made = vrex::testing::madeJpegs;

namespace {

made::TiffBlock pixelTiff(bool little)
{
    made::TiffBlock tiff(little);
    tiff.make("Google").model("Pixel 7").focal(681, 100).focal35Short(24);
    return tiff;
}

// A deterministic byte stream for the mutations (xorshift; the test needs no better).
struct ExifFuzzBytes {
    std::uint64_t state;
    std::uint64_t next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
};

void expectSensible(const std::optional<ExifInfo>& info)
{
    if (!info) return;
    EXPECT_TRUE(info->make || info->model || info->focalMm || info->focal35);
    EXPECT_FALSE(info->make && info->make->isEmpty());
    EXPECT_FALSE(info->model && info->model->isEmpty());
    EXPECT_FALSE(info->focalMm && !(*info->focalMm > 0));
    EXPECT_FALSE(info->focal35 && !(*info->focal35 >= 1));
}

}  // namespace

TEST(ExifReader, readsTheSameValuesInBothByteOrders)
{
    const QImage picture = made::quadrants(64, 48);
    for (const bool little : {true, false}) {
        SCOPED_TRACE(little ? "II" : "MM");
        const QByteArray file = made::jpegWith(picture, made::exifSegment(pixelTiff(little).bytes()));
        const std::optional<ExifInfo> info = readExif(file);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->make, QString("Google"));
        EXPECT_EQ(info->model, QString("Pixel 7"));
        ASSERT_TRUE(info->focalMm);
        EXPECT_DOUBLE_EQ(*info->focalMm, 6.81);
        EXPECT_EQ(info->focal35, 24.0);
    }
}

TEST(ExifReader, readsTextsOfAtMostFourBytesFromTheEntryItself)
{
    for (const bool little : {true, false}) {
        SCOPED_TRACE(little ? "II" : "MM");
        made::TiffBlock tiff(little);
        tiff.make("LGE").model("V30");  // with their zeros, 4 bytes each: stored in the entry
        ASSERT_EQ(tiff.ifd0.front().count, 4u);
        const std::optional<ExifInfo> info = readExif(made::headerOnly(made::exifSegment(tiff.bytes())));
        ASSERT_TRUE(info);
        EXPECT_EQ(info->make, QString("LGE"));
        EXPECT_EQ(info->model, QString("V30"));
        EXPECT_FALSE(info->focalMm);
        EXPECT_FALSE(info->focal35);
    }
}

TEST(ExifReader, skipsAnXmpBlockAndStopsAtTheStartOfScan)
{
    const QByteArray exif = made::exifSegment(pixelTiff(true).bytes());
    const std::optional<ExifInfo> afterXmp = readExif(made::headerOnly(made::xmpSegment() + exif));
    ASSERT_TRUE(afterXmp);
    EXPECT_EQ(afterXmp->model, QString("Pixel 7"));

    EXPECT_FALSE(readExif(made::headerOnly(made::xmpSegment())));
    // A block after the start of scan belongs to the picture data and is never reached.
    EXPECT_FALSE(readExif(made::headerOnly(made::xmpSegment()) + exif));
}

TEST(ExifReader, dropsAMakeThatStartsTheModelAndTrimsTexts)
{
    made::TiffBlock tiff(false);
    tiff.make("  Canon ").model(QByteArray("Canon EOS 5D\0junk", 17));
    const std::optional<ExifInfo> info = readExif(made::headerOnly(made::exifSegment(tiff.bytes())));
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->make);
    EXPECT_EQ(info->model, QString("Canon EOS 5D"));
}

TEST(ExifReader, readsTheEquivalentFocalLengthOfAnyIntegerType)
{
    made::TiffBlock asLong(true);
    asLong.focal35Long(28);
    const std::optional<ExifInfo> info = readExif(made::headerOnly(made::exifSegment(asLong.bytes())));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->focal35, 28.0);
    EXPECT_FALSE(info->make);

    // A SHORT in a big-endian file is its first two bytes, not the whole value field.
    made::TiffBlock asShort(false);
    asShort.focal35Short(26);
    asShort.exif.back().payload = asShort.u16(26) + QByteArray("\x7F\x7F", 2);
    EXPECT_EQ(readExif(made::headerOnly(made::exifSegment(asShort.bytes())))->focal35, 26.0);
}

TEST(ExifReader, givesNoneWithoutAnyWantedValue)
{
    const QImage picture = made::quadrants(32, 32);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    made::TiffBlock zeros(true);
    zeros.focal(50, 0).focal35Short(0);  // a zero denominator and a zero equivalent read as none
    made::TiffBlock blanks(false);
    blanks.make("   ").model("");
    made::TiffBlock onlyOrientation(true);
    onlyOrientation.orientation(6);
    QByteArray not42 = pixelTiff(true).bytes();
    not42[2] = 43;
    QByteArray badOrder = pixelTiff(true).bytes();
    badOrder[0] = 'X';
    const Case cases[] = {
        {"empty", QByteArray()},
        {"three bytes", QByteArray("\xFF\xD8\xFF", 3)},
        {"png", made::encoded(picture, "png")},
        {"jpeg without exif", made::encoded(picture, "jpeg")},
        {"zero focal lengths", made::headerOnly(made::exifSegment(zeros.bytes()))},
        {"blank texts", made::headerOnly(made::exifSegment(blanks.bytes()))},
        {"orientation only", made::headerOnly(made::exifSegment(onlyOrientation.bytes()))},
        {"not 42", made::headerOnly(made::exifSegment(not42))},
        {"unknown byte order", made::headerOnly(made::exifSegment(badOrder))},
        {"short tiff", made::headerOnly(made::exifSegment(QByteArray("II*\0", 4)))},
        {"segment past the end", QByteArray("\xFF\xD8\xFF\xE1\x10\x00Exif\0\0II", 14)},
        {"length below two", QByteArray("\xFF\xD8\xFF\xE1\x00\x01Exif\0\0", 12)},
        {"no marker", QByteArray("\xFF\xD8\x00\xE1\x00\x10", 6)},
        {"end of image first", QByteArray("\xFF\xD8\xFF\xD9", 4) + made::exifSegment(pixelTiff(true).bytes())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(readExif(c.bytes));
    }
}

TEST(ExifReader, hostileOffsetsAndCountsReadNothingOutsideTheBlock)
{
    struct Case {
        const char* name;
        std::function<void(made::TiffBlock&)> spoil;
    };
    const Case cases[] = {
        {"text offset near 2^32", [](made::TiffBlock& t) { t.ifd0[1].rawValue = 0xFFFFFFF0u; }},
        {"text count near 2^32", [](made::TiffBlock& t) { t.ifd0[1].count = 0xFFFFFFFFu; }},
        {"rational offset past the end", [](made::TiffBlock& t) { t.exif[0].rawValue = 0xFFFFFFFCu; }},
        {"exif pointer past the end", [](made::TiffBlock& t) {
             t.exif.clear();
             t.ifd0.push_back({34665, 4, 1, QByteArray(), 0x7FFFFFFFu});
         }},
    };
    for (const bool little : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (little ? " II" : " MM"));
            made::TiffBlock tiff = pixelTiff(little);
            c.spoil(tiff);
            const std::optional<ExifInfo> info = readExif(made::headerOnly(made::exifSegment(tiff.bytes())));
            expectSensible(info);
            // The make is read from the block even when the model's value points nowhere.
            ASSERT_TRUE(info);
            EXPECT_EQ(info->make, QString("Google"));
        }
    }

    // An IFD0 offset near 2^32, and an entry count far beyond the bytes: none, quietly.
    QByteArray farIfd = pixelTiff(true).bytes();
    farIfd.replace(4, 4, QByteArray("\xF8\xFF\xFF\xFF", 4));
    EXPECT_FALSE(readExif(made::headerOnly(made::exifSegment(farIfd))));
    QByteArray manyEntries = pixelTiff(false).bytes();
    manyEntries.replace(8, 2, QByteArray("\xFF\xFF", 2));
    expectSensible(readExif(made::headerOnly(made::exifSegment(manyEntries))));
}

TEST(ExifReader, damagedFilesNeverThrowAndGiveSensibleValues)
{
    const QByteArray whole = made::jpegWith(made::quadrants(16, 16),
                                            made::xmpSegment() + made::exifSegment(pixelTiff(false).bytes()));
    ASSERT_TRUE(readExif(whole));
    // Cut at every length: the bytes a scan or an IFD relies on may end anywhere.
    for (qsizetype length = 0; length < whole.size(); ++length) expectSensible(readExif(whole.left(length)));
    // Mutated bytes within the header (the picture data is never read).
    ExifFuzzBytes random{0x9E3779B97F4A7C15ULL};
    const qsizetype header = whole.indexOf("\xFF\xDA");
    ASSERT_GT(header, 0);
    int stillRead = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray spoiled = whole;
        const int changes = 1 + static_cast<int>(random.next() % 6);
        for (int k = 0; k < changes; ++k) {
            const qsizetype at = static_cast<qsizetype>(random.next() % static_cast<std::uint64_t>(header));
            spoiled[at] = static_cast<char>(random.next() & 0xFF);
        }
        const std::optional<ExifInfo> info = readExif(spoiled);
        expectSensible(info);
        if (info) ++stillRead;
    }
    // Most single-byte damage falls on bytes the reader does not depend on.
    EXPECT_GT(stillRead, 0);
}

TEST(ExifInfo, describesCameraAndLensInOneLine)
{
    const QString equiv = QStringLiteral("equiv.");
    struct Case {
        ExifInfo info;
        const char* text;
    };
    const Case cases[] = {
        {{std::nullopt, std::nullopt, std::nullopt, 26.0}, "(26 mm equiv.)"},
        {{std::nullopt, std::nullopt, 4.2, std::nullopt}, "4.2 mm"},
        {{std::nullopt, std::nullopt, 26.0, std::nullopt}, "26 mm"},
        {{QString("Google"), QString("Pixel 7"), 6.81, 24.0}, "Google Pixel 7 · 6.8 mm (24 mm equiv.)"},
        {{std::nullopt, QString("iPhone 12"), std::nullopt, std::nullopt}, "iPhone 12"},
        {{QString("Apple"), std::nullopt, std::nullopt, 13.0}, "Apple · (13 mm equiv.)"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.info.describe(equiv), QString::fromUtf8(c.text));
    EXPECT_EQ(ExifInfo({std::nullopt, std::nullopt, std::nullopt, 26.0}).describe(QStringLiteral("ekv.")),
              QStringLiteral("(26 mm ekv.)"));
}
