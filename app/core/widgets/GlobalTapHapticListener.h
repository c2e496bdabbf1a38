#pragma once

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace vrex {

// A light haptic click for every tap anywhere inside a widget (the application root): a pointer
// that goes down and up within 550 ms without moving more than 12 px. Clicks closer together than
// 35 ms are given once (two fingers lifted together). It only watches: every event goes on to the
// widgets below as before. Times come from the injectable clock.
class GlobalTapHapticListener : public QObject {
    Q_OBJECT
public:
    static constexpr double slopPixels = 12;
    static constexpr std::int64_t maxTapMs = 550;
    static constexpr std::int64_t minClickGapMs = 35;

    // Watches the pointer input of host's window that lands on host. A child of host.
    explicit GlobalTapHapticListener(QWidget* host);
    ~GlobalTapHapticListener() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Track {
        std::int64_t downMs = 0;
        QPointF position;
        bool moved = false;
    };
    void down(int pointer, QPointF globalPosition);
    void move(int pointer, QPointF globalPosition);
    void up(int pointer);
    void cancel(int pointer);
    void click();
    bool lands(QPointF globalPosition) const;

    QPointer<QWidget> host_;
    QHash<int, Track> tracks_;
    std::optional<std::int64_t> lastClickMs_;
};

}  // namespace vrex
