#pragma once

#include "core/platform/mac/WebAuthTexts.h"
#include "platform/async/Stream.h"
#include "platform/channels/EncodableValue.h"

#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

namespace vrex::channels {
class BinaryMessenger;
}

namespace vrex {

// The host answered a call with a channel error ("bad-args", "failed", "cancelled").
class MacChannelError : public std::runtime_error {
public:
    MacChannelError(QString code, QString message);
    const QString& code() const { return code_; }
    const QString& message() const { return message_; }

private:
    QString code_;
    QString message_;
};

// Nobody handles the call on the host side (a host without this channel, or no channel yet).
class MacChannelMissing : public std::runtime_error {
public:
    explicit MacChannelMissing(const QString& method);
};

// The host replied with a value of the wrong kind.
class MacReplyTypeError : public std::runtime_error {
public:
    explicit MacReplyTypeError(const QString& method);
};

// The application's one entry to the native host's channel "vrex/mac". It handles the host's
// "menu" calls (their ids arrive on menuActions) and has one operation per host method. All other
// code reaches the host only through here. UI thread only.
//
// The operations without a result complete normally when the host lacks the channel and rethrow
// any channel error; their callers usually do not await them — hand such a call to unawaited(),
// which passes a failure to reportUncaughtError (core/utils/UncaughtErrors.h).
class MacNative {
public:
    // Attaches the handler of "menu" to the app side of the channels. The first call wins; later
    // calls do nothing until detach().
    static void init(channels::BinaryMessenger& messenger);
    // Ends the attachment (the app is stopping and the messenger goes): the handler is removed and
    // later calls behave as on a host without the channel.
    static void detach();
    static bool isInitialised();

    // The ids of the menu items the user picks. A listener receives only ids that arrive after it
    // subscribed, in a later turn of the event loop than the host's call.
    static Stream<QString> menuActions();

    static QCoro::Task<> startDrag();
    static QCoro::Task<> toggleZoom();
    // "dark" or "light".
    static QCoro::Task<> setAppearance(const QString& mode);
    // Menu title key to title.
    static QCoro::Task<> setMenus(const QMap<QString, QString>& titles);
    // The dock badge text; none clears it.
    static QCoro::Task<> setBadge(const std::optional<QString>& text);
    static QCoro::Task<> quit();

    // One browser sign-in, with what the host shows meanwhile: the callback address, or none when
    // the host replies null. Every failure reaches the caller (MacChannelError "bad-args", "failed",
    // "cancelled"; MacChannelMissing).
    static QCoro::Task<std::optional<QString>> webAuth(const QString& url, const QString& scheme,
                                                       const WebAuthTexts& texts);
    // A native context menu of the items (maps with "id", "title", "enabled", "separator"): the
    // chosen id, or none. A host without the channel gives none.
    static QCoro::Task<std::optional<QString>> showContextMenu(const channels::EncodableList& items);
    // The path of the running application bundle, or none (also without the channel).
    static QCoro::Task<std::optional<QString>> bundlePath();

    // Runs a call nobody awaits; a failure goes to the uncaught-error handler.
    static void unawaited(QCoro::Task<> task);

private:
    static QCoro::Task<channels::EncodableValue> invoke(QString method, channels::EncodableValue argument);
    static QCoro::Task<> call(QString method, channels::EncodableValue argument);
    static QCoro::Task<std::optional<QString>> textCall(QString method, channels::EncodableValue argument,
                                                        bool missingGivesNone);
};

}  // namespace vrex
