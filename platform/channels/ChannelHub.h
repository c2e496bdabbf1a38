#pragma once

#include "platform/channels/BinaryMessenger.h"

#include <QHash>
#include <QObject>

#include <memory>

namespace vrex::channels {

// The switchboard between the host side and the app side: what one side sends reaches the handler
// that the other side set for that channel. Everything is delivered asynchronously on the thread
// that owns the hub (the UI thread), in the order it was sent.
class ChannelHub : public QObject {
    Q_OBJECT
public:
    explicit ChannelHub(QObject* parent = nullptr);
    ~ChannelHub() override;

    BinaryMessenger& hostSide();
    BinaryMessenger& appSide();

private:
    class Endpoint;
    std::unique_ptr<Endpoint> host_;
    std::unique_ptr<Endpoint> app_;
};

}  // namespace vrex::channels
