/*
 * Feeds the same bytes to two frame decoders and fails when they disagree. WireFrameGenerator
 * writes CBOR by hand, well formed or broken, and can damage a finished frame; wireCompare runs
 * both decoders under the same limits, holds their outcomes against each other and counts them in
 * a WireTally. The first test checks those counts at the end, so that a run in which nearly all
 * frames were refused cannot pass for agreement. The second test builds one large valid frame with
 * the encoder instead, and also compares the result with the values it started from.
 */
#include "platform/firestore/wire/WireCodec.h"
#include "platform/firestore/wire/WireReader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

// The one-pass reader against the tree path (decodeFrame, then decodeValue of the map) on many
// random frames and their mutations: both refuse, or both accept with the same values.
namespace vrex::firestore::wire {
namespace {

// Writes raw bytes instead of going through an encoder, so it can produce long heads, indefinite
// lengths, bad UTF-8 and stray breaks. Its choices come from one seeded engine, so an added or
// removed draw changes the frames that follow and with them the counts the test expects.
class WireFrameGenerator {
public:
    explicit WireFrameGenerator(std::uint64_t seed) : random_(seed) {}

    QByteArray frame()
    {
        QByteArray out;
        const int fields = below(5);
        const bool indefinite = chance(0.15);
        if (indefinite) out += char(0xbf);
        else head(out, 5, std::uint64_t(fields));
        for (int i = 0; i < fields; ++i) {
            key(out);
            item(out, 1);
        }
        if (indefinite) out += char(0xff);
        return out;
    }

    // A copy with a few bytes flipped, cut, inserted or removed.
    QByteArray mutated(const QByteArray& frame)
    {
        QByteArray out = frame;
        // One to three edits, each made on the result of the one before. A cut at position 0
        // leaves nothing, and the loop must stop there because no index would be valid.
        const int edits = 1 + below(3);
        for (int e = 0; e < edits && !out.isEmpty(); ++e) {
            const qsizetype at = qsizetype(below(int(out.size())));
            switch (below(5)) {
            case 0: out[at] = char(out[at] ^ char(1 << below(8))); break;
            case 1: out[at] = char(below(256)); break;
            case 2: out.truncate(at); break;
            case 3: out.insert(at, char(pickOf({0x00, 0x18, 0x1f, 0x5f, 0x7f, 0x9f, 0xbf, 0xf8, 0xff, 0xc0, 0xed}))); break;
            default: out.remove(at, 1); break;
            }
        }
        return out;
    }

    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
    int below(int n) { return n <= 1 ? 0 : int(random_() % std::uint64_t(n)); }

private:
    int pickOf(std::initializer_list<int> options) { return *(options.begin() + below(int(options.size()))); }

    // A head in its shortest form, or now and then a longer one (valid, if not the shortest).
    void head(QByteArray& out, unsigned major, std::uint64_t n)
    {
        // The width is the number of bytes after the lead byte. For n = 300 it is 2: an unsigned
        // integer becomes 0x19, then 0x01 0x2c, highest byte first.
        int width = n < 24 ? 0 : n <= 0xff ? 1 : n <= 0xffff ? 2 : n <= 0xffffffffULL ? 4 : 8;
        // One step wider than needed: 5 is then written as 0x18 0x05 instead of 0x05. Eight bytes
        // is the widest form there is.
        if (chance(0.1) && width < 8) width = width == 0 ? 1 : width * 2;
        const auto lead = char(major << 5);
        if (width == 0) {
            out += char(lead | char(n));
            return;
        }
        out += char(lead | char(width == 1 ? 24 : width == 2 ? 25 : width == 4 ? 26 : 27));
        for (int i = width - 1; i >= 0; --i) out += char((n >> (8 * i)) & 0xff);
    }

    void key(QByteArray& out)
    {
        // With only twelve names and up to four fields, some maps get the same name twice, a case
        // that both decoders have to refuse.
        static const char* const names[] = {"a", "b", "c", "path", "data", "version", "\xc3\xa9", "k1", "k2", "k3", "k4", "k5"};
        if (chance(0.02)) {
            // Depth 60 is past the point where item stops nesting, so the odd key is a number,
            // text, bytes or simple value and never a container.
            item(out, 60);  // a key that is not a text, mostly
            return;
        }
        text(out, std::string(names[below(12)]));
    }

