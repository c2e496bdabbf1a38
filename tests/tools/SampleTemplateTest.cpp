// The bundled sample wall template: the checked-in fixture is what the painter makes from its
// seed (document for document), its photo decodes at its stated size, and it holds the mix the
// generator needs (about 300 holds of every grip, traced outlines, sections, zone lines, reach).
#include "tools/template-seed/SampleTemplate.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

#include <set>

namespace vrex::tools {
namespace {

using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

TEST(SampleTemplate, theCheckedInFixtureIsWhatThePainterMakes)
{
    const SampleTemplate made = makeSampleTemplate();
    const ValueMap bundled = sampleTemplateDocument();
    ASSERT_FALSE(bundled.isEmpty());
    EXPECT_EQ(bundled, made.document);
    EXPECT_EQ(sampleTemplateFromJson(sampleTemplateJson(made.document)), made.document);
    // Painted twice, the same pixels.
    EXPECT_EQ(makeSampleTemplate().photo, made.photo);

    QByteArray jpeg = sampleWallJpeg();
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QImageReader reader(&buffer, "jpeg");
    const QImage photo = reader.read();
    ASSERT_FALSE(photo.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(photo.size(), QSize(kSampleWallWidth, kSampleWallHeight));
    EXPECT_EQ(bundled.value("photoW"), Value(std::int64_t(kSampleWallWidth)));
    EXPECT_EQ(bundled.value("photoH"), Value(std::int64_t(kSampleWallHeight)));
}

TEST(SampleTemplate, itHoldsEveryKindOfHoldWithinThePhoto)
{
    const ValueMap document = sampleTemplateDocument();
    const ValueList* holds = document.value("holds").toList();
    ASSERT_TRUE(holds);
    EXPECT_EQ(holds->size(), std::size_t(kSampleWallHolds));
    std::set<std::int64_t> grips;
    int traced = 0;
    for (const Value& entry : *holds) {
        const ValueMap& hold = *entry.toMap();
        const double x = *hold.value("x").getIf<double>();
        const double y = *hold.value("y").getIf<double>();
        EXPECT_TRUE(x >= 0 && x <= 1 && y >= 0 && y <= 1);
        grips.insert(*hold.value("d").getIf<std::int64_t>());
        if (const ValueList* outline = hold.value("o").toList()) {
            ++traced;
            EXPECT_TRUE(outline->size() >= 6 && outline->size() <= 48 && outline->size() % 2 == 0);
        }
    }
    EXPECT_EQ(grips, (std::set<std::int64_t>{0, 1, 2}));
    EXPECT_EQ(traced, kSampleWallHolds / 3);
    EXPECT_EQ(document.value("lengths").toList()->size() + 1, document.value("bounds").toList()->size());
    for (const char* line : {"startLo", "startHi", "feet", "top"}) EXPECT_TRUE(document.value(line).toMap()) << line;
    EXPECT_TRUE(document.value("reach").toMap());
}

}  // namespace
}  // namespace vrex::tools
