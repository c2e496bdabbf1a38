/*
 * Checks the reading and writing of WebSocket frames, each against bytes known beforehand. Frames
 * built by hand, among them ones that break the protocol, are listed as cases with the events they
 * must give; each case goes through a new reader several times, cut into pieces of different
 * sizes, and must give the same events each time. The writer is then checked by the exact size of
 * its output and by reading its frames back. Since the cases do not use the writer, a mistake
 * shared by reader and writer cannot hide in them.
 */
#include "platform/firestore/wire/WebSocketFrames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vrex::firestore::wire {
namespace {

using Kind = WsFrameReader::Event::Kind;

// One frame's bytes written by hand, so that a case can hold what no writer of ours would send.
QByteArray wsFrame(unsigned first, const QByteArray& payload, bool masked, int lengthBytes = -1, std::uint64_t declared = ~0ull)
{
    // `first` is the whole first byte: 0x80 marks the final frame, the low four bits are the
    // opcode, so 0x82 is a complete binary message and 0x02 the start of a fragmented one. A
    // `declared` of all ones means the payload's real size; any other value lets the head promise
    // bytes that do not follow.
    QByteArray out;
    out.append(static_cast<char>(first));
    const std::uint64_t length = declared == ~0ull ? std::uint64_t(payload.size()) : declared;
    // The shortest form is chosen unless the case asks for another: up to 125 fits the second byte
    // itself, 300 takes two more bytes and 65536 takes eight.
    if (lengthBytes < 0) lengthBytes = length < 126 ? 0 : length <= 0xFFFF ? 2 : 8;
    const char maskBit = masked ? char(0x80) : char(0);
    if (lengthBytes == 0) out.append(static_cast<char>(maskBit | char(length)));
    else out.append(static_cast<char>(maskBit | (lengthBytes == 2 ? 126 : 127)));
    // The highest byte goes first, so 300 in two bytes is 0x01 0x2C.
    for (int i = lengthBytes - 1; i >= 0; --i) out.append(static_cast<char>((length >> (8 * i)) & 0xFF));
    const unsigned char key[4] = {0x37, 0xfa, 0x21, 0x3d};
    // The key stands between the length and the payload, and payload byte i is XORed with key byte
    // i % 4. An unmasked frame has no key at all.
    if (masked) out.append(reinterpret_cast<const char*>(key), 4);
    for (qsizetype i = 0; i < payload.size(); ++i)
        out.append(static_cast<char>(masked ? payload[i] ^ static_cast<char>(key[i % 4]) : payload[i]));
    return out;
}

// A pattern that repeats only after 256 bytes (7, 38, 69 and so on), so bytes lost, doubled or
// shifted show up in a comparison.
QByteArray wsBytes(qsizetype n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i) b[i] = static_cast<char>((i * 31 + 7) & 0xFF);
    return b;
}

// The code goes first, high byte before low: 4001 becomes 0x0F 0xA1, followed by the reason.
QByteArray wsClose(std::uint16_t code, const QByteArray& reason = {})
{
    QByteArray p;
    p.append(static_cast<char>(code >> 8));
    p.append(static_cast<char>(code & 0xFF));
    return p + reason;
}

struct WsSeen {
    Kind kind;
    QByteArray payload;
    std::uint16_t code = 0;
    bool text = false;
};

// The cases fill these by position, and most leave out the limit; its default of 1 MiB is well
// above the largest message here, 65536 bytes.
struct WsCase {
    const char* name;
    QByteArray bytes;
    bool server = false;  // read as a server reads (masked frames), else as a client
    std::vector<WsSeen> events;
    qsizetype limit = 1 << 20;
};

// Reads the bytes whole, or in pieces of `piece` bytes, and tells what the reader made of them.
std::vector<WsSeen> wsRead(const WsCase& c, qsizetype piece)
{
    WsFrameReader reader(WsFrameReader::Limits{.maxMessageBytes = c.limit, .expectMasked = c.server});
    std::vector<WsSeen> seen;
    for (qsizetype at = 0; at < c.bytes.size(); at += piece) {
        reader.append(c.bytes.constData() + at, std::min(piece, c.bytes.size() - at));
        // One piece may complete several frames or none, so the reader is asked until it has
        // nothing more. Each payload is copied before the next call, as an event only points at
        // its bytes. After a fault the reader must answer none, or this loop would not end.
        for (;;) {
            const WsFrameReader::Event e = reader.next();
            if (e.kind == Kind::none) break;
            seen.push_back({e.kind, QByteArray(e.data, e.size), e.code, e.text});
        }
    }
    return seen;
}