    std::string utf8Piece()
    {
        static const char* const valid[] = {"a", "Z", "route ", "\x00", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80",
                                            "\xef\xbb\xbf", "\xef\xbf\xbe", "\xef\xbf\xbf", "\xf4\x8f\xbf\xbf", "\xef\xb7\x90",
                                            "\xdf\xbf", "\xe0\xa0\x80", "\xf0\x90\x80\x80", "\xed\x9f\xbf", "\xee\x80\x80"};
        // These are wrong by themselves, but pieces are joined without a gap: 0xc3 followed by
        // 0x80 is a valid two-byte character. So a text built with them is not sure to be refused,
        // and the test asks only that both decoders agree.
        static const char* const invalid[] = {"\xc0\x80", "\xc1\xbf", "\xe0\x80\x80", "\xe0\x9f\xbf", "\xf0\x80\x80\x80",
                                              "\xf0\x8f\xbf\xbf", "\xed\xa0\x80", "\xed\xbf\xbf", "\xf4\x90\x80\x80",
                                              "\xf5\x80\x80\x80", "\xff", "\xfe", "\x80", "\xbf", "\xc3", "\xe2\x82",
                                              "\xf0\x9f\x98", "\xed\xa0\xbd\xed\xb8\x80", "\xf8\x88\x80\x80\x80"};
        if (chance(0.06)) return invalid[below(int(std::size(invalid)))];
        const int i = below(int(std::size(valid)));
        // Entry 3 is a single NUL, which read as a C string would be empty, so it is built by
        // count. The index must follow if the list is reordered.
        return i == 3 ? std::string(1, '\0') : std::string(valid[i]);
    }

    void text(QByteArray& out, const std::string& utf8)
    {
        head(out, 3, utf8.size());
        out.append(utf8.data(), qsizetype(utf8.size()));
    }

    void randomText(QByteArray& out)
    {
        if (chance(0.2)) {
            // Indefinite: chunks, each valid or not on its own; now and then a chunk of bytes or a
            // nested indefinite one.
            out += char(0x7f);
            const int chunks = below(4);
            for (int i = 0; i < chunks; ++i) {
                if (chance(0.04)) out += char(0x41), out += 'x';
                else if (chance(0.03)) out += char(0x7f), out += char(0xff);
                else text(out, utf8Text());
            }
            out += char(0xff);
            return;
        }
        // Four pieces of at most six bytes make 24 at most, so the runs of 40 to 69 letters are
        // there to bring in longer texts.
        text(out, chance(0.05) ? std::string(std::size_t(40 + below(30)), 'L') : utf8Text());
    }

    std::string utf8Text()
    {
        std::string s;
        const int pieces = below(5);
        for (int i = 0; i < pieces; ++i) s += utf8Piece();
        return s;
    }

    // Byte strings may hold any content, so here only a chunk of the wrong type, a text among
    // bytes, can break the item.
    void randomBytes(QByteArray& out)
    {
        if (chance(0.2)) {
            out += char(0x5f);
            const int chunks = below(4);
            for (int i = 0; i < chunks; ++i) {
                if (chance(0.04)) {
                    out += char(0x61), out += 'x';
                } else {
                    const int n = below(5);
                    head(out, 2, std::uint64_t(n));
                    for (int j = 0; j < n; ++j) out += char(below(256));
                }
            }
            out += char(0xff);
            return;
        }
        const int n = below(6);
        head(out, 2, std::uint64_t(n));
        for (int j = 0; j < n; ++j) out += char(below(256));
    }

