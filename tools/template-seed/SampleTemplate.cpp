/*
 * Generates a sample climbing wall from a fixed seed, as a painted photo and a matching template
 * document, and converts such documents to and from JSON. makeSampleTemplate draws all holds
 * first, then paints them and stores them from the same list, so photo and document show the same
 * positions. Positions are fractions of the photo's width and height, with y growing downwards,
 * and are scaled to pixels only for painting. The JSON writer and reader work as a pair that keeps
 * whole numbers and reals apart. The last two functions load a ready-made photo and document from
 * the Qt resources.
 */
#include "tools/template-seed/SampleTemplate.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <cstdint>
#include <numbers>

namespace vrex::tools {

namespace {

using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

// SplitMix64: a fixed, published sequence, so the sample is the same everywhere.
class SampleDraws {
public:
    explicit SampleDraws(std::uint64_t seed) : state_(seed) {}
    // Steps the state by a fixed constant and mixes a copy of it. Unsigned arithmetic wraps at 64
    // bits, which the sequence relies on.
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // In [0, 1), from the top 53 bits.
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    // Uses up exactly one draw, even when low equals high.
    double between(double low, double high) { return low + (high - low) * unit(); }

private:
    std::uint64_t state_;
};

// Every hold depends on this seed and on the order of the draws, so changing either gives a
// different wall and photo.
constexpr std::uint64_t kSampleSeed = 20261220;
constexpr int kSampleColumns = 20;
constexpr int kSampleRows = 15;
// The grid has 20 * 15 = 300 cells with one hold each, so the public hold count must change
// together with the grid.
static_assert(kSampleColumns * kSampleRows == kSampleWallHolds);

// Halves away from zero, as the stored format rounds.
double sampleRounded(double value, int decimals)
{
    // With 4 decimals, 0.123456 becomes 1234.56, then 1235, then 0.1235. A half moves away from
    // zero: with 0 decimals, 2.5 gives 3 and -2.5 gives -3.
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// A line across the wall, given by its values at the left and the right end, so it may slope.
Value sampleLine(double left, double right)
{
    return ValueMap{{"l", sampleRounded(left, 4)}, {"r", sampleRounded(right, 4)}};
}

// The painted colours of holds: the strong plastic colours of a gym.
QColor sampleHoldColour(SampleDraws& draws)
{
    static const QColor colours[] = {QColor(0xE5, 0x39, 0x35), QColor(0xFB, 0xC0, 0x2D), QColor(0x43, 0xA0, 0x47),
                                     QColor(0x1E, 0x88, 0xE5), QColor(0x8E, 0x24, 0xAA), QColor(0xFF, 0x70, 0x43),
                                     QColor(0x26, 0xC6, 0xDA), QColor(0x21, 0x21, 0x21), QColor(0xF4, 0xF4, 0xF4),
                                     QColor(0xEC, 0x40, 0x7A)};
    return colours[draws.next() % std::size(colours)];
}

struct SampleHold {
    double x = 0;
    double y = 0;
    int grip = 1;  // 0 easy, 1 medium, 2 hard
    int size = 1;  // the dot: 0 small, 1 medium, 2 large
    // A flat list x0, y0, x1, y1 and so on, in fractions of the photo; empty when the hold is not
    // traced.
    ValueList outline;
    QColor colour;
};

// The draws run in a fixed order: x, y, grip, size, colour and then the outline. Easy holds take
// an extra draw for their size and traced holds take more for their ring, so adding or removing a
// draw shifts all holds after it.
SampleHold makeSampleHold(SampleDraws& draws, int column, int row)
{
    SampleHold hold;
    // The grid leaves margins of 0.04 at the sides and 0.05 at the top and bottom. A cell is 0.92
    // / 20 = 0.046 wide and 0.90 / 15 = 0.06 high.
    const double cellW = 0.92 / kSampleColumns;
    const double cellH = 0.90 / kSampleRows;
    // Column 0 without a shift lies at 0.04 + 0.046 * 0.5 = 0.063. The shift of at most 0.35 of a
    // cell keeps the centre inside its own cell, so neighbours in a row stay at least 0.3 of a
    // cell apart.
    hold.x = sampleRounded(0.04 + cellW * (column + 0.5 + draws.between(-0.35, 0.35)), 4);
    hold.y = sampleRounded(0.05 + cellH * (row + 0.5 + draws.between(-0.35, 0.35)), 4);
    const double kind = draws.unit();
    // About a quarter of the holds become easy, half medium and a quarter hard.
    hold.grip = kind < 0.25 ? 0 : (kind < 0.75 ? 1 : 2);
    // Easy holds are large in about 7 of 10 cases and otherwise medium; medium grips get a medium
    // dot and hard ones a small dot.
    hold.size = hold.grip == 0 ? (draws.unit() < 0.7 ? 2 : 1) : (hold.grip == 1 ? 1 : 0);
    hold.colour = sampleHoldColour(draws);
    // Every third hold is traced: an uneven ring of 8 to 14 points around its centre.
    if ((column + row * kSampleColumns) % 3 == 0) {
        const int points = 8 + static_cast<int>(draws.next() % 7);
        const double radius = hold.grip == 0 ? 0.022 : (hold.grip == 1 ? 0.014 : 0.008);
        // The reach is a fraction of the width. Multiplying by width / height turns it into a
        // fraction of the height with the same length in pixels, so the ring is not squashed.
        const double aspect = static_cast<double>(kSampleWallWidth) / kSampleWallHeight;
        for (int i = 0; i < points; ++i) {
            const double angle = 2.0 * std::numbers::pi * i / points;
            const double reach = radius * draws.between(0.7, 1.3);
            // Clamped so that a ring near the edge of the photo keeps its points between 0 and 1.
            hold.outline.emplace_back(sampleRounded(std::clamp(hold.x + reach * std::cos(angle), 0.0, 1.0), 4));
            hold.outline.emplace_back(sampleRounded(std::clamp(hold.y + reach * aspect * std::sin(angle), 0.0, 1.0), 4));
        }
    }
    return hold;
}

ValueMap sampleHoldMap(const SampleHold& hold)
{
    ValueMap map{{"x", hold.x}, {"y", hold.y}, {"d", std::int64_t(hold.grip)}};
    // Written only when it differs from medium, so a hold without "r" has size 1. In the same way,
    // a missing "o" means an untraced hold.
    if (hold.size != 1) map.insert("r", std::int64_t(hold.size));
    if (!hold.outline.empty()) map.insert("o", hold.outline);
    return map;
}

// The wall: a grey panel per section, lighter as it leans out, with its bolt holes and seams.
void paintSampleWall(QPainter& painter, const ValueList& bounds, SampleDraws& draws)
{
    const QSizeF size(kSampleWallWidth, kSampleWallHeight);
    painter.fillRect(QRectF(QPointF(0, 0), size), QColor(0x5A, 0x5C, 0x60));
    // Neighbouring bounds enclose one section, so four bounds give three. They run from the foot
    // of the wall upwards with falling values, which makes bounds[i] the lower edge. Each must
    // hold a double, as the pointers are used unchecked.
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        const double bottom = *bounds[i].getIf<double>() * size.height();
        const double top = *bounds[i + 1].getIf<double>() * size.height();
        // The sections start from shades 140, 158 and 176; each darkens by 22 towards its lower
        // edge.
        const int shade = 0x8C + static_cast<int>(i) * 0x12;
        QLinearGradient light(0, top, 0, bottom);
        light.setColorAt(0, QColor(shade, shade, shade + 4));
        light.setColorAt(1, QColor(shade - 0x16, shade - 0x16, shade - 0x12));
        painter.fillRect(QRectF(0, top, size.width(), bottom - top), light);
        painter.setPen(QPen(QColor(0x3C, 0x3E, 0x42), 3));
        painter.drawLine(QPointF(0, bottom), QPointF(size.width(), bottom));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x38, 0x38, 0x3C));
    for (double y = 20; y < size.height(); y += 40) {
        // One draw per row shifts its bolt holes by less than a pixel. These draws come after
        // those of the holds, so they leave the hold data alone.
        for (double x = 20 + draws.between(0, 1); x < size.width(); x += 40) painter.drawEllipse(QPointF(x, y), 2.2, 2.2);
    }
    // The floor mat below the wall.
    const double floor = *bounds.front().getIf<double>() * size.height();
    painter.fillRect(QRectF(0, floor, size.width(), size.height() - floor), QColor(0x2B, 0x3A, 0x55));
}

void paintSampleHold(QPainter& painter, const SampleHold& hold)
{
    const QColor edge = hold.colour.darker(160);
    painter.setPen(QPen(edge, 2));
    painter.setBrush(hold.colour);
    if (!hold.outline.empty()) {
        QPolygonF polygon;
        // Takes the numbers in pairs, x then y, as makeSampleHold stored them.
        for (std::size_t i = 0; i + 1 < hold.outline.size(); i += 2) {
            polygon << QPointF(*hold.outline[i].getIf<double>() * kSampleWallWidth,
                               *hold.outline[i + 1].getIf<double>() * kSampleWallHeight);
        }
        QPainterPath path;
        path.addPolygon(polygon);
        path.closeSubpath();
        painter.drawPath(path);
        // A traced hold ends here; the dot and its bolt are only for holds without an outline.
        return;
    }
    static constexpr double dotRadius[] = {0.008, 0.016, 0.03};
    // Indexed by the dot size 0 to 2. The radius is a fraction of the width, and the ellipse is
    // drawn a fifth flatter than wide.
    const double radius = dotRadius[hold.size] * kSampleWallWidth;
    painter.drawEllipse(QPointF(hold.x * kSampleWallWidth, hold.y * kSampleWallHeight), radius, radius * 0.8);
    // A bolt in the middle, as on a real hold.
    painter.setPen(Qt::NoPen);
    painter.setBrush(edge);
    painter.drawEllipse(QPointF(hold.x * kSampleWallWidth, hold.y * kSampleWallHeight), 2.5, 2.5);
}

// The fields that hold whole numbers in the stored format, by where the map sits; every other
// number is a real ("r" is a hold's dot size but a line's or the reach's real).
enum class SampleMapKind { Document, Hold, Other };

// The same key can differ by place: "r" in a hold is a whole number such as 2, while "r" in the
// reach map is a real such as 0.24.
bool sampleIntegerField(SampleMapKind kind, const QString& key)
{
    switch (kind) {
    case SampleMapKind::Document:
        return key == QLatin1String("v") || key == QLatin1String("photoW") || key == QLatin1String("photoH") ||
               key == QLatin1String("routeCount");
    case SampleMapKind::Hold:
        return key == QLatin1String("d") || key == QLatin1String("r");
    case SampleMapKind::Other:
        return key == QLatin1String("z");
    }
    return false;
}

QByteArray sampleNumberJson(double value)
{
    QByteArray text = QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
    // Marks a real as such: 15 is written as "15.0". Text with a point or an exponent is already
    // recognisable and stays as it is.
    if (!text.contains('.') && !text.contains('e') && !text.contains("n")) text += ".0";
    return text;
}

QByteArray sampleValueJson(const Value& value)
{
    if (value.isNull()) return "null";
    if (const auto* flag = value.getIf<bool>()) return *flag ? "true" : "false";
    if (const auto* integer = value.getIf<std::int64_t>()) return QByteArray::number(*integer);
    if (const auto* real = value.getIf<double>()) return sampleNumberJson(*real);
    if (const auto* text = value.getIf<QString>()) {
        // Qt escapes the string inside a one-element array, and the brackets are then cut off:
        // ["a"] becomes "a".
        return QJsonDocument(QJsonArray{*text}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    }
    if (const ValueList* list = value.toList()) {
        QByteArray out = "[";
        for (std::size_t i = 0; i < list->size(); ++i) out += (i ? "," : "") + sampleValueJson((*list)[i]);
        return out + "]";
    }
    if (const ValueMap* map = value.toMap()) {
        QByteArray out = "{";
        bool first = true;
        for (const auto& [key, item] : *map) {
            // Keys go through the string branch as well, so they are quoted and escaped like
            // values.
            out += (first ? "" : ",") + sampleValueJson(Value(key)) + ":" + sampleValueJson(item);
            first = false;
        }
        return out + "}";
    }
    // A value of a kind not handled above is written as null.
    return "null";
}

Value sampleValueFromJson(const QJsonValue& json, bool integer, SampleMapKind kind)
{
    switch (json.type()) {
    case QJsonValue::Bool:
        return json.toBool();
    case QJsonValue::Double:
        // QJsonValue has one number type for both kinds, so the flag worked out from the key
        // decides between integer and real.
        if (integer) return static_cast<std::int64_t>(json.toInteger());
        return json.toDouble();
    case QJsonValue::String:
        return json.toString();
    case QJsonValue::Array: {
        ValueList list;
        // List items are read as reals but keep the list's kind, which is how the maps inside
        // "holds" come to be read as holds.
        for (const QJsonValue& item : json.toArray()) list.push_back(sampleValueFromJson(item, false, kind));
        return list;
    }
    case QJsonValue::Object: {
        ValueMap map;
        const QJsonObject object = json.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            // Only "holds" at the top level counts; any other nested value is read as Other,
            // including those inside a hold.
            const bool holds = kind == SampleMapKind::Document && it.key() == QLatin1String("holds");
            map.insert(it.key(), sampleValueFromJson(*it, sampleIntegerField(kind, it.key()),
                                                     holds ? SampleMapKind::Hold : SampleMapKind::Other));
        }
        return map;
    }
    default:
        return Value();
    }
}

}  // namespace

