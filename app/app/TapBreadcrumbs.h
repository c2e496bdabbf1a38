#pragma once

#include <QObject>
#include <QPointF>
#include <QString>

#include <functional>

class QWidget;

namespace vrex {

// Leaves a "tap" breadcrumb for every pointer press anywhere inside the host, also on controls
// that handle it: the position in the host's logical pixels, each coordinate rounded to a whole
// number (halves away from zero), joined by ",". It only watches; every event goes on as before.
class TapBreadcrumbs : public QObject {
public:
    using Sink = std::function<void(const QString& category, const QString& message)>;

    // A child of host; the sink is the crash reporter's breadcrumb.
    TapBreadcrumbs(QWidget* host, Sink sink);
    ~TapBreadcrumbs() override;

    static QString positionText(const QPointF& position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* host_;
    Sink sink_;
    const QEvent* lastEvent_ = nullptr;
    quint64 lastTimestamp_ = 0;
};

}  // namespace vrex