std::vector<WsCase> wsCases()
{
    const QByteArray a = wsBytes(40), b = wsBytes(300), c = wsBytes(7);
    std::vector<WsCase> cases;
    // The sizes lie on both sides of each change in the length's form: 125 and 126, 65535 and
    // 65536.
    for (const qsizetype n : {0, 125, 126, 65535, 65536}) {
        const QByteArray p = wsBytes(n);
        cases.push_back({"a binary message to a client", wsFrame(0x82, p, false), false, {{Kind::message, p}}});
        cases.push_back({"a binary message to a server", wsFrame(0x82, p, true), true, {{Kind::message, p}}});
    }
    cases.push_back({"a text message", wsFrame(0x81, "grade 7a", false), false, {{Kind::message, "grade 7a", 0, true}}});
    // The first fragment carries the opcode, the later ones opcode 0, and only the last has the
    // final bit: 0x02, 0x00, 0x80.
    cases.push_back({"a message in three fragments", wsFrame(0x02, a, true) + wsFrame(0x00, b, true) + wsFrame(0x80, c, true), true,
                     {{Kind::message, a + b + c}}});
    // The ping stands between the two fragments and is given before the message, which is complete
    // only with its second fragment.
    cases.push_back({"a ping and a close inside a fragmented message",
                     wsFrame(0x02, a, false) + wsFrame(0x89, "are you there", false) + wsFrame(0x80, b, false)
                         + wsFrame(0x8A, "pong", false) + wsFrame(0x88, wsClose(4001, "newer"), false),
                     false,
                     {{Kind::ping, "are you there"}, {Kind::message, a + b}, {Kind::pong, "pong"}, {Kind::close, "\x0f\xa1newer", 4001}}});
    // The character is 0xC3 0xA9, and the first fragment ends after 0xC3. Neither fragment is
    // valid UTF-8 alone, so the text can only be judged across both.
    cases.push_back({"a text in fragments split inside a character",
                     wsFrame(0x01, "caf\xc3", false) + wsFrame(0x80, "\xa9", false), false, {{Kind::message, "caf\xc3\xa9", 0, true}}});
    // The binary frame after the close must give no event.
    cases.push_back({"a close without a code", wsFrame(0x88, {}, false) + wsFrame(0x82, a, false), false,
                     {{Kind::close, {}, wsclose::noStatus}}});
    cases.push_back({"a length in more bytes than it needs", wsFrame(0x82, c, false, 8), false, {{Kind::message, c}}});
    // Refused: each closes the connection with its code, and nothing after it is read.
    cases.push_back({"a masked frame to a client", wsFrame(0x82, a, true) + wsFrame(0x82, a, false), false,
                     {{Kind::fault, {}, wsclose::protocolError}}});
    cases.push_back({"an unmasked frame to a server", wsFrame(0x82, a, false), true, {{Kind::fault, {}, wsclose::protocolError}}});
    // 0xC2 is 0x82 with the bit 0x40 added, which no extension has given a meaning here.
    cases.push_back({"a reserved bit", wsFrame(0xC2, a, false), false, {{Kind::fault, {}, wsclose::protocolError}}});
    cases.push_back({"an unknown opcode", wsFrame(0x83, a, false), false, {{Kind::fault, {}, wsclose::protocolError}}});
    cases.push_back({"a control frame of 126 bytes", wsFrame(0x89, wsBytes(126), false), false,
                     {{Kind::fault, {}, wsclose::protocolError}}});
    cases.push_back({"a fragmented ping", wsFrame(0x09, c, false), false, {{Kind::fault, {}, wsclose::protocolError}}});
    cases.push_back({"a continuation of nothing", wsFrame(0x80, c, false), false, {{Kind::fault, {}, wsclose::protocolError}}});
    cases.push_back({"a new message inside a fragmented one", wsFrame(0x02, a, false) + wsFrame(0x82, c, false), false,
                     {{Kind::fault, {}, wsclose::protocolError}}});
    cases.push_back({"a length past 63 bits", wsFrame(0x82, {}, false, 8, 1ull << 63), false,
                     {{Kind::fault, {}, wsclose::protocolError}}});
    cases.push_back({"a close of one byte", wsFrame(0x88, "\x03", false), false, {{Kind::fault, {}, wsclose::protocolError}}});
    // 1005 stands for a close that came without a code, so it must not itself be sent in one.
    cases.push_back({"a close with a code no peer sends", wsFrame(0x88, wsClose(1005), false), false,
                     {{Kind::fault, {}, wsclose::protocolError}}});
    cases.push_back({"a text that is not UTF-8", wsFrame(0x81, "caf\xc3(", false), false, {{Kind::fault, {}, wsclose::invalidData}}});
    // These two bytes are a longer way to write "/", which UTF-8 allows only as one byte.
    cases.push_back({"an overlong encoding", wsFrame(0x81, "\xc0\xaf", false), false, {{Kind::fault, {}, wsclose::invalidData}}});
    cases.push_back({"a close reason that is not UTF-8", wsFrame(0x88, wsClose(1000, "\xff"), false), false,
                     {{Kind::fault, {}, wsclose::invalidData}}});
    // A message past the limit is refused from its head alone: only the head is sent here.
    cases.push_back({"a frame past the limit", wsFrame(0x82, {}, false, 2, 1001), false, {{Kind::fault, {}, wsclose::tooBig}}, 1000});
    // The largest length the protocol can express, so it is refused for its size and not as a
    // malformed length.
    cases.push_back({"a declared length of eight exabytes", wsFrame(0x82, {}, false, 8, (1ull << 63) - 1), false,
                     {{Kind::fault, {}, wsclose::tooBig}}});
    // 600 bytes are held and the next head declares 401, 1001 in all: neither fragment is over the
    // limit of 1000, only their sum.
    cases.push_back({"fragments past the limit together", wsFrame(0x02, wsBytes(600), false) + wsFrame(0x80, {}, false, 2, 401), false,
                     {{Kind::fault, {}, wsclose::tooBig}}, 1000});
    cases.push_back({"a message of exactly the limit", wsFrame(0x82, wsBytes(1000), false), false, {{Kind::message, wsBytes(1000)}}, 1000});
    return cases;
}

