#pragma once

#include <QObject>

#include <functional>

namespace vrex::server {

// Calls `stop` on the event loop's thread when the process gets SIGTERM or SIGINT, so a server
// that is told to stop closes its connections and stores in order instead of dying mid-write.
class StopSignals final : public QObject {
public:
    explicit StopSignals(std::function<void()> stop, QObject* parent = nullptr);
    ~StopSignals() override;

private:
    std::function<void()> stop_;
};

}  // namespace vrex::server
