#pragma once

#include "platform/channels/BinaryMessenger.h"

#include <QHash>
#include <QObject>

#include <memory>

namespace vrex::channels {

// The switchboard between the host side and the app side: what one side sends reaches the handler
// that the other side set for that channel. Everything is delivered asynchronously on the thread
// that owns the hub (the UI thread), in the order it was sent. Both sides refuse a message that would
// take more than the hub's limit once decoded.
class ChannelHub : public QObject {
    Q_OBJECT
public:
    // With the limit of the setting VREX_CHANNEL_MESSAGE_LIMIT, read now.
    explicit ChannelHub(QObject* parent = nullptr);
    explicit ChannelHub(std::size_t decodedMessageLimit, QObject* parent = nullptr);
    ~ChannelHub() override;

    BinaryMessenger& hostSide();
    BinaryMessenger& appSide();

private:
    class Endpoint;
    std::unique_ptr<Endpoint> host_;
    std::unique_ptr<Endpoint> app_;
};

}  // namespace vrex::channels
