/*
 * Builds and reads WebSocket frames in memory, apart from any socket. Outgoing frames are appended
 * to a caller's buffer. Incoming bytes go into the reader in pieces of any size, by append or by
 * space followed by filled, and next then gives one event per call, or an empty one while a frame
 * is incomplete. An event's data points into the reader's own buffers, so it must be used before
 * more bytes are added or next is called again. After a fault or a close frame, next gives only
 * empty events.
 */
#include "platform/firestore/wire/WebSocketFrames.h"

#include <algorithm>
#include <cstring>

namespace vrex::firestore::wire {

namespace {

// The bytes 0x01 0x2C give 1 * 256 + 44 = 300.
std::uint64_t readBigEndian(const unsigned char* p, int bytes)
{
    std::uint64_t n = 0;
    for (int i = 0; i < bytes; ++i) n = (n << 8) | p[i];
    return n;
}

// XORs the payload with the repeating 4-byte key, eight bytes at a time where it can.
void applyMask(char* data, qsizetype size, const unsigned char key[4])
{
    std::uint32_t key32;
    std::memcpy(&key32, key, 4);
    // Both halves hold the key's bytes in memory order, so the result does not depend on the
    // machine's byte order.
    const std::uint64_t key64 = (std::uint64_t(key32) << 32) | key32;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        word ^= key64;
        std::memcpy(data + i, &word, 8);
    }
    // `i` is a multiple of 8 here, so the key starts over at its first byte: of 11 bytes, the last
    // three use key bytes 0, 1 and 2.
    for (; i < size; ++i) data[i] = static_cast<char>(data[i] ^ key[i & 3]);
}

// The cast may give a value that no enumerator names, such as 3; it matches no case and ends at
// false.
bool isKnownOpcode(unsigned opcode)
{
    switch (static_cast<WsOpcode>(opcode)) {
    case WsOpcode::continuation:
    case WsOpcode::text:
    case WsOpcode::binary:
    case WsOpcode::close:
    case WsOpcode::ping:
    case WsOpcode::pong:
        return true;
    }
    return false;
}

}  // namespace

// Makes room for the largest head, writes the frame and then cuts the rest off. What `out` already
// holds stays, so frames can be queued one after another. `payload` must not point into `out`,
// because the resize may move it. The frame is marked final, so a message is not split here.
void appendWsFrame(std::vector<char>& out, WsOpcode opcode, const char* payload, qsizetype size, bool masked, std::uint32_t mask)
{
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(kWsMaxHeadBytes + size));
    auto* p = reinterpret_cast<unsigned char*>(out.data() + start);
    unsigned char* at = p;
    *at++ = static_cast<unsigned char>(0x80 | static_cast<unsigned>(opcode));
    const unsigned char maskBit = masked ? 0x80 : 0;
    // The shortest of three forms is used: 125 fits the second byte, 300 is written as 126, 1, 44,
    // and sizes from 65,536 take eight bytes.
    if (size < 126) {
        *at++ = static_cast<unsigned char>(maskBit | size);
    } else if (size <= 0xFFFF) {
        *at++ = maskBit | 126;
        *at++ = static_cast<unsigned char>(size >> 8);
        *at++ = static_cast<unsigned char>(size);
    } else {
        *at++ = maskBit | 127;
        for (int shift = 56; shift >= 0; shift -= 8) *at++ = static_cast<unsigned char>(std::uint64_t(size) >> shift);
    }
    unsigned char key[4] = {};
    if (masked) {
        // The same four bytes go into the frame and into the XOR, so the byte order of `mask` does
        // not matter.
        std::memcpy(key, &mask, 4);
        std::memcpy(at, key, 4);
        at += 4;
    }
    char* body = reinterpret_cast<char*>(at);
    // An empty payload may come as a null pointer, which memcpy must not be given.
    if (size > 0) std::memcpy(body, payload, static_cast<std::size_t>(size));
    if (masked) applyMask(body, size, key);
    // An unmasked frame of 300 bytes has a head of 4 bytes, so it ends at 304.
    out.resize(start + static_cast<std::size_t>((at - p) + size));
}

