#pragma once

#include "platform/router/ModalRoute.h"

#include <QWidget>

namespace vrex::router {

// The surface of a dialog or sheet around its content: rounded corners (a sheet's top corners
// only) and, for a sheet, the drag handle.
class ModalFrame : public QWidget {
    Q_OBJECT
public:
    ModalFrame(const ModalRoute& route, QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    // The size it takes inside an area of the given size.
    QRect placement(const QSize& area) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ModalRoute route_;
    QWidget* content_;
    bool dragHandle_ = false;
};

}  // namespace vrex::router