SampleTemplate makeSampleTemplate()
{
    SampleDraws draws(kSampleSeed);
    const ValueList bounds{0.95, 0.62, 0.33, 0.05};
    std::vector<SampleHold> holds;
    holds.reserve(kSampleWallHolds);
    // All holds are drawn before any painting, row by row, so the paint code can change its own
    // draws without moving a hold.
    for (int row = 0; row < kSampleRows; ++row) {
        for (int column = 0; column < kSampleColumns; ++column) holds.push_back(makeSampleHold(draws, column, row));
    }

    SampleTemplate sample;
    sample.photo = QImage(kSampleWallWidth, kSampleWallHeight, QImage::Format_RGB32);
    {
        QPainter painter(&sample.photo);
        painter.setRenderHint(QPainter::Antialiasing);
        paintSampleWall(painter, bounds, draws);
        for (const SampleHold& hold : holds) paintSampleHold(painter, hold);
    }

    // Kept in the order of drawing, so a hold's place in the list is column + row * 20.
    ValueList holdMaps;
    for (const SampleHold& hold : holds) holdMaps.emplace_back(sampleHoldMap(hold));
    // The three lengths and three angles belong to the three sections between the four bounds, so
    // these lists must change together.
    sample.document = ValueMap{
        {"v", std::int64_t(1)},
        {"wallId", "sample-wall"},
        {"authorId", ""},
        {"name", "Sample wall"},
        {"mapX", Value()},
        {"mapY", Value()},
        {"startLo", sampleLine(0.8, 0.79)},
        {"startHi", sampleLine(0.6, 0.62)},
        {"authorName", ""},
        {"photoUrl", ""},
        {"photoW", std::int64_t(kSampleWallWidth)},
        {"photoH", std::int64_t(kSampleWallHeight)},
        {"camMake", Value()},
        {"camModel", Value()},
        {"focalMm", Value()},
        {"focal35", Value()},
        {"bounds", bounds},
        {"lengths", ValueList{1.6, 1.9, 1.5}},
        {"angles", ValueList{0.0, 15.0, 35.0}},
        {"reach", ValueMap{{"x", 0.5}, {"y", 0.55}, {"r", 0.24}}},
        {"holds", holdMaps},
        {"feet", sampleLine(0.84, 0.86)},
        {"top", sampleLine(0.17, 0.15)},
    };
    return sample;
}

