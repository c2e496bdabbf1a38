#pragma once

#include "core/theme/AppColors.h"

#include <QWidget>

namespace vrex {

namespace onlineDotMetrics {
inline constexpr double diameter = 12;
inline constexpr QColor onlineColour = brand::successGreen;
inline constexpr double borderWidth = 1.2;
inline constexpr double shadowOpacity = 0.12;
inline constexpr double shadowBlur = 3;
inline constexpr double shadowDrop = 1;
// Room around the circle where its shadow falls; rows place the dot counting it in.
inline constexpr int shadowRoom = 3;
}  // namespace onlineDotMetrics

// Whether a user is online, as a 12 px dot: green when online, the muted text colour otherwise,
// ringed 1.2 px in the page background colour (so it stands out on photos and cards alike) with a
// soft shadow below. The widget has 3 px of room on every side for the shadow. Announced by its
// state's text when the caller names it.
class OnlineDot : public QWidget {
    Q_OBJECT
public:
    explicit OnlineDot(bool online = false, QWidget* parent = nullptr);

    bool online() const { return online_; }
    void setOnline(bool online);
    // The circle inside the widget.
    QRectF circle() const;
    // The colour of the circle now.
    QColor dotColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool online_;
};

}  // namespace vrex
