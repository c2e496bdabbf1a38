#pragma once

// The box the wall's plan stands in: 4 : 3 with a faint accent tint and a small spinner until the
// plan's ratio is known, then that ratio. Inline it is as high as its width and the ratio ask;
// full screen it takes the room it is given and lays the plan, at the ratio, in its middle.
#include <QWidget>

#include <functional>
#include <optional>

namespace vrex {

class ProgressRing;

class WallMapBox : public QWidget {
    Q_OBJECT
public:
    // `content`: the plan's widget, laid at the ratio once it is known; `onBox` hears the size it
    // is laid at.
    WallMapBox(QWidget* content, bool fullscreen, std::function<void(QSize)> onBox, QWidget* parent = nullptr);

    void setRatio(double ratio);
    std::optional<double> ratio() const { return ratio_; }
    bool pending() const { return !ratio_.has_value(); }
    // Where the plan (or the pending box) lies in the box.
    QRect planRect() const;
    ProgressRing* spinner() const { return spinner_; }

    bool hasHeightForWidth() const override { return !fullscreen_; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();

    QWidget* content_;
    bool fullscreen_;
    std::function<void(QSize)> onBox_;
    std::optional<double> ratio_;
    ProgressRing* spinner_;
};

}  // namespace vrex
