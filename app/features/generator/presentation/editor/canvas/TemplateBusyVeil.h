#pragma once

// The veil over the canvas while the photo is being prepared, uploaded or cropped: dark glass with
// the climber loader in its middle. It takes the pointer, so nothing is edited meanwhile.
#include <QWidget>

namespace vrex {

class ClimberLoader;

class TemplateBusyVeil : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLoaderSize = 56;

    explicit TemplateBusyVeil(QWidget* parent = nullptr);

    ClimberLoader* loader() const { return loader_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ClimberLoader* loader_ = nullptr;
};

}  // namespace vrex
