#pragma once

#include "platform/channels/BinaryMessenger.h"
#include "platform/channels/StandardMethodCodec.h"

#include <functional>
#include <memory>

namespace vrex::channels {

// The handle through which a handler answers one call. Copies share the call; only the first answer
// is sent. A call whose every handle is dropped unanswered is answered with null, so no caller waits
// for ever.
class MethodResult {
public:
    explicit MethodResult(BinaryMessenger::Reply reply);

    void success(EncodableValue value = {}) const;
    void error(const QString& code, const QString& message, EncodableValue details = {}) const;
    void notImplemented() const;
    void respond(const MethodResponse& response) const;
    bool answered() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

// A named channel that speaks the standard method codec over one side's messenger, refusing calls and
// replies over the messenger's decoded-size limit.
class MethodChannel {
public:
    using Handler = std::function<void(const MethodCall& call, MethodResult result)>;
    using ResponseCallback = std::function<void(const MethodResponse& response)>;

    MethodChannel(BinaryMessenger& messenger, QString name);

    const QString& name() const { return name_; }

    // Sends a call to the other side; the callback, if any, gets the answer in a later turn.
    // A reply that cannot be decoded arrives as the error "malformed-reply".
    void invokeMethod(const QString& method, const EncodableValue& arguments = {},
                      ResponseCallback onResponse = {}) const;

    // Sets or, with an empty handler, removes the handler of this side. A call that cannot be
    // decoded (or is over the limit) is answered with the error "malformed-call" without reaching
    // the handler.
    void setMethodCallHandler(Handler handler) const;

private:
    BinaryMessenger& messenger_;
    QString name_;
    StandardMethodCodec codec_;
};

}  // namespace vrex::channels
