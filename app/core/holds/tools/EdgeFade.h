#pragma once

#include <QPointer>
#include "core/widgets/FittedScrollArea.h"

namespace vrex {

class EdgeFadeEffect;

namespace edgeFadeMetrics {
// Each faded end is this many pixels wide, at most this share of the width.
inline constexpr double fadeWidth = 22;
inline constexpr double maxFraction = 0.4;
// Scrolled less than this from an end counts as at the end.
inline constexpr double endSlack = 1;
}  // namespace edgeFadeMetrics

// A horizontal scroller without bars whose content fades to transparent at an end where more of
// it is hidden: the start once scrolled away from it, the end while there is more to scroll. The
// wheel scrolls it sideways; a child that takes the focus is scrolled into view.
class EdgeFade : public PlainScrollArea {
    Q_OBJECT
public:
    explicit EdgeFade(QWidget* content, QWidget* parent = nullptr);

    bool fadeStart() const { return fadeStart_; }
    bool fadeEnd() const { return fadeEnd_; }
    // The share of the width each faded end takes.
    double fadeFraction() const;
    // Reads the scroll position again (runs on every scroll and after a change of the content's size).
    void refreshFades();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QWidget> content_;
    EdgeFadeEffect* effect_ = nullptr;
    bool fadeStart_ = false;
    bool fadeEnd_ = false;
};

}  // namespace vrex