    std::uint64_t integerMagnitude()
    {
        static const std::uint64_t edges[] = {0, 1, 23, 24, 255, 256, 65'535, 65'536, 0xffffffffULL, 0x100000000ULL,
                                              0x7fffffffffffffffULL, 0x8000000000000000ULL, 0xffffffffffffffffULL};
        if (chance(0.5)) return edges[below(int(std::size(edges)))];
        // The shift by 0 to 63 bits spreads the sizes; unshifted, half of the draws would be past
        // the signed range and small numbers would hardly occur.
        return random_() >> below(64);
    }

    void floatItem(QByteArray& out)
    {
        static const std::uint64_t doubles[] = {0, 0x8000000000000000ULL, 0x7ff8000000000000ULL, 0xfff8000000000000ULL,
                                                0x7ff0000000000001ULL, 0x7ff0000000000000ULL, 0xfff0000000000000ULL,
                                                0x3ff0000000000000ULL, 1};
        switch (below(3)) {
        case 0: {
            out += char(0xf9);
            const auto bits = std::uint16_t(chance(0.3) ? pickOf({0x7c00, 0xfc00, 0x7e00, 0x7c01, 0x8000, 0x0001, 0x3c00}) : below(65536));
            out += char(bits >> 8), out += char(bits & 0xff);
            return;
        }
        case 1: {
            out += char(0xfa);
            const auto bits = std::uint32_t(random_());
            for (int i = 3; i >= 0; --i) out += char((bits >> (8 * i)) & 0xff);
            return;
        }
        default: {
            out += char(0xfb);
            // Random bits give an infinity or a NaN only about once in 2048 draws, as all eleven
            // exponent bits must be set, so the list supplies such cases.
            const std::uint64_t bits = chance(0.4) ? doubles[below(int(std::size(doubles)))] : random_();
            for (int i = 7; i >= 0; --i) out += char((bits >> (8 * i)) & 0xff);
            return;
        }
        }
    }

    void container(QByteArray& out, int depth, bool map)
    {
        const int n = below(depth > 6 ? 2 : 5);
        const bool indefinite = chance(0.2);
        if (indefinite) out += char(map ? 0xbf : 0x9f);
        else head(out, map ? 5 : 4, std::uint64_t(n));
        for (int i = 0; i < n; ++i) {
            if (map) key(out);
            item(out, depth + 1);
        }
        if (indefinite) out += char(0xff);
    }