QByteArray wsClosePayload(std::uint16_t code, const QString& reason)
{
    QByteArray payload;
    payload.append(static_cast<char>(code >> 8));
    payload.append(static_cast<char>(code & 0xFF));
    QByteArray text = reason.toUtf8();
    // A control frame holds at most 125 bytes; a reason cut short is cut between characters.
    if (text.size() > 123) {
        // The code takes 2 of the 125 bytes. The byte at `cut` is the first one dropped; while it
        // continues a character the cut moves back. With a three-byte character at 122 to 124, 122
        // bytes remain.
        qsizetype cut = 123;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text.truncate(cut);
    }
    payload.append(text);
    return payload;
}

// 3000 to 4999 belong to libraries and applications. 1004 is reserved, and 1005, 1006 and 1015
// must not appear in a close frame.
bool wsCloseCodeIsValid(std::uint16_t code)
{
    if (code >= 3000 && code <= 4999) return true;
    if (code < 1000 || code > 1014) return false;
    return code != 1004 && code != 1005 && code != 1006;
}

bool isValidUtf8(const char* data, qsizetype size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const auto* end = p + size;
    while (p < end) {
        const unsigned c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        std::uint32_t code = 0;
        // The smallest code that needs this many bytes; it catches overlong forms such as C0 80,
        // which decodes to 0.
        std::uint32_t least = 0;
        if ((c & 0xE0) == 0xC0) {
            more = 1;
            code = c & 0x1F;
            least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2;
            code = c & 0x0F;
            least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3;
            code = c & 0x07;
            least = 0x10000;
        } else {
            return false;
        }
        // A character takes `more` + 1 bytes, so a three-byte one with two bytes left is cut off.
        if (end - p <= more) return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        // Also refuses surrogates, which UTF-8 does not encode, and codes past the end of Unicode.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        p += more + 1;
    }
    return true;
}

WsFrameReader::WsFrameReader(Limits limits) : limits_(limits) {}

// Moves the unread bytes to the front, which invalidates pointers from earlier events.
void WsFrameReader::compact()
{
    if (pos_ == 0) return;
    const qsizetype left = end_ - pos_;
    if (left > 0) std::memmove(buffer_.data(), buffer_.data() + pos_, static_cast<std::size_t>(left));
    pos_ = 0;
    end_ = left;
}

// Room taken by consumed frames is reused before the buffer grows. The pointer holds until the
// next call; after writing, filled must be told the number of bytes actually written.
char* WsFrameReader::space(qsizetype atLeast)
{
    if (qsizetype(buffer_.size()) - end_ < atLeast) {
        compact();
        if (qsizetype(buffer_.size()) - end_ < atLeast) buffer_.resize(static_cast<std::size_t>(end_ + atLeast));
    }
    return buffer_.data() + end_;
}

void WsFrameReader::filled(qsizetype n)
{
    end_ += n;
}

void WsFrameReader::append(const char* data, qsizetype n)
{
    if (n <= 0) return;
    std::memcpy(space(n), data, static_cast<std::size_t>(n));
    filled(n);
}

WsFrameReader::Event WsFrameReader::fault(std::uint16_t code, QString why)
{
    ended_ = true;
    Event e;
    e.kind = Event::Kind::fault;
    e.code = code;
    e.reason = std::move(why);
    return e;
}

