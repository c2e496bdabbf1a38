#pragma once

#include "platform/async/Completer.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <stdexcept>

class QNetworkAccessManager;

namespace vrex {

// A failure of the module download with its kind: "manifest", "http", "size", "hash" or
// "cancelled". Any other exception counts as "network".
class HoldModuleFailure : public std::runtime_error {
public:
    explicit HoldModuleFailure(QString kind) : std::runtime_error(kind.toStdString()), kind_(std::move(kind)) {}
    const QString& kind() const { return kind_; }

private:
    QString kind_;
};

// One GET of the model into its partial file, appended chunk by chunk (never held in memory),
// resuming with a Range request from the partial file's length. `done` completes when the body
// has ended, or fails with HoldModuleFailure ("http", "size", "cancelled") or another error.
// The file is closed and the reply dropped on every ending.
class HoldModelTransfer : public std::enable_shared_from_this<HoldModelTransfer> {
public:
    struct Request {
        QUrl url;
        QString partPath;
        qint64 have = 0;  // bytes already in the partial file
        qint64 size = 0;  // the model's size
        std::function<bool()> cancelled;
        std::function<void(qint64 have)> onBytes;
    };

    explicit HoldModelTransfer(Request request);
    ~HoldModelTransfer();

    void start(QNetworkAccessManager& network);
    // Closes the connection at once; the transfer ends with "cancelled".
    void close();

    Completer<void> done;
    qint64 have() const;

private:
    // Stops the timer, drops the connection and closes the file.
    void shutdown();

    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace vrex
