#pragma once

#include <QObject>

class QSocketNotifier;

namespace vrex::host {

// SIGTERM, as a desktop session's logout or a service manager sends it, turned into a Qt signal on
// the UI thread: the handler only writes a byte to a pipe, which the event loop reads. While one
// exists, SIGTERM no longer ends the process at once; destroying it restores what was there before.
// One at a time.
class TerminationSignal : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignal(QObject* parent = nullptr);
    ~TerminationSignal() override;

    TerminationSignal(const TerminationSignal&) = delete;
    TerminationSignal& operator=(const TerminationSignal&) = delete;

Q_SIGNALS:
    void received();

private:
    void drain();

    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace vrex::host
