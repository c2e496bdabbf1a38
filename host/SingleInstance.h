#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

class QLocalServer;

namespace vrex::host {

// Only one copy of Vrex runs per user. A second copy hands its command-line arguments to the first,
// which comes to the front, and then ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The key is the bundle identifier; the per-user socket name is derived from it.
    explicit SingleInstance(QString key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // When another copy runs, hands it the arguments and answers true: this copy must then end
    // with status 0 before it creates any window. Otherwise starts listening for later copies and
    // answers false. The check and the start of listening happen under a lock, so two copies
    // started together cannot both run.
    bool yieldToRunningCopy(const QStringList& arguments);

    QString serverName() const;

Q_SIGNALS:
    // A later copy was started with these arguments (its program name first).
    void argumentsReceived(const QStringList& arguments);

private:
    bool handOff(const QStringList& arguments) const;
    void listen();
    void acceptConnection();

    QString key_;
    std::unique_ptr<QLocalServer> server_;
};

}  // namespace vrex::host
