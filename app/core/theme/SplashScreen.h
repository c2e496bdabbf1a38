#pragma once

#include <QWidget>

namespace vrex {

class AppLogoView;
class ProgressRing;

// The page of "/splash", shown while the sign-in state loads: the page background with, centred,
// the logo (96 by 96, corners 24), a gap of 28 and a progress ring of 22 by 22 in the brand blue
// with a stroke of 2.4. No text, no controls.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int gap = 28;
    static constexpr int ringDiameter = 22;
    static constexpr double ringStroke = 2.4;

    explicit SplashScreen(QWidget* parent = nullptr);

    AppLogoView* logo() const { return logo_; }
    ProgressRing* ring() const { return ring_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppLogoView* logo_;
    ProgressRing* ring_;
};

}  // namespace vrex