// Puts each top-level field and each hold on a line of its own, so a change to one hold shows as a
// change to one line.
QByteArray sampleTemplateJson(const ValueMap& document)
{
    QByteArray out = "{\n";
    bool first = true;
    for (const auto& [key, value] : document) {
        if (!first) out += ",\n";
        first = false;
        out += "  " + sampleValueJson(Value(key)) + ": ";
        const ValueList* list = value.toList();
        if (key == QLatin1String("holds") && list) {
            out += "[\n";
            // A comma follows each hold except the last, as JSON allows no trailing comma.
            for (std::size_t i = 0; i < list->size(); ++i) out += "    " + sampleValueJson((*list)[i]) + (i + 1 < list->size() ? ",\n" : "\n");
            out += "  ]";
        } else {
            out += sampleValueJson(value);
        }
    }
    return out + "\n}\n";
}

ValueMap sampleTemplateFromJson(const QByteArray& json)
{
    // Text that cannot be parsed, or whose root is not an object, yields an empty object and so an
    // empty map, without an error.
    const Value value = sampleValueFromJson(QJsonDocument::fromJson(json).object(), false, SampleMapKind::Document);
    const ValueMap* map = value.toMap();
    return map ? *map : ValueMap{};
}

QByteArray sampleWallJpeg()
{
    QFile file(QStringLiteral(":/generator/sample-wall.jpg"));
    // A resource that cannot be opened gives empty bytes, so callers must check for that.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ValueMap sampleTemplateDocument()
{
    QFile file(QStringLiteral(":/generator/sample-template.json"));
    // Read through sampleTemplateFromJson so that whole-number fields come back as integers. An
    // empty map stands for both an unopened resource and unreadable JSON.
    return file.open(QIODevice::ReadOnly) ? sampleTemplateFromJson(file.readAll()) : ValueMap{};
}

}  // namespace vrex::tools
