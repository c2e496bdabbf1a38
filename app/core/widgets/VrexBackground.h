#pragma once

#include <QWidget>

namespace vrex {

// The page background under a page's content: a vertical gradient from the frosted colour (made
// opaque) through two blues to the page background, with a soft violet glow from the top right
// corner. Content goes into its layout (or is placed as its child).
class VrexBackground : public QWidget {
    Q_OBJECT
public:
    explicit VrexBackground(QWidget* child = nullptr, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vrex
