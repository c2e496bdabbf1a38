/*
 * Carries calls between the application and the host over one method channel, which is kept with
 * the menu stream in a single process-wide Binding. Outgoing operations pack their arguments and
 * go through call() or textCall(); both await invoke(), which waits for the future that
 * macNativeAsk() completes from the host's response. Incoming "menu" calls go the other way,
 * through onHostCall() into the stream. init() has to come first for a call to reach the host;
 * until then calls end in MacChannelMissing, which some operations swallow.
 */
#include "core/platform/mac/MacNative.h"

#include "core/utils/UncaughtErrors.h"
#include "platform/async/Completer.h"
#include "platform/channels/MethodChannel.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>

#include <memory>

namespace vrex {

using channels::EncodableList;
using channels::EncodableMap;
using channels::EncodableValue;

namespace {

const QString kChannelName = QStringLiteral("vrex/mac");

struct Binding {
    std::unique_ptr<channels::MethodChannel> channel;
    // Lives for the whole process and is never closed.
    StreamController<QString> menu;
};

Binding& binding()
{
    // Created at the first use, by whichever function comes first, so a listener can subscribe to
    // the menu stream before init() has made the channel.
    static Binding instance;
    return instance;
}

void onHostCall(const channels::MethodCall& call, const channels::MethodResult& result)
{
    if (call.method == QLatin1String("menu")) {
        // An argument that is not a text adds nothing to the stream. The id is copied into the
        // queued function because that runs after this handler has returned.
        if (const auto id = call.arguments.toText()) {
            // Delivered in a later turn, never inside the handler.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [id = *id] { binding().menu.add(id); }, Qt::QueuedConnection);
        }
    }
    // Whatever arrives, the host gets a successful null reply.
    result.success();
}

}  // namespace

MacChannelError::MacChannelError(QString code, QString message)
    : std::runtime_error(QString(code + QStringLiteral(": ") + message).toStdString()),
      code_(std::move(code)),
      message_(std::move(message))
{
}

MacChannelMissing::MacChannelMissing(const QString& method)
    : std::runtime_error(QString(QStringLiteral("no handler for ") + method + QStringLiteral(" on vrex/mac")).toStdString())
{
}

MacReplyTypeError::MacReplyTypeError(const QString& method)
    : std::runtime_error(QString(QStringLiteral("the reply to ") + method + QStringLiteral(" is not a text")).toStdString())
{
}

void MacNative::init(channels::BinaryMessenger& messenger)
{
    Binding& b = binding();
    if (b.channel) return;
    b.channel = std::make_unique<channels::MethodChannel>(messenger, kChannelName);
    b.channel->setMethodCallHandler(onHostCall);
}

void MacNative::detach()
{
    Binding& b = binding();
    if (!b.channel) return;
    // The handler is taken off while the channel still exists. The menu stream is left alone, so
    // its listeners stay subscribed through a detach() and a later init().
    b.channel->setMethodCallHandler({});
    b.channel.reset();
}

bool MacNative::isInitialised() { return binding().channel != nullptr; }

Stream<QString> MacNative::menuActions() { return binding().menu.stream(); }

namespace {

// Sends the call; the task gives the host's reply. Only the reply handler keeps the completer, not
// the coroutine that waits: a call the host drops unanswered (the window went) fails with
// BrokenPromise instead of waiting for good.
QCoro::Task<EncodableValue> macNativeAsk(const QString& method, const EncodableValue& argument)
{
    Completer<EncodableValue> reply;
    if (const auto& channel = binding().channel) {
        // The handler can run after this function has returned, so it holds its own copies of the
        // completer and of the method name.
        channel->invokeMethod(method, argument, [reply, method](const channels::MethodResponse& response) {
            if (response.isSuccess()) reply.complete(response.value());
            else if (response.isError()) {
                reply.completeError(std::make_exception_ptr(MacChannelError(response.error().code, response.errorMessage())));
            } else {
                reply.completeError(std::make_exception_ptr(MacChannelMissing(method)));
            }
        });
    } else {
        reply.completeError(std::make_exception_ptr(MacChannelMissing(method)));
    }
    // This is a plain function, not a coroutine: the call is already sent here, and the local
    // completer ends with the return, leaving the handler's copy to answer.
    return reply.future();
}

}  // namespace

// The parameters are taken by value because the coroutine outlives the caller's expression: method
// is still needed after the wait, when a reference to a temporary would dangle.
QCoro::Task<EncodableValue> MacNative::invoke(QString method, EncodableValue argument)
{
    auto answer = macNativeAsk(method, argument);
    bool dropped = false;
    EncodableValue value;
    try {
        value = co_await answer;
    } catch (const BrokenPromise&) {
        // Only the broken promise is translated, so callers have a single exception for "nobody
        // answered". A MacChannelError passes through unchanged.
        dropped = true;
    }
    // A host that went without answering has no handler any more.
    if (dropped) throw MacChannelMissing(method);
    co_return value;
}

QCoro::Task<> MacNative::call(QString method, EncodableValue argument)
{
    try {
        auto answer = invoke(method, argument);
        co_await answer;
    } catch (const MacChannelMissing&) {
        // A host without this channel: nothing to do.
    }
}

QCoro::Task<std::optional<QString>> MacNative::textCall(QString method, EncodableValue argument, bool missingGivesNone)
{
    // Starts as null and stays so when a missing channel is accepted below; the null test after
    // the wait then covers both that case and a null reply. A reply of another kind, such as a
    // number, is an error.
    EncodableValue value;
    try {
        auto answer = invoke(method, argument);
        value = co_await answer;
    } catch (const MacChannelMissing&) {
        // A host without the channel answers nothing, as a null reply does.
        if (!missingGivesNone) throw;
    }
    if (value.isNull()) co_return std::optional<QString>();
    const std::optional<QString> text = value.toText();
    if (!text) throw MacReplyTypeError(method);
    co_return std::optional<QString>(*text);
}

QCoro::Task<> MacNative::startDrag() { return call(QStringLiteral("startDrag"), {}); }

QCoro::Task<> MacNative::toggleZoom() { return call(QStringLiteral("toggleZoom"), {}); }

QCoro::Task<> MacNative::setAppearance(const QString& mode) { return call(QStringLiteral("setAppearance"), mode); }

QCoro::Task<> MacNative::setMenus(const QMap<QString, QString>& titles)
{
    EncodableMap map;
    for (auto it = titles.cbegin(); it != titles.cend(); ++it) map.emplace(EncodableValue(it.key()), EncodableValue(it.value()));
    return call(QStringLiteral("setMenus"), EncodableValue(std::move(map)));
}

QCoro::Task<> MacNative::setBadge(const std::optional<QString>& text)
{
    // No text is sent as a null value, which the host can tell from an empty text.
    return call(QStringLiteral("setBadge"), text ? EncodableValue(*text) : EncodableValue());
}

QCoro::Task<> MacNative::quit() { return call(QStringLiteral("quit"), {}); }

QCoro::Task<std::optional<QString>> MacNative::webAuth(const QString& url, const QString& scheme,
                                                       const WebAuthTexts& texts)
{
    EncodableMap shown{{EncodableValue("waiting"), EncodableValue(texts.waiting)},
                       {EncodableValue("cancel"), EncodableValue(texts.cancel)},
                       {EncodableValue("done"), EncodableValue(texts.done)}};
    EncodableMap argument{{EncodableValue("url"), EncodableValue(url)},
                          {EncodableValue("scheme"), EncodableValue(scheme)},
                          {EncodableValue("texts"), EncodableValue(std::move(shown))}};
    // A missing channel is passed on as a failure here, since none would look like the host's null
    // reply.
    return textCall(QStringLiteral("webAuth"), EncodableValue(std::move(argument)), false);
}

QCoro::Task<std::optional<QString>> MacNative::showContextMenu(const EncodableList& items)
{
    return textCall(QStringLiteral("contextMenu"), EncodableValue(items), true);
}

QCoro::Task<std::optional<QString>> MacNative::bundlePath() { return textCall(QStringLiteral("bundlePath"), {}, true); }

void MacNative::unawaited(QCoro::Task<> task) { runUnawaited(std::move(task)); }

}  // namespace vrex
