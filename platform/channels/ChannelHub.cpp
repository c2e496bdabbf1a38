/*
 * Joins two messenger endpoints back to back, so that what is sent on one runs the handler set on
 * the other. A message crosses as a queued call on the hub object and its answer returns the same
 * way. Handlers sit by channel name in the receiving endpoint and are looked up at delivery, not
 * at sending. The handler tables have no lock and belong to the hub's thread.
 */
#include "platform/channels/ChannelHub.h"

#include <QPointer>

namespace vrex::channels {

class ChannelHub::Endpoint final : public BinaryMessenger {
public:
    Endpoint(ChannelHub& hub, std::size_t decodedMessageLimit)
        : hub_(&hub), decodedMessageLimit_(decodedMessageLimit)
    {
    }

    void connectTo(Endpoint* peer) { peer_ = peer; }

    void send(const QString& channel, const QByteArray& message, Reply onReply) override
    {
        // The lambda holds its own copies: the caller may change or drop its buffers at once.
        QPointer<ChannelHub> hub = hub_;
        // A raw pointer is enough here: the hub owns both endpoints, so checking the hub before
        // use covers the peer too.
        Endpoint* peer = peer_;
        // With the hub as context object, calls still queued when it is destroyed are dropped by
        // Qt.
        QMetaObject::invokeMethod(
            hub_,
            [hub, peer, channel, message = QByteArray(message), onReply = std::move(onReply)]() mutable {
                if (!hub) return;
                peer->deliver(channel, message, std::move(onReply));
            },
            Qt::QueuedConnection);
    }

    std::size_t decodedMessageLimit() const override { return decodedMessageLimit_; }

    void setMessageHandler(const QString& channel, Handler handler) override
    {
        if (handler) {
            handlers_.insert(channel, std::make_shared<Handler>(std::move(handler)));
        } else {
            handlers_.remove(channel);
        }
    }

private:
    void deliver(const QString& channel, const QByteArray& message, Reply onReply)
    {
        Reply reply = replyFor(std::move(onReply));
        const auto it = handlers_.constFind(channel);
        if (it == handlers_.constEnd()) {
            // Goes through the wrapped reply, so even this answer arrives in a later turn.
            reply(QByteArray());
            return;
        }
        // Keep the handler alive even if it replaces itself while running.
        const std::shared_ptr<Handler> handler = it.value();
        (*handler)(message, std::move(reply));
    }

    // A reply that reaches the sender in a later turn, at most once, from whatever thread answers.
    Reply replyFor(Reply onReply)
    {
        if (!onReply) return [](const QByteArray&) {};
        // Copies of the returned function share this one slot; the first answer empties it, and
        // later ones find nothing to call.
        auto pending = std::make_shared<Reply>(std::move(onReply));
        QPointer<ChannelHub> hub = hub_;
        return [hub, pending](const QByteArray& answer) {
            if (!hub || !*pending) return;
            Reply callback = std::exchange(*pending, Reply{});
            QMetaObject::invokeMethod(
                hub.data(),
                [hub, callback = std::move(callback), answer = QByteArray(answer)]() {
                    if (hub) callback(answer);
                },
                Qt::QueuedConnection);
        };
    }

    ChannelHub* hub_;
    std::size_t decodedMessageLimit_;
    Endpoint* peer_ = nullptr;
    QHash<QString, std::shared_ptr<Handler>> handlers_;
};

ChannelHub::ChannelHub(QObject* parent) : ChannelHub(decodedMessageLimitSetting(), parent) {}

ChannelHub::ChannelHub(std::size_t decodedMessageLimit, QObject* parent)
    : QObject(parent),
      host_(std::make_unique<Endpoint>(*this, decodedMessageLimit)),
      app_(std::make_unique<Endpoint>(*this, decodedMessageLimit))
{
    // Linked only now, because each endpoint needs the address of the other.
    host_->connectTo(app_.get());
    app_->connectTo(host_.get());
}

// Defined here because deleting the endpoints needs the complete Endpoint type.
ChannelHub::~ChannelHub() = default;

BinaryMessenger& ChannelHub::hostSide()
{
    return *host_;
}

BinaryMessenger& ChannelHub::appSide()
{
    return *app_;
}

}  // namespace vrex::channels
