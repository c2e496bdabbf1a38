#pragma once

#include "platform/channels/MessageLimit.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace vrex::channels {

// One side's end of the named message channels between the host and the app library.
// A reply of empty bytes means that no handler answered (the method codec reads it as not implemented).
class BinaryMessenger {
public:
    using Reply = std::function<void(const QByteArray& reply)>;
    using Handler = std::function<void(const QByteArray& message, Reply reply)>;

    virtual ~BinaryMessenger() = default;

    // Delivers a copy of the message to the other side's handler in a later turn of the event loop;
    // the reply, if asked for, also arrives in a later turn.
    virtual void send(const QString& channel, const QByteArray& message, Reply onReply = {}) = 0;

    // Sets or, with an empty handler, removes this side's handler for the channel.
    virtual void setMessageHandler(const QString& channel, Handler handler) = 0;

    // The most a message arriving here may take once decoded; the channels over this messenger
    // refuse a larger one.
    virtual std::size_t decodedMessageLimit() const { return kDefaultDecodedMessageLimit; }
};

}  // namespace vrex::channels