    // The database's tagged types, mostly well formed; now and then an unknown tag.
    void tagged(QByteArray& out, int depth)
    {
        switch (below(6)) {
        case 0:  // a timestamp
            head(out, 6, kTimestampTag);
            out += char(0x82);
            // The shift keeps the magnitude below 2^62, so the seconds fit a signed 64-bit integer
            // whichever sign is chosen.
            head(out, chance(0.5) ? 0 : 1, integerMagnitude() >> 2);
            head(out, 0, chance(0.9) ? std::uint64_t(below(1'000'000'000)) : 1'000'000'000);
            return;
        case 1:  // a geo point
            head(out, 6, kGeoPointTag);
            out += char(0x82);
            floatItem(out);
            floatItem(out);
            return;
        case 2:
            head(out, 6, kReferenceTag);
            if (chance(0.9)) randomText(out);
            else item(out, depth + 1);
            return;
        case 3:  // a field transform
            head(out, 6, kFieldValueTag);
            out += char(0x82);
            head(out, 0, std::uint64_t(below(6)));
            item(out, depth + 1);
            return;
        case 4:
            head(out, 6, kFieldValueTag);
            out += char(0x81);
            head(out, 0, std::uint64_t(below(3)));
            return;
        default:
            head(out, 6, chance(0.5) ? std::uint64_t(below(64)) : random_());
            item(out, depth + 1);
            return;
        }
    }

    void item(QByteArray& out, int depth)
    {
        // Past depth 8 only cases 0 to 7 can be drawn. Those do not recurse, which is what ends
        // the nesting, so a new case that calls item must be placed after them.
        const int kinds = depth > 8 ? 8 : 11;
        switch (below(kinds)) {
        case 0: head(out, 0, integerMagnitude()); return;
        case 1: head(out, 1, integerMagnitude()); return;
        case 2: randomText(out); return;
        case 3: randomBytes(out); return;
        case 4: floatItem(out); return;
        case 5:
            // Nine in ten are false, true or null; the rest are other simple values, reserved
            // heads, stray breaks or a simple value in a second byte.
            if (chance(0.9)) out += char(pickOf({0xf4, 0xf5, 0xf6}));
            else if (chance(0.5)) out += char(pickOf({0xf7, 0xe0, 0xf3, 0xfc, 0xfd, 0xfe, 0xff, 0x1c, 0x3e, 0x1f, 0xdf}));
            else out += char(0xf8), out += char(below(256));
            return;
        case 6: randomText(out); return;
        case 7: head(out, 0, std::uint64_t(below(30))); return;
        case 8: container(out, depth, false); return;
        case 9: container(out, depth, true); return;
        default: tagged(out, depth); return;
        }
    }

    std::mt19937_64 random_;
};

// Equal values down to each double's bits (so 0.0 and -0.0, and NaNs of other payloads, differ).
bool wireSameValue(const Value& a, const Value& b);

bool wireSameMap(const ValueMap& a, const ValueMap& b)
{
    if (a.size() != b.size()) return false;
    auto j = b.begin();
    for (auto i = a.begin(); i != a.end(); ++i, ++j)
        if (i->first != j->first || !wireSameValue(i->second, j->second)) return false;
    return true;
}

bool wireSameValue(const Value& a, const Value& b)
{
    // Both must hold the same alternative, as the unchecked dereferences of b.getIf below depend
    // on it.
    if (a.index() != b.index()) return false;
    if (const auto* d = a.getIf<double>()) return std::bit_cast<std::uint64_t>(*d) == std::bit_cast<std::uint64_t>(*b.getIf<double>());
    if (const auto* g = a.getIf<GeoPoint>()) {
        const GeoPoint& h = *b.getIf<GeoPoint>();
        return std::bit_cast<std::uint64_t>(g->latitude) == std::bit_cast<std::uint64_t>(h.latitude)
               && std::bit_cast<std::uint64_t>(g->longitude) == std::bit_cast<std::uint64_t>(h.longitude);
    }
    if (const auto* l = a.getIf<ValueList>()) {
        const ValueList& m = *b.getIf<ValueList>();
        if (l->size() != m.size()) return false;
        for (std::size_t i = 0; i < l->size(); ++i)
            if (!wireSameValue((*l)[i], m[i])) return false;
        return true;
    }
    if (const auto* m = a.getIf<ValueMap>()) return wireSameMap(*m, *b.getIf<ValueMap>());
    return a == b;
}

struct WireOutcome {
    std::optional<ValueMap> values;  // none: refused
    bool strange = false;            // threw something other than DecodeError
};

WireOutcome wireTreeOutcome(const QByteArray& frame, const FrameLimits& limits)
{
    WireOutcome out;
    try {
        // Both steps sit in one try, so a refusal by either counts the same as a refusal by the
        // single call of the one-pass path.
        out.values = decodeMap(QCborValue(decodeFrame(frame, limits)));
    } catch (const DecodeError&) {
    } catch (...) {
        out.strange = true;
    }
    return out;
}

WireOutcome wireOnePassOutcome(const QByteArray& frame, const FrameLimits& limits)
{
    WireOutcome out;
    try {
        out.values = decodeFrameValues(frame, limits);
    } catch (const DecodeError&) {
    } catch (...) {
        out.strange = true;
    }
    return out;
}

struct WireTally {
    int accepted = 0;
    int refused = 0;
};

// The ASSERT macros return from this function only, so a caller in a loop has to ask
// HasFatalFailure to stop.
void wireCompare(const QByteArray& frame, const FrameLimits& limits, WireTally& tally)
{
    const WireOutcome tree = wireTreeOutcome(frame, limits);
    const WireOutcome onePass = wireOnePassOutcome(frame, limits);
    // Checked first, because a strange outcome has no values either and would otherwise look like
    // a refusal.
    ASSERT_FALSE(tree.strange) << frame.toHex().toStdString();
    ASSERT_FALSE(onePass.strange) << frame.toHex().toStdString();
    ASSERT_EQ(tree.values.has_value(), onePass.values.has_value())
        << frame.toHex().toStdString() << (tree.values ? " accepted by the tree path only" : " accepted in one pass only");
    if (tree.values) {
        ASSERT_TRUE(wireSameMap(*tree.values, *onePass.values))
            << frame.toHex().toStdString() << "\n tree: " << describe(Value(*tree.values)).toStdString()
            << "\n one pass: " << describe(Value(*onePass.values)).toStdString();
        ++tally.accepted;
    } else {
        ++tally.refused;
    }
}

TEST(WireDifferentialTest, randomFramesAndTheirMutationsMeetTheSameFateOnBothPaths)
{
    const FrameLimits defaults;
    // Tight limits, so depth, field counts and the maps' work are met often.
    const FrameLimits tight{.maxBytes = 200, .maxDepth = 4, .maxMapFields = 3, .maxMapWork = 12};
    WireFrameGenerator generate(20261220);
    WireTally whole;
    WireTally mutated;
    WireTally limited;
    for (int i = 0; i < 20'000; ++i) {
        const QByteArray frame = generate.frame();
        wireCompare(frame, defaults, whole);
        wireCompare(frame, tight, limited);
        for (int m = 0; m < 3; ++m) wireCompare(generate.mutated(frame), defaults, mutated);
        if (HasFatalFailure()) return;
    }
    // The frames reach both outcomes often enough to mean something.
    EXPECT_GT(whole.accepted, 4'000);
    EXPECT_GT(whole.refused, 2'000);
    EXPECT_GT(mutated.accepted, 1'500);
    EXPECT_GT(mutated.refused, 10'000);
    EXPECT_GT(limited.accepted, 2'000);
    EXPECT_GT(limited.refused, 4'000);
    std::printf("whole %d/%d, mutated %d/%d, limited %d/%d (accepted/refused)\n", whole.accepted, whole.refused,
                mutated.accepted, mutated.refused, limited.accepted, limited.refused);
}

// A frame large enough to fill the reader's table of short texts: distinct texts of every short
// length past its capacity, repeats of early and late ones, names of many maps, non-ASCII ones.
TEST(WireDifferentialTest, aLargeFrameOfDistinctAndRepeatedTextsReadsAsTheTreeReadsIt)
{
    ValueList texts;
    ValueList maps;
    for (int i = 0; i < 30'000; ++i) {
        const int length = i % 50;  // 0 to 49 bytes: either side of the longest remembered
        // Cut or padded to exactly that many characters: i = 10'001 gives "1", and i = 12'345
        // gives its five digits and 40 é, which is 85 bytes in UTF-8.
        QString text = QString::number(i).leftJustified(length, i % 3 ? QChar(u'.') : QChar(0x00e9), true);
        texts.push_back(text);
        // New texts sit at the even indexes, so this picks text number i / 2: for i = 9 it repeats
        // the one at index 8.
        texts.push_back(texts[static_cast<std::size_t>(i / 2) * 2]);  // a repeat of an earlier one
        // Here i is a multiple of ten, so text is empty or at least ten characters long and cannot
        // equal the other two names; a repeated name would be refused.
        if (i % 10 == 0) maps.push_back(ValueMap{{text, i}, {QStringLiteral("name"), text}, {QString::number(i % 97), true}});
    }
    QCborMap message;
    message.insert(QStringLiteral("texts"), encodeValue(texts));
    message.insert(QStringLiteral("maps"), encodeValue(maps));
    const QByteArray frame = encodeFrame(message);
    WireTally tally;
    wireCompare(frame, FrameLimits{}, tally);
    // Two refusals would also satisfy wireCompare, so the frame must be seen to be accepted.
    EXPECT_EQ(tally.accepted, 1);
    // Compared with the source as well, so two decoders that agree on a wrong text still fail.
    EXPECT_EQ(decodeFrameValues(frame).value(QStringLiteral("texts")), Value(texts));
}

}  // namespace
}  // namespace vrex::firestore::wire