TEST(WebSocketFramesTest, eachFrameReadsAsItsEventsWholeOrInPieces)
{
    for (const WsCase& c : wsCases()) {
        // The first size gives the whole case in one append, 1 splits each head at each byte, 5
        // cuts at shifting places, and 4096 divides only the large payloads.
        for (const qsizetype piece : {c.bytes.size() + 1, qsizetype(1), qsizetype(5), qsizetype(4096)}) {
            SCOPED_TRACE(std::string(c.name) + ", in pieces of " + std::to_string(piece));
            const std::vector<WsSeen> seen = wsRead(c, std::max<qsizetype>(piece, 1));
            // Stops here when the counts differ, since the loop below uses one index for both
            // lists.
            ASSERT_EQ(seen.size(), c.events.size());
            for (std::size_t i = 0; i < seen.size(); ++i) {
                EXPECT_EQ(int(seen[i].kind), int(c.events[i].kind)) << i;
                EXPECT_EQ(seen[i].code, c.events[i].code) << i;
                EXPECT_EQ(seen[i].text, c.events[i].text) << i;
                // Faults and closes are compared by their code alone.
                if (seen[i].kind != Kind::fault && seen[i].kind != Kind::close)
                    EXPECT_TRUE(seen[i].payload == c.events[i].payload) << i << ": " << seen[i].payload.size() << " bytes";
            }
        }
    }
}

TEST(WebSocketFramesTest, framesWrittenCarryTheShortestLengthAndReadBackAsSent)
{
    // The head is two bytes, the longer length if there is one, and the mask: 126 gives 2 + 2 + 4
    // = 8, and 65536 gives 2 + 8 + 4 = 14.
    struct Case {
        qsizetype size;
        qsizetype head;  // with the mask's four bytes
    };
    for (const Case c : {Case{0, 6}, Case{125, 6}, Case{126, 8}, Case{65535, 8}, Case{65536, 14}}) {
        SCOPED_TRACE(c.size);
        const QByteArray payload = wsBytes(c.size);
        for (const bool masked : {true, false}) {
            std::vector<char> out{'x'};  // appended after what the buffer holds
            appendWsFrame(out, WsOpcode::binary, payload.constData(), payload.size(), masked, 0x9a3c51e7);
            ASSERT_EQ(qsizetype(out.size()), 1 + c.head - (masked ? 0 : 4) + c.size);
            EXPECT_EQ(out[0], 'x');
            WsFrameReader reader(WsFrameReader::Limits{.maxMessageBytes = 1 << 20, .expectMasked = masked});
            reader.append(out.data() + 1, qsizetype(out.size()) - 1);
            const WsFrameReader::Event e = reader.next();
            ASSERT_EQ(int(e.kind), int(Kind::message));
            EXPECT_TRUE(QByteArray(e.data, e.size) == payload);
            // Nothing may be left over, or the next frame would be read from the wrong place.
            EXPECT_EQ(reader.buffered(), 0);
        }
    }
    // A close reason is cut to fit a control frame, between characters.
    const QByteArray payload = wsClosePayload(4002, QString(70, QChar(0x00e9)));
    // Each of the 70 characters takes two bytes in UTF-8, 140 in all, while a control frame leaves
    // 123 for the reason after the code. That is an odd number, so a cut at exactly 123 would
    // split a character; the check below skips the two bytes of the code.
    EXPECT_LE(payload.size(), 125);
    EXPECT_TRUE(isValidUtf8(payload.constData() + 2, payload.size() - 2));
}

}  // namespace
}  // namespace vrex::firestore::wire
