#pragma once

#include "core/widgets/KeyTapDetector.h"

#include <QString>

#include <functional>

namespace vrex {

class PhotoOverlayText;

// The chip over a sector's title that leads back to its area: rounded ends on black at 28 % with a
// white hairline at 24 %, a terrain icon, the area's name (censored, white bold 13, cut with an
// ellipsis) and a chevron. A click, Enter or Space runs the action.
class AreaCrumb : public KeyTapDetector {
    Q_OBJECT
public:
    AreaCrumb(const QString& areaName, std::function<void()> action, QWidget* parent = nullptr);

    void setAreaName(const QString& areaName);
    QString areaName() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void layOut();

    QString rawName_;
    PhotoOverlayText* name_ = nullptr;
};

}  // namespace vrex
