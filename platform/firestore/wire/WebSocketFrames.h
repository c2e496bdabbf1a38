#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// The WebSocket framing (RFC 6455) of the document channel, with no socket behind it: frames
// written into a caller's reused buffer, and a reader that takes bytes as they arrive and tells
// what they hold. A client masks what it sends and takes only unmasked frames; a server the
// other way round.
namespace vrex::firestore::wire {

enum class WsOpcode : std::uint8_t { continuation = 0x0, text = 0x1, binary = 0x2, close = 0x8, ping = 0x9, pong = 0xA };

// The close codes the framing itself uses.
namespace wsclose {
inline constexpr std::uint16_t normal = 1000;
inline constexpr std::uint16_t goingAway = 1001;
inline constexpr std::uint16_t protocolError = 1002;
inline constexpr std::uint16_t noStatus = 1005;  // a close frame without a code (never sent)
inline constexpr std::uint16_t abnormal = 1006;  // no close frame at all (never sent)
inline constexpr std::uint16_t invalidData = 1007;
inline constexpr std::uint16_t tooBig = 1009;
}  // namespace wsclose

// The largest head of a frame: two bytes, eight of length, four of mask.
inline constexpr qsizetype kWsMaxHeadBytes = 14;

// Appends one whole frame (FIN set) to `out`. With a mask (a client's frame) the payload is
// masked as it is copied, so the bytes are touched once.
void appendWsFrame(std::vector<char>& out, WsOpcode opcode, const char* payload, qsizetype size, bool masked,
                   std::uint32_t mask = 0);
// A close frame's payload: the code and a reason cut to fit a control frame.
QByteArray wsClosePayload(std::uint16_t code, const QString& reason);
// Codes a peer may put in a close frame.
bool wsCloseCodeIsValid(std::uint16_t code);

class WsFrameReader {
public:
    struct Limits {
        // The largest message, fragments together: a longer one is refused from its heads,
        // before its bytes are held.
        qsizetype maxMessageBytes = 16 * 1024 * 1024;
        // A server reads masked frames only, a client unmasked ones only.
        bool expectMasked = false;
    };

    struct Event {
        enum class Kind { none, message, ping, pong, close, fault } kind = Kind::none;
        bool text = false;
        // The payload: valid until the next call of the reader.
        const char* data = nullptr;
        qsizetype size = 0;
        // close: the peer's code (noStatus when it gave none) and reason; fault: the code to close with.
        std::uint16_t code = 0;
        QString reason;
    };

    explicit WsFrameReader(Limits limits);

    // Room for at least `atLeast` more bytes at the end of what was taken; then `filled` says
    // how many were written there.
    char* space(qsizetype atLeast);
    void filled(qsizetype n);
    void append(const char* data, qsizetype n);

    // The next thing the bytes hold, or none until more arrive. After a fault or a close
    // nothing more is read.
    Event next();

    qsizetype buffered() const { return end_ - pos_; }
    // The bytes taken and not read yet, as they came (what precedes the frames: an HTTP head).
    const char* unread() const { return buffer_.data() + pos_; }
    void skip(qsizetype n) { pos_ += n; }

private:
    Event fault(std::uint16_t code, QString why);
    void compact();

    Limits limits_;
    std::vector<char> buffer_;
    qsizetype pos_ = 0;  // the first byte not read yet
    qsizetype end_ = 0;  // the end of the bytes taken
    // A fragmented message under way: its fragments so far, unmasked.
    bool inMessage_ = false;
    bool messageText_ = false;
    std::vector<char> message_;
    bool ended_ = false;
};

// Whether the bytes are valid UTF-8 (a text message's and a close reason's must be).
bool isValidUtf8(const char* data, qsizetype size);

}  // namespace vrex::firestore::wire