WsFrameReader::Event WsFrameReader::next()
{
    if (ended_) return {};
    if (!inMessage_ && !message_.empty()) message_.clear();  // the last event's fragments
    for (;;) {
        const qsizetype available = end_ - pos_;
        // Returning before `pos_` moves makes the next call read the same head again, with more
        // bytes behind it.
        if (available < 2) return {};
        auto* p = reinterpret_cast<unsigned char*>(buffer_.data() + pos_);
        const bool fin = p[0] & 0x80;
        const unsigned opcode = p[0] & 0x0F;
        const bool masked = p[1] & 0x80;
        // These bits have a meaning only with a negotiated extension.
        if (p[0] & 0x70) return fault(wsclose::protocolError, QStringLiteral("a frame with reserved bits set"));
        if (!isKnownOpcode(opcode)) return fault(wsclose::protocolError, QStringLiteral("a frame of an unknown kind"));
        if (masked != limits_.expectMasked)
            return fault(wsclose::protocolError,
                         masked ? QStringLiteral("a masked frame from the server") : QStringLiteral("an unmasked frame from a client"));
        // Close, ping and pong are 8, 9 and 10, which share this bit.
        const bool control = opcode & 0x8;
        qsizetype head = 2;
        std::uint64_t length = p[1] & 0x7F;
        if (length == 126) {
            if (available < 4) return {};
            length = readBigEndian(p + 2, 2);
            head = 4;
        } else if (length == 127) {
            if (available < 10) return {};
            length = readBigEndian(p + 2, 8);
            head = 10;
            if (length >> 63) return fault(wsclose::protocolError, QStringLiteral("a frame length past 63 bits"));
        }
        if (control) {
            if (!fin) return fault(wsclose::protocolError, QStringLiteral("a fragmented control frame"));
            if (length > 125) return fault(wsclose::protocolError, QStringLiteral("a control frame longer than 125 bytes"));
        } else {
            // Control frames skip these checks, so a ping may arrive between the fragments of a
            // message.
            const bool continuation = opcode == static_cast<unsigned>(WsOpcode::continuation);
            if (continuation && !inMessage_) return fault(wsclose::protocolError, QStringLiteral("a continuation of no message"));
            if (!continuation && inMessage_)
                return fault(wsclose::protocolError, QStringLiteral("a new message inside a fragmented one"));
            const std::uint64_t held = inMessage_ ? message_.size() : 0;
            // Judged by the declared length, before the payload has arrived. Subtracting cannot
            // wrap, as earlier fragments passed the same check: with a limit of 100 and 60 held,
            // 41 more are refused.
            if (length > std::uint64_t(limits_.maxMessageBytes) - held)
                return fault(wsclose::tooBig, QStringLiteral("a message larger than %1 bytes").arg(limits_.maxMessageBytes));
        }
        if (masked) head += 4;
        if (available < head || std::uint64_t(available - head) < length) return {};
        const auto size = static_cast<qsizetype>(length);
        char* payload = buffer_.data() + pos_ + head;
        // Unmasking in place must happen once per frame, so it waits for the whole payload, and
        // `pos_` then moves past it.
        if (masked) applyMask(payload, size, p + head - 4);
        pos_ += head + size;

        Event e;
        e.data = payload;
        e.size = size;
        switch (static_cast<WsOpcode>(opcode)) {
        case WsOpcode::ping:
            e.kind = Event::Kind::ping;
            return e;
        case WsOpcode::pong:
            e.kind = Event::Kind::pong;
            return e;
        case WsOpcode::close: {
            e.kind = Event::Kind::close;
            // Reported when the close frame has no payload; a single byte would be half a code.
            e.code = wsclose::noStatus;
            if (size == 1) return fault(wsclose::protocolError, QStringLiteral("a close frame of one byte"));
            if (size >= 2) {
                e.code = static_cast<std::uint16_t>(readBigEndian(reinterpret_cast<unsigned char*>(payload), 2));
                if (!wsCloseCodeIsValid(e.code)) return fault(wsclose::protocolError, QStringLiteral("a close frame of an invalid code"));
                if (!isValidUtf8(payload + 2, size - 2))
                    return fault(wsclose::invalidData, QStringLiteral("a close reason that is not UTF-8"));
                e.reason = QString::fromUtf8(payload + 2, size - 2);
            }
            ended_ = true;
            return e;
        }
        default:
            break;
        }
        // Text, binary, or a continuation of either.
        if (!inMessage_ && fin) {
            e.kind = Event::Kind::message;
            e.text = opcode == static_cast<unsigned>(WsOpcode::text);
            // A message in one frame is handed out straight from the receive buffer, without a
            // copy.
            if (e.text && !isValidUtf8(payload, size)) return fault(wsclose::invalidData, QStringLiteral("a text that is not UTF-8"));
            return e;
        }
        if (!inMessage_) {
            inMessage_ = true;
            messageText_ = opcode == static_cast<unsigned>(WsOpcode::text);
            message_.clear();
        }
        // Fragments are copied out, because the receive buffer may be compacted or grown before
        // the last one arrives.
        message_.insert(message_.end(), payload, payload + size);
        if (!fin) continue;
        inMessage_ = false;
        e.kind = Event::Kind::message;
        e.text = messageText_;
        e.data = message_.data();
        e.size = qsizetype(message_.size());
        // Checked only on the joined text, since a character may be split between two fragments.
        if (e.text && !isValidUtf8(e.data, e.size)) return fault(wsclose::invalidData, QStringLiteral("a text that is not UTF-8"));
        return e;
    }
}

}  // namespace vrex::firestore::wire
